// A duel between two pages: meeting (a room code through the relay, or
// pasted codes), the 30 ticks a second clock that drives the lockstep
// session of the module (NetDuel: own camera's mask in, both players' masks
// stepped in tick order, messages out), and the session's states as the page
// shows them and window.camduel.net reports them.
//
// Relies on: the module's NetDuel, web/relay-client.js, web/peer-link.js.
// Limits: one duel per page load (a new one after the opponent left starts
// from a fresh game). Reconnecting needs the relay: with pasted codes a
// connection that ICE itself does not recover ends the duel.

import { RelayClient } from './relay-client.js';
import { PeerLink } from './peer-link.js';

export const ticksPerSecond = 30;
// Silence from the other page before the duel counts as paused, and before
// the opponent counts as gone.
const pauseAfterSeconds = 1;
const leftAfterSeconds = 30;
// A connection silent this long while still not closed is made again.
const remakeAfterSeconds = 8;
// Ticks the clock may run ahead of the steps: after a longer wait the clock
// is moved instead of stepping the missed ticks all at once.
const maxCatchUpTicks = 6;
// A guest in a room whose host never starts the connection gives up.
const connectTimeoutMs = 15000;
// The clock's passes come at each tick's time, and as soon as a message came
// (the other page's input may be what a step waits for); each steps at most
// this many ticks.
const stepsPerPass = 4;
// Ticks whose timeline and input sizes the tests can read.
const ticksKept = 900;
const messageKinds = { 1: 'hello', 2: 'input', 3: 'heartbeat', 4: 'bye' };

export const NetState = Object.freeze({ idle: 'idle', hosting: 'hosting', joining: 'joining', connecting: 'connecting',
    playing: 'playing', reconnecting: 'reconnecting', left: 'left', failed: 'failed', outOfStep: 'out-of-step' });

// `page`: wasm (the module), makeGame() -> a fresh Game for the duel,
// onStep(tick), onState(state, message), iceConfig ({ iceServers, iceTransportPolicy }).
export class NetDuelPage {
    constructor(page) {
        this.page = page;
        this.wasm = page.wasm;
        this.state = NetState.idle;
        this.history = [NetState.idle];  // the states it went through, the last 50
        this.role = null;
        this.player = null;
        this.delay = 3;
        this.room = null;
        this.duel = null;
        this.game = null;
        this.link = null;
        this.relay = null;
        this.generation = 0;
        this.clockStart = null;
        this.stepsDone = 0;
        this.stepping = true;
        this.sent = { hello: 0, input: 0, heartbeat: 0, bye: 0, inputBytes: [] };
        this.received = 0;
        this.timeline = new Map();  // tick -> { added, stepped } in ms since the epoch
        this.whenPlaying = null;
        this.connectStarted = null;
        this.connectMs = null;
        this.loopTimer = null;
        this.lastRemake = 0;
        window.addEventListener('pagehide', () => this.leave());
    }

    // window.camduel.net
    api() {
        const self = this;
        return {
            get state() { return self.state; },
            get role() { return self.role; },
            get player() { return self.player; },
            get tick() { return self.duel ? self.duel.nextStepTick() : 0; },
            get delay() { return self.delay; },
            get room() { return self.role === 'host' && self.relay ? self.relay.room : null; },
            get connectMs() { return self.connectMs; },
            get comparedDigests() { return self.duel ? self.duel.comparedDigests() : 0; },
            get sent() { return self.sent; },
            get history() { return [...self.history]; },
            host: () => self.hostWithCode(),
            join: (code) => self.joinWithCode(code),
            accept: (code) => self.acceptCode(code),
            // Tests: when each tick's own input was taken and when it was
            // stepped (ms since the epoch, so two pages' times compare).
            timeline: () => [...self.timeline.entries()].map(([tick, t]) => ({ tick, ...t })),
            candidateKinds: () => (self.link ? self.link.candidateKinds() : null),
            // Tests: the connection lost as a network fault would lose it.
            dropConnection: () => { if (self.link) self.link.lost(); },
        };
    }

