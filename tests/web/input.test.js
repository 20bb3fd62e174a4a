// Browser key events to the game's key codes, as the desktop window passes
// keys: characters as their codes, special keys as 256 plus the desktop
// window's code (GLUT_KEY_F1 = 1 ... GLUT_KEY_LEFT = 100 ...).

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gameKeyCode } from '../../web/input.js';

const cases = [
    { name: 'lower-case letter', event: { key: 'a', code: 'KeyA' }, want: 97 },
    { name: 'upper-case letter', event: { key: 'Q', code: 'KeyQ', shiftKey: true }, want: 81 },
    { name: 'digit', event: { key: '1', code: 'Digit1' }, want: 49 },
    { name: 'bracket', event: { key: '[', code: 'BracketLeft' }, want: 91 },
    { name: 'space', event: { key: ' ', code: 'Space' }, want: 32 },
    { name: 'Latin-1 character', event: { key: 'é', code: 'Quote' }, want: 233 },
    { name: 'character beyond 255', event: { key: '€', code: 'KeyE', altKey: false }, want: null },
    { name: 'Tab', event: { key: 'Tab', code: 'Tab' }, want: 9 },
    { name: 'Enter', event: { key: 'Enter', code: 'Enter' }, want: 13 },
    { name: 'Backspace', event: { key: 'Backspace', code: 'Backspace' }, want: 8 },
    { name: 'Escape', event: { key: 'Escape', code: 'Escape' }, want: 27 },
    { name: 'Delete', event: { key: 'Delete', code: 'Delete' }, want: 127 },
    { name: 'F1', event: { key: 'F1', code: 'F1' }, want: 256 + 1 },
    { name: 'F11', event: { key: 'F11', code: 'F11' }, want: 256 + 11 },
    { name: 'left arrow', event: { key: 'ArrowLeft', code: 'ArrowLeft' }, want: 256 + 100 },
    { name: 'down arrow', event: { key: 'ArrowDown', code: 'ArrowDown' }, want: 256 + 103 },
    { name: 'Insert', event: { key: 'Insert', code: 'Insert' }, want: 256 + 108 },
    { name: 'left Shift', event: { key: 'Shift', code: 'ShiftLeft', shiftKey: true }, want: 256 + 112 },
    { name: 'right Alt', event: { key: 'Alt', code: 'AltRight', altKey: true }, want: 256 + 117 },
    { name: 'Ctrl with a letter stays the browser\'s', event: { key: 'r', code: 'KeyR', ctrlKey: true }, want: null },
    { name: 'Meta with a letter stays the browser\'s', event: { key: 'q', code: 'KeyQ', metaKey: true }, want: null },
    { name: 'a key without a character', event: { key: 'AudioVolumeUp', code: 'AudioVolumeUp' }, want: null },
];

test('browser keys map to the game\'s key codes', () => {
    for (const c of cases) {
        const event = { ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...c.event };
        assert.equal(gameKeyCode(event), c.want, c.name);
    }
});
