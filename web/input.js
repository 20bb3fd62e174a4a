// Keys and the pointer on the page, turned into the game's actions (the
// table in controls.js) and pointer positions in the logical picture's
// pixels.

import { buttonAction, keyAction } from './controls.js';
import { logicalPoint } from './draw.js';

// Wires keys and the pointer on `area` (the element the scaled canvas sits
// in, bars included) to the handlers: anyInput() on every key and button,
// action(a) for each action, pointerMoved(x, y) and pointerExited().
// `picture` is { width, height }, the logical picture's size;
// handlers.isMirrored() says whether the picture is shown flipped.
export function listenToInput(area, canvas, picture, handlers) {
    window.addEventListener('keydown', (event) => {
        handlers.anyInput();
        if (moveFocus(event)) return;
        const action = keyAction(event);
        if (action === null) return;
        // Tab would move the focus and F11 is the page's own full screen.
        event.preventDefault();
        handlers.action(action);
    });
    const mapPoint = pictureMapping(canvas, picture, handlers.isMirrored);
    const pointAt = (event) => mapPoint(event.clientX, event.clientY);
    area.addEventListener('mousemove', (event) => {
        const p = pointAt(event);
        handlers.pointerMoved(p.x, p.y);
    });
    area.addEventListener('mouseleave', () => handlers.pointerExited());
    area.addEventListener('mousedown', (event) => {
        handlers.anyInput();
        const p = pointAt(event);
        const action = buttonAction(event.button, p.x, p.y);
        if (action !== null) handlers.action(action);
    });
    // A right click is the blue eyedropper, not the browser's menu.
    area.addEventListener('contextmenu', (event) => event.preventDefault());
}

// The page's controls (the bar, the offset editor) the keyboard reaches.
const controlSelector = 'button, select, input, a[href]';

function focusedControl() {
    const active = document.activeElement;
    return active instanceof Element && active.matches(controlSelector) ? active : null;
}

// Keyboard focus on the page's controls, before the game's keys: with a
// control focused, Tab and Shift+Tab move the focus as on any page and
// Escape gives the keys back to the game; with the game focused, Shift+Tab
// moves the focus to the first control (Tab stays the calibration key).
// True when the key was taken here.
function moveFocus(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    const control = focusedControl();
    if (control !== null) {
        if (event.key === 'Tab') return true;
        if (event.key === 'Escape') {
            control.blur();
            return true;
        }
        return false;
    }
    if (event.key !== 'Tab' || !event.shiftKey) return false;
    const first = Array.from(document.querySelectorAll(controlSelector)).find((e) => e.getClientRects().length > 0 &&
        !e.disabled);
    if (first === undefined) return false;
    event.preventDefault();
    first.focus();
    return true;
}

// A control pressed with the mouse or a finger gives the keys back to the
// game once it has done its job, so that Tab and the offset keys go on
// working as before; one reached by the keyboard keeps the focus.
export function returnKeysAfterPointerPresses(root) {
    root.addEventListener('click', (event) => {
        const target = event.target instanceof Element ? event.target.closest('button') : null;
        if (target !== null && event.detail > 0) target.blur();
    });
    root.addEventListener('change', (event) => {
        if (event.target instanceof HTMLSelectElement && !event.target.matches(':focus-visible')) event.target.blur();
    });
}

// A client position mapped to the game's picture pixel: with the mirror on
// the picture is shown flipped, so the column shown at x is the game's
// width - 1 - x.
export function pictureMapping(canvas, picture, isMirrored) {
    return (clientX, clientY) => {
        const p = logicalPoint(canvas, clientX, clientY, picture);
        return isMirrored() ? { x: picture.width - 1 - p.x, y: p.y } : p;
    };
}
