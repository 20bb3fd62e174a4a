// The game's sounds through Web Audio. Browsers let a page start sound only
// after a click, a key or a tap, and a browser may still keep it suspended
// after one (or a sound file may fail to load), so every such gesture tries
// again until the sound plays; until then the page says why it is off.

// Why the sound is off, or 'on'.
export const SoundState = Object.freeze({
    notAllowedYet: 'not allowed yet',
    failedToLoad: 'failed to load',
    on: 'on',
});

export class GameSounds {
    // `files` are the game's sound files (in the site's data/ folder), as
    // the module names them; `onChange(state, detail)` hears every change of
    // state (detail: the load failure's text, else '').
    constructor(files, onChange) {
        this.files = files;
        this.context = null;
        this.buffers = new Map();  // file name -> decoded sound
        this.playing = new Map();  // file name -> the source it last started
        this.loading = null;       // the load under way, or null
        this.loadProblem = '';     // why the last load failed, or ''
        this.onChange = onChange;
        this.state = SoundState.notAllowedYet;
    }

    // Called from every click, key or tap handler until the sound is on:
    // creates the audio context there (where the browser allows it), asks
    // it to run and loads the files, each again where it failed before.
    enable() {
        if (this.state === SoundState.on) return;
        if (this.context === null) {
            this.context = new AudioContext();
            this.context.addEventListener('statechange', () => this.update());
        }
        if (this.context.state !== 'running') {
            this.context.resume().then(() => this.update(), () => this.update());
        }
        if (this.loading === null && this.buffers.size < this.files.length) {
            this.loadProblem = '';
            this.loading = this.load().then(() => {
                this.loading = null;
                this.update();
            }, (error) => {
                this.loading = null;
                this.loadProblem = String(error.message || error);
                this.update();
            });
        }
        this.update();
    }

    async load() {
        const context = this.context;
        await Promise.all(this.files.filter((name) => !this.buffers.has(name)).map(async (name) => {
            const response = await fetch(`data/${name}`);
            if (!response.ok) throw new Error(`data/${name}: ${response.status} ${response.statusText}`);
            this.buffers.set(name, await context.decodeAudioData(await response.arrayBuffer()));
        }));
    }

    update() {
        let state = SoundState.notAllowedYet;
        if (this.loadProblem !== '') state = SoundState.failedToLoad;
        else if (this.enabled) state = SoundState.on;
        if (state === this.state) return;
        this.state = state;
        this.onChange(state, state === SoundState.failedToLoad ? this.loadProblem : '');
    }

    // The files are loaded and the browser lets the context run.
    get enabled() {
        return this.context !== null && this.context.state === 'running' && this.buffers.size === this.files.length;
    }

    // Starts the sound of that file, as the game's step names it; false
    // while the sounds are off. As on the desktop a sound that is still
    // playing starts again from its beginning.
    play(name) {
        if (!this.enabled || !this.buffers.has(name)) return false;
        if (this.playing.has(name)) this.playing.get(name).stop();
        const source = this.context.createBufferSource();
        source.buffer = this.buffers.get(name);
        source.connect(this.context.destination);
        source.start();
        this.playing.set(name, source);
        return true;
    }
}
