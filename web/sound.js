// The game's three sounds through Web Audio. Browsers let a page start
// sound only after a click or a key, so the sounds are switched on by the
// first one; until then the page says so and the game stays silent.

const soundFiles = ['laser1.wav', 'laser2.wav', 'explode.wav'];

export class GameSounds {
    constructor(onReady) {
        this.context = null;
        this.buffers = [];
        this.playing = [];  // the source each sound last started
        this.onReady = onReady;
    }

    // Called from a click or key handler: creates the audio context there
    // (where the browser allows it) and loads the files once.
    async enable() {
        if (this.context !== null) return;
        this.context = new AudioContext();
        await this.context.resume();
        this.buffers = await Promise.all(soundFiles.map(async (name) => {
            const response = await fetch(`data/${name}`);
            if (!response.ok) throw new Error(`data/${name}: ${response.status} ${response.statusText}`);
            return this.context.decodeAudioData(await response.arrayBuffer());
        }));
        this.onReady();
    }

    get enabled() { return this.buffers.length === soundFiles.length; }

    // Starts sound i (0 red laser, 1 blue laser, 2 explosion); false while
    // the sounds are off. As on the desktop a sound that is still playing
    // starts again from its beginning.
    play(i) {
        if (!this.enabled) return false;
        if (this.playing[i]) this.playing[i].stop();
        const source = this.context.createBufferSource();
        source.buffer = this.buffers[i];
        source.connect(this.context.destination);
        source.start();
        this.playing[i] = source;
        return true;
    }
}