    setState(state, message = '') {
        if (state !== this.state) {
            this.history.push(state);
            if (this.history.length > 50) this.history.shift();
        }
        this.state = state;
        this.page.onState(state, message);
        if (state === NetState.playing && this.whenPlaying) {
            this.whenPlaying.resolve();
            this.whenPlaying = null;
        }
        if ([NetState.failed, NetState.left, NetState.outOfStep].includes(state) && this.whenPlaying) {
            this.whenPlaying.reject(new Error(message || state));
            this.whenPlaying = null;
        }
    }

    // The duel's game and session once this page's player is known; a match
    // to `hitsToWin` (0: none, null: this page's own choice).
    startSession(player, delay, hitsToWin = null) {
        this.player = player;
        this.delay = delay;
        this.game = this.page.makeGame(hitsToWin);
        this.duel = new this.wasm.NetDuel(this.game, this.wasm.PlayerId[player], delay);
    }

    // The camera's newest frame is in the game's frame buffer.
    cameraFrame() {
        if (this.duel) this.duel.takeCameraFrame();
    }

    // The relay way, host: a room, then a connection each time the guest
    // (re)joins or asks for one.
    async hostRoom(player, delay) {
        this.role = 'host';
        this.startSession(player, delay);
        this.setState(NetState.hosting, 'Opening a room…');
        this.relay = this.makeRelay();
        try {
            const room = await this.relay.host();
            this.setState(NetState.hosting, `Room ${room}: your opponent opens ${this.joinLink(room)} or types the code.`);
        } catch (error) {
            this.setState(NetState.failed, `No room: ${error.message}.`);
        }
    }

    joinLink(room) {
        const url = new URL(window.location.href);
        url.search = `?join=${room}`;
        return url.href;
    }

    async joinRoom(room) {
        this.role = 'guest';
        this.setState(NetState.joining, `Joining room ${room}…`);
        this.relay = this.makeRelay();
        try {
            await this.relay.join(room.toUpperCase());
            this.setState(NetState.connecting, 'Connecting to the host…');
            this.connectStarted = performance.now();
            // A host that went (or ended its duel) never answers.
            setTimeout(() => {
                if (this.state === NetState.connecting) this.setState(NetState.failed, 'The host did not answer.');
            }, connectTimeoutMs);
        } catch (error) {
            this.setState(NetState.failed, `Could not join: ${error.message}.`);
        }
    }

    makeRelay() {
        return new RelayClient({
            onPeerJoined: () => {
                this.connectStarted = performance.now();
                const match = this.game.match();
                this.relay.send({ settings: { player: this.player, delay: this.delay, match: match.on ? match.hitsToWin : 0 } });
                this.offerThroughRelay();
            },
            onSignal: (data) => this.signal(data).catch((error) => this.setState(NetState.failed, `Connection failed: ${error.message}.`)),
            onPeerLeft: () => this.opponentLeft(),
            // The duel runs peer to peer: it goes on without the relay.
            onClosed: () => {},
        });
    }

    // A new connection, replacing the last; `generation` tells its relay
    // messages from those of connections before it.
    newLink(viaRelay, generation = this.generation + 1) {
        if (this.link) this.link.close();
        this.generation = generation;
        this.link = new PeerLink(this.page.iceConfig, {
            onOpen: () => this.opened(),
            onMessage: (data) => this.receive(data),
            onClosed: () => this.linkLost(),
            onCandidate: viaRelay ? (candidate) => this.relay.send({ generation, candidate }) : null,
        });
        return this.link;
    }

    async offerThroughRelay() {
        if (this.isOver()) return;
        try {
            const link = this.newLink(true);
            const description = await link.makeOffer();
            this.relay.send({ generation: this.generation, description });
        } catch (error) {
            this.setState(NetState.failed, `Connection failed: ${error.message}.`);
        }
    }

