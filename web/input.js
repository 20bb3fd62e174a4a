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

// A client position mapped to the game's picture pixel: with the mirror on
// the picture is shown flipped, so the column shown at x is the game's
// width - 1 - x.
export function pictureMapping(canvas, picture, isMirrored) {
    return (clientX, clientY) => {
        const p = logicalPoint(canvas, clientX, clientY, picture);
        return isMirrored() ? { x: picture.width - 1 - p.x, y: p.y } : p;
    };
}
