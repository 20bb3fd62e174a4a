// Keys and the pointer, turned into what the game takes: a key as its
// character's code (0..255) or 256 plus the desktop window's code for a
// special key, and pointer positions in the 1024x768 picture's pixels.

import { logicalPoint } from './draw.js';

// Keys that type no character, as the desktop's window numbers them.
const specialKeyCodes = {
    F1: 1, F2: 2, F3: 3, F4: 4, F5: 5, F6: 6, F7: 7, F8: 8, F9: 9, F10: 10, F11: 11, F12: 12,
    ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104, PageDown: 105,
    Home: 106, End: 107, Insert: 108, NumLock: 109, Clear: 110,
};
// The modifier keys come as their own special keys, left and right apart.
const modifierKeyCodes = {
    ShiftLeft: 112, ShiftRight: 113, ControlLeft: 114, ControlRight: 115, AltLeft: 116, AltRight: 117,
};
// Keys that type a control character.
const controlCharacters = { Tab: 9, Enter: 13, Backspace: 8, Escape: 27, Delete: 127 };

export const specialKeyFlag = 256;
export const fullScreenKey = specialKeyFlag + 11;  // F11

// The game's code for a browser key event, or null for a key the page leaves
// to the browser (shortcuts with Ctrl, Alt or Meta, characters beyond 255).
export function gameKeyCode(event) {
    if (event.code in modifierKeyCodes) return specialKeyFlag + modifierKeyCodes[event.code];
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    if (event.key in controlCharacters) return controlCharacters[event.key];
    if (event.key in specialKeyCodes) return specialKeyFlag + specialKeyCodes[event.key];
    if ([...event.key].length === 1) {
        const code = event.key.codePointAt(0);
        return code < 256 ? code : null;
    }
    return null;
}

// Wires keys and the pointer on `area` (the element the scaled canvas sits
// in, bars included) to the handlers.
export function listenToInput(area, canvas, handlers) {
    window.addEventListener('keydown', (event) => {
        const key = gameKeyCode(event);
        handlers.anyInput();
        if (key === null) return;
        // Tab would move the focus and F11 is the page's own full screen;
        // the other function keys (reload, developer tools) stay the
        // browser's as well as reaching the game.
        const browserFunctionKey = /^F\d+$/.test(event.key) && key !== fullScreenKey;
        if (!browserFunctionKey) event.preventDefault();
        handlers.key(key);
    });
    area.addEventListener('mousemove', (event) => {
        const p = logicalPoint(canvas, event.clientX, event.clientY);
        handlers.pointerMoved(p.x, p.y);
    });
    area.addEventListener('mouseleave', () => handlers.pointerExited());
    area.addEventListener('mousedown', (event) => {
        handlers.anyInput();
        const p = logicalPoint(canvas, event.clientX, event.clientY);
        handlers.pointerPressed(p.x, p.y, event.button);
    });
    // A right click is the blue eyedropper, not the browser's menu.
    area.addEventListener('contextmenu', (event) => event.preventDefault());
}
