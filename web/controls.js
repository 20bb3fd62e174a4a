// The page's controls: which key (KeyboardEvent.key) or mouse button does
// which of the game's actions, and the panel's words that name them. The
// keys are the desktop game's; the start-up line names the page's own
// ?offsets= URL option.
//
// An action is plain data: { name } for the game's method of that name, with
// player ('red' or 'blue'), index and step ('raise' or 'lower') where the
// method takes them; 'fullScreen' is the page's own.

// Each player's adjust keys: raise[k] raises offset k by 5, lower[k] lowers it.
export const adjustKeys = {
    red: { raise: ['1', '2', '3', '4', '5', '6'], lower: ['q', 'w', 'e', 'r', 't', 'y'] },
    blue: { raise: ['a', 's', 'd', 'f', 'g', 'h'], lower: ['z', 'x', 'c', 'v', 'b', 'n'] },
};
// Sets all twelve offsets back to 0; only while the calibration view is on.
const resetKey = '0';
// Keys of one action each.
export const singleKeys = {
    Tab: { name: 'toggleCalibration' },
    [resetKey]: { name: 'resetOffsets' },
    u: { name: 'undo' },
    '[': { name: 'printOffsets' },
    p: { name: 'askCameraSettings' },
    m: { name: 'rematch' },
    F11: { name: 'fullScreen' },
};
// DOM button numbers: 0 main (left), 2 secondary (right).
const pickButtons = { 0: 'red', 2: 'blue' };

const keyActions = new Map(Object.entries(singleKeys));
for (const [player, keys] of Object.entries(adjustKeys)) {
    for (const step of ['raise', 'lower']) {
        keys[step].forEach((key, index) => keyActions.set(key, { name: 'adjustOffset', player, index, step }));
    }
}

// The action of a key event, or null: keys of no action and keys with Ctrl,
// Alt or Meta are left to the browser. Letters act in lower case only, as on
// the desktop.
export function keyAction(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    return keyActions.get(event.key) || null;
}

// The eyedropper's action for a button pressed at a point of the logical
// picture, or null for other buttons.
export function buttonAction(button, x, y) {
    const player = pickButtons[button];
    return player === undefined ? null : { name: 'pickColour', player, x, y };
}

// The panel's words for these controls, as the game's PanelWords takes them:
// per-player lists indexed by playerIndex(name). On a touch screen
// (`touch.on`) they name the page's buttons and taps instead of keys and
// mouse buttons, a tap picking for `touch.chosen`.
export function panelWords(playerIndex, touch = { on: false, chosen: 'red' }) {
    const words = { raiseControl: [], lowerControl: [], controlsLine: [],
        pickHint: '; left click widens red, right click blue',
        pointHint: 'point at the picture to read a pixel; Tab returns to the game',
        startBefore: 'to start with these offsets: ?offsets=',
        startAfter: `; press ${resetKey} to reset them all`,
        rematchHint: 'press m or Rematch for a rematch' };
    if (touch.on) {
        words.pickHint = `; a tap widens ${touch.chosen} (the Red and Blue buttons choose)`;
        words.pointHint = 'hold and move a finger to read a pixel; Calibrate returns to the game';
        words.startAfter = '; Reset sets them all to 0';
        words.rematchHint = 'tap Rematch for a rematch';
    }
    for (const [player, keys] of Object.entries(adjustKeys)) {
        const i = playerIndex(player);
        if (touch.on) {
            words.raiseControl[i] = keys.raise.map((key, k) => `${player} ${k} +`);
            words.lowerControl[i] = keys.lower.map((key, k) => `${player} ${k} -`);
            words.controlsLine[i] = `the ${player} offsets' + and - buttons move each by 5`;
            continue;
        }
        words.raiseControl[i] = keys.raise.map((key) => `'${key}'`);
        words.lowerControl[i] = keys.lower.map((key) => `'${key}'`);
        words.controlsLine[i] = `keys ${keys.raise.join(' ')} up, ${keys.lower.join(' ')} down`;
    }
    return words;
}
