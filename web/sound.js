// The game's sounds through Web Audio. Browsers let a page start
// sound only after a click or a key, so the sounds are switched on by the
// first one; until then the page says so and the game stays silent.

export class GameSounds {
    // `files` are the game's sound files (in the site's data/ folder), as
    // the module names them.
    constructor(files, onReady) {
        this.files = files;
        this.context = null;
        this.buffers = new Map();  // file name -> decoded sound
        this.playing = new Map();  // file name -> the source it last started
        this.onReady = onReady;
    }

    // Called from a click or key handler: creates the audio context there
    // (where the browser allows it) and loads the files once.
    async enable() {
        if (this.context !== null) return;
        this.context = new AudioContext();
        await this.context.resume();
        const decoded = await Promise.all(this.files.map(async (name) => {
            const response = await fetch(`data/${name}`);
            if (!response.ok) throw new Error(`data/${name}: ${response.status} ${response.statusText}`);
            return this.context.decodeAudioData(await response.arrayBuffer());
        }));
        this.files.forEach((name, i) => this.buffers.set(name, decoded[i]));
        this.onReady();
    }

    get enabled() { return this.buffers.size === this.files.length; }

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
