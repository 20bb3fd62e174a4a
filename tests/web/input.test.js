// Browser key events and mouse buttons to the game's actions, as the
// desktop's key table maps its keys, and the panel's words the page gives
// the game for them.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buttonAction, keyAction, panelWords } from '../../web/controls.js';

const adjust = (player, index, step) => ({ name: 'adjustOffset', player, index, step });

const keyCases = [
    { name: 'first red raise key', event: { key: '1', code: 'Digit1' }, want: adjust('red', 0, 'raise') },
    { name: 'last red raise key', event: { key: '6', code: 'Digit6' }, want: adjust('red', 5, 'raise') },
    { name: 'red lower key', event: { key: 'q', code: 'KeyQ' }, want: adjust('red', 0, 'lower') },
    { name: 'last red lower key', event: { key: 'y', code: 'KeyY' }, want: adjust('red', 5, 'lower') },
    { name: 'lower-case blue raise key', event: { key: 'a', code: 'KeyA' }, want: adjust('blue', 0, 'raise') },
    { name: 'blue raise key', event: { key: 'h', code: 'KeyH' }, want: adjust('blue', 5, 'raise') },
    { name: 'blue lower key', event: { key: 'z', code: 'KeyZ' }, want: adjust('blue', 0, 'lower') },
    { name: 'last blue lower key', event: { key: 'n', code: 'KeyN' }, want: adjust('blue', 5, 'lower') },
    { name: 'upper-case letter', event: { key: 'Q', code: 'KeyQ', shiftKey: true }, want: null },
    { name: 'shifted digit', event: { key: '!', code: 'Digit1', shiftKey: true }, want: null },
    { name: 'reset', event: { key: '0', code: 'Digit0' }, want: { name: 'resetOffsets' } },
    { name: 'undo', event: { key: 'u', code: 'KeyU' }, want: { name: 'undo' } },
    { name: 'upper-case undo', event: { key: 'U', code: 'KeyU', shiftKey: true }, want: null },
    { name: 'bracket prints the offsets', event: { key: '[', code: 'BracketLeft' }, want: { name: 'printOffsets' } },
    { name: 'camera settings', event: { key: 'p', code: 'KeyP' }, want: { name: 'askCameraSettings' } },
    { name: 'Tab', event: { key: 'Tab', code: 'Tab' }, want: { name: 'toggleCalibration' } },
    { name: 'F11', event: { key: 'F11', code: 'F11' }, want: { name: 'fullScreen' } },
    { name: 'other digit', event: { key: '7', code: 'Digit7' }, want: null },
    { name: 'space', event: { key: ' ', code: 'Space' }, want: null },
    { name: 'Latin-1 character', event: { key: 'é', code: 'Quote' }, want: null },
    { name: 'Enter', event: { key: 'Enter', code: 'Enter' }, want: null },
    { name: 'Escape stays the browser\'s', event: { key: 'Escape', code: 'Escape' }, want: null },
    { name: 'F1', event: { key: 'F1', code: 'F1' }, want: null },
    { name: 'left arrow', event: { key: 'ArrowLeft', code: 'ArrowLeft' }, want: null },
    { name: 'left Shift', event: { key: 'Shift', code: 'ShiftLeft', shiftKey: true }, want: null },
    { name: 'Ctrl with an adjust key stays the browser\'s', event: { key: 'r', code: 'KeyR', ctrlKey: true }, want: null },
    { name: 'Alt with a digit stays the browser\'s', event: { key: '1', code: 'Digit1', altKey: true }, want: null },
    { name: 'Meta with a letter stays the browser\'s', event: { key: 'q', code: 'KeyQ', metaKey: true }, want: null },
    { name: 'Ctrl with Tab stays the browser\'s', event: { key: 'Tab', code: 'Tab', ctrlKey: true }, want: null },
];

test('browser keys map to the game\'s actions', () => {
    for (const c of keyCases) {
        const event = { ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...c.event };
        assert.deepEqual(keyAction(event), c.want, c.name);
    }
});

test('the left button picks for red, the right for blue, the middle does nothing', () => {
    assert.deepEqual(buttonAction(0, 12, 34), { name: 'pickColour', player: 'red', x: 12, y: 34 });
    assert.deepEqual(buttonAction(2, -1, 800), { name: 'pickColour', player: 'blue', x: -1, y: 800 });
    assert.equal(buttonAction(1, 12, 34), null);
});

// The desktop game's panel words, but for the start-up line, which names
// the page's URL option.
test('the panel\'s words name the page\'s keys, indexed by player', () => {
    const words = panelWords((player) => ({ red: 0, blue: 1 })[player]);
    assert.deepEqual(words, {
        raiseControl: [["'1'", "'2'", "'3'", "'4'", "'5'", "'6'"], ["'a'", "'s'", "'d'", "'f'", "'g'", "'h'"]],
        lowerControl: [["'q'", "'w'", "'e'", "'r'", "'t'", "'y'"], ["'z'", "'x'", "'c'", "'v'", "'b'", "'n'"]],
        controlsLine: ['keys 1 2 3 4 5 6 up, q w e r t y down', 'keys a s d f g h up, z x c v b n down'],
        pickHint: '; left click widens red, right click blue',
        pointHint: 'point at the picture to read a pixel; Tab returns to the game',
        startBefore: 'to start with these offsets: ?offsets=',
        startAfter: '; press 0 to reset them all',
        rematchHint: 'press m or Rematch for a rematch',
    });
    // The players' order is the game's, whatever it is.
    const swapped = panelWords((player) => ({ red: 1, blue: 0 })[player]);
    assert.equal(swapped.controlsLine[1], words.controlsLine[0]);
});

// On a touch screen the words name taps, the chosen player and the page's
// buttons, indexed by player as the keys' words are.
test('on a touch screen the panel\'s words name taps and buttons', () => {
    const index = (player) => ({ red: 0, blue: 1 })[player];
    for (const chosen of ['red', 'blue']) {
        const words = panelWords(index, { on: true, chosen });
        assert.equal(words.pickHint, `; a tap widens ${chosen} (the Red and Blue buttons choose)`);
        assert.equal(words.pointHint, 'hold and move a finger to read a pixel; Calibrate returns to the game');
        assert.equal(words.startAfter, '; Reset sets them all to 0');
        assert.equal(words.rematchHint, 'tap Rematch for a rematch');
        assert.deepEqual(words.raiseControl[1], ['blue 0 +', 'blue 1 +', 'blue 2 +', 'blue 3 +', 'blue 4 +', 'blue 5 +']);
        assert.deepEqual(words.lowerControl[0], ['red 0 -', 'red 1 -', 'red 2 -', 'red 3 -', 'red 4 -', 'red 5 -']);
        assert.deepEqual(words.controlsLine, ['the red offsets\' + and - buttons move each by 5',
            'the blue offsets\' + and - buttons move each by 5']);
    }
    // Off, the keys' words.
    assert.deepEqual(panelWords(index, { on: false, chosen: 'blue' }), panelWords(index));
});