    async signal(data) {
        if (data === null || typeof data !== 'object' || this.isOver()) return;
        if (this.role === 'guest' && data.settings && !this.duel) {
            const { player, delay, match } = data.settings;
            if ((player !== 'red' && player !== 'blue') || !Number.isInteger(delay) || delay < 0 ||
                delay > this.wasm.maxInputDelay || !Number.isInteger(match) || match < 0 || match > 1000000000) {
                this.setState(NetState.failed, 'The host sent settings this page cannot play.');
                return;
            }
            // The guest plays the host's match.
            this.startSession(player === 'red' ? 'blue' : 'red', delay, match);
        } else if (this.role === 'guest' && data.description && data.description.type === 'offer' && this.duel) {
            if (!Number.isInteger(data.generation)) return;
            const link = this.newLink(true, data.generation);
            const answer = await link.takeOffer(data.description);
            this.relay.send({ generation: data.generation, description: answer });
        } else if (this.role === 'host' && data.description && data.description.type === 'answer') {
            if (data.generation === this.generation && this.link) await this.link.takeAnswer(data.description);
        } else if (data.candidate && data.generation === this.generation && this.link) {
            await this.link.addCandidate(data.candidate).catch(() => {});
        } else if (this.role === 'host' && data.remake) {
            if (this.state === NetState.playing) this.setState(NetState.reconnecting, 'Connection lost: reconnecting…');
            this.offerThroughRelay();
        }
    }

    // The codes way.
    async hostWithCode(player = this.player || 'red', delay = this.delay) {
        this.role = 'host';
        if (!this.duel) this.startSession(player, delay);
        this.setState(NetState.hosting, 'Send this code to your opponent and paste their answer code.');
        const link = this.newLink(false);
        this.connectStarted = performance.now();
        return link.offerCode({ player: this.player, delay: this.delay });
    }

    async joinWithCode(code) {
        this.role = 'guest';
        this.setState(NetState.joining, 'Making the answer code…');
        const link = this.newLink(false);
        this.connectStarted = performance.now();
        let result;
        try {
            result = await link.answerCode(code);
        } catch (error) {
            this.setState(NetState.idle, `That offer code does not work: ${error.message}.`);
            throw error;
        }
        const { player, delay } = result.extra || { player: 'red', delay: 3 };
        if (!this.duel) this.startSession(player === 'red' ? 'blue' : 'red', delay);
        this.setState(NetState.connecting, 'Send this answer code back to the host.');
        return result.answer;
    }

    async acceptCode(code) {
        const playing = new Promise((resolve, reject) => { this.whenPlaying = { resolve, reject }; });
        if (this.state === NetState.playing) this.whenPlaying.resolve();
        await this.link.acceptCode(code);
        this.setState(NetState.connecting, 'Connecting…');
        return playing;
    }

    // The channel is open (again).
    opened() {
        const now = performance.now();
        if (this.connectMs === null && this.connectStarted !== null) this.connectMs = now - this.connectStarted;
        this.duel.connectionOpened(now / 1000);
        if (this.loopTimer === null && this.clockStart === null) {
            this.clockStart = now;
            this.schedule();
        }
        this.flush(now / 1000);
        this.setState(NetState.playing, '');
    }

    receive(data) {
        if (!this.duel || !(data instanceof ArrayBuffer)) return;
        const now = performance.now() / 1000;
        const buffer = this.duel.incomingBuffer(data.byteLength);
        if (buffer === null) return;
        buffer.set(new Uint8Array(data));
        this.duel.receive(data.byteLength, now);
        ++this.received;
        if (this.state === NetState.reconnecting) this.setState(NetState.playing, '');
        if (this.clockStart !== null && !this.isOver()) this.pass();
    }

    linkLost() {
        if (this.isOver()) return;
        this.setState(NetState.reconnecting, 'Connection lost: reconnecting…');
        if (!this.relay || !this.relay.socket) {
            if (!this.relay) this.setState(NetState.failed, 'Connection lost. With codes there is no way back: host a new duel.');
            return;
        }
        if (this.role === 'host') this.offerThroughRelay(); else this.relay.send({ remake: true });
    }

    opponentLeft() {
        if (this.isOver()) return;
        this.stop();
        this.setState(NetState.left, 'Your opponent left.');
    }

    isOver() {
        return [NetState.left, NetState.failed, NetState.outOfStep].includes(this.state);
    }

