// The mirror option: the picture shown flipped left to right, as a player
// facing the camera expects to see themselves. Display only: the game steps
// the same frames and writes the same lines. Off unless chosen; the choice
// is kept in the browser.

const storageKey = 'camduel.mirror';

export class MirrorSetting {
    constructor() {
        let saved = null;
        try { saved = window.localStorage.getItem(storageKey); } catch { /* storage refused: not kept */ }
        this.on = saved === 'on';
        this.listeners = [];
    }

    set(on) {
        this.on = on;
        try { window.localStorage.setItem(storageKey, on ? 'on' : 'off'); } catch { /* not kept */ }
        this.listeners.forEach((listener) => listener(on));
    }

    // listener(on) now and on every change.
    watch(listener) {
        this.listeners.push(listener);
        listener(this.on);
    }
}