    // One pass of the clock: the ticks due by now, each with its own input
    // taken and stepped once the other page's input is here, then the
    // messages out.
    pass() {
        if (!this.duel || this.clockStart === null) return;
        const nowMs = performance.now();
        const now = nowMs / 1000;
        let due = Math.floor((nowMs - this.clockStart) * ticksPerSecond / 1000) + 1;
        if (due - this.stepsDone > maxCatchUpTicks) {
            this.clockStart += (due - this.stepsDone - maxCatchUpTicks) * 1000 / ticksPerSecond;
            due = this.stepsDone + maxCatchUpTicks;
        }
        for (let n = 0; n < stepsPerPass && this.stepsDone < due && this.stepping; ++n) {
            const before = this.duel.nextLocalInputTick();
            this.duel.clockTick();
            const epochMs = performance.timeOrigin + performance.now();
            for (let t = before; t < this.duel.nextLocalInputTick(); ++t) this.timelineOf(t).added = epochMs;
            const tick = this.duel.stepNext();
            if (tick < 0) break;
            ++this.stepsDone;
            this.timelineOf(tick).stepped = performance.timeOrigin + performance.now();
            this.page.onStep(tick);
        }
        this.flush(now);
        this.watch(now);
    }

    // The next pass at the next tick's time, and again after each.
    schedule() {
        if (this.isOver()) return;
        const tickMs = 1000 / ticksPerSecond;
        const elapsed = performance.now() - this.clockStart;
        const wait = Math.max(1, tickMs - (elapsed % tickMs));
        this.loopTimer = setTimeout(() => {
            this.loopTimer = null;
            this.pass();
            this.schedule();
        }, wait);
    }

    timelineOf(tick) {
        let entry = this.timeline.get(tick);
        if (!entry) {
            entry = { added: null, stepped: null };
            this.timeline.set(tick, entry);
            if (this.timeline.size > ticksKept) this.timeline.delete(this.timeline.keys().next().value);
        }
        return entry;
    }

    flush(now) {
        if (!this.link || !this.link.open) return;
        for (const message of this.duel.outgoing(now)) {
            const kind = messageKinds[message[1]];
            if (kind) ++this.sent[kind];
            if (kind === 'input') {
                this.sent.inputBytes.push(message.length);
                if (this.sent.inputBytes.length > ticksKept) this.sent.inputBytes.shift();
            }
            this.link.send(message);
        }
    }

    watch(now) {
        const state = this.duel.state();
        if (this.duel.outOfStepTick() >= 0) {
            this.stop();
            this.setState(NetState.outOfStep, `Out of step at tick ${this.duel.outOfStepTick()}: the duel has stopped.`);
        } else if (state === this.wasm.SessionState.peerGone) {
            this.opponentLeft();
        } else if (state === this.wasm.SessionState.refused) {
            this.stop();
            const mismatch = this.duel.helloMismatch();
            const match = (n) => (n > 0 ? `a match to ${n}` : 'no match');
            const reasons = { player: `The other page plays ${this.player} too.`,
                delay: `The other page plays with a delay of ${mismatch.delay} ticks, this one ${this.delay}.`,
                match: `The other page plays ${match(mismatch.hitsToWin)}; this one ${match(this.matchHitsToWin())}. ` +
                    'Open both with the same match option.' };
            this.setState(NetState.failed, reasons[mismatch.field] || 'The other page cannot play this duel.');
        } else if (!this.isOver()) {
            const silent = this.duel.peerSilentFor(now);
            if (silent > leftAfterSeconds) {
                this.opponentLeft();
            } else if (silent > pauseAfterSeconds && this.state === NetState.playing) {
                this.setState(NetState.reconnecting, 'The other page is silent: waiting for it…');
            } else if (silent > remakeAfterSeconds && this.role === 'host' && this.relay && this.relay.socket &&
                       now - this.lastRemake > remakeAfterSeconds) {
                // Silent but never closed: a connection made again may get through.
                this.lastRemake = now;
                this.offerThroughRelay();
            }
        }
    }

    matchHitsToWin() {
        const match = this.game.match();
        return match.on ? match.hitsToWin : 0;
    }

    // A rematch on both pages: it rides on this page's next input.
    requestRematch() {
        if (this.duel) this.duel.requestRematch();
    }

    // frames=N reached: no more steps; the messages keep going so the other
    // page reaches its own end.
    stopStepping() {
        this.stepping = false;
    }

    stop() {
        if (this.loopTimer !== null) clearTimeout(this.loopTimer);
        this.loopTimer = null;
        if (this.link) this.link.close();
    }

    // The page is going: a bye, then everything closed.
    leave() {
        if (!this.duel || this.isOver()) return;
        this.duel.leave();
        this.flush(performance.now() / 1000);
        this.stop();
        if (this.relay) this.relay.close();
    }
}
