// The page's side of the signalling relay that scripts/serve-site.mjs serves
// at /relay on the site's own origin: a room for the host, a seat for the
// guest, and the two pages' signalling messages passed between them.
//
// Relies on: the browser's WebSocket and the relay's JSON messages (host,
// room, join, joined, peer-joined, signal, peer-left, leave, error).
// Limits: one room per page; a lost socket is reported, not reopened (the
// duel itself runs peer to peer and goes on without the relay).

const openTimeoutMs = 5000;

export class RelayClient {
    // `events`: onPeerJoined(), onSignal(data), onPeerLeft(), onClosed().
    constructor(events) {
        this.events = events;
        this.socket = null;
        this.room = null;
        this.pending = null;  // { resolve, reject } of host() or join()
    }

    static url(location) {
        return `${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/relay`;
    }

    // A new room; resolves to its code.
    host() {
        return this.request({ type: 'host' });
    }

    // The guest's seat in `room`; resolves once taken.
    join(room) {
        return this.request({ type: 'join', room });
    }

    send(data) {
        if (this.socket && this.socket.readyState === WebSocket.OPEN) this.socket.send(JSON.stringify({ type: 'signal', data }));
    }

    close() {
        if (this.socket) {
            this.socket.onclose = null;
            this.socket.close();
        }
        this.socket = null;
    }

    async request(message) {
        if (!this.socket) await this.open();
        return new Promise((resolve, reject) => {
            this.pending = { resolve, reject };
            this.socket.send(JSON.stringify(message));
        });
    }

    open() {
        return new Promise((resolve, reject) => {
            const socket = new WebSocket(RelayClient.url(window.location));
            const timer = setTimeout(() => {
                socket.close();
                reject(new Error('the relay did not answer'));
            }, openTimeoutMs);
            socket.onopen = () => {
                clearTimeout(timer);
                this.socket = socket;
                resolve();
            };
            socket.onerror = () => {
                clearTimeout(timer);
                reject(new Error('the relay cannot be reached'));
            };
            socket.onclose = () => {
                if (this.socket !== socket) return;
                this.socket = null;
                if (this.pending) this.pending.reject(new Error('the relay closed'));
                this.pending = null;
                this.events.onClosed();
            };
            socket.onmessage = (event) => this.receive(event.data);
        });
    }

    receive(text) {
        let message;
        try {
            message = JSON.parse(text);
        } catch {
            return;
        }
        if (message === null || typeof message !== 'object') return;
        const settle = (ok, value) => {
            const pending = this.pending;
            this.pending = null;
            if (pending) (ok ? pending.resolve : pending.reject)(value);
        };
        if (message.type === 'room' && typeof message.room === 'string') {
            this.room = message.room;
            settle(true, message.room);
        } else if (message.type === 'joined' && typeof message.room === 'string') {
            this.room = message.room;
            settle(true, message.room);
        } else if (message.type === 'error') {
            const reasons = { 'no-room': 'there is no duel with that room code', 'room-full': 'that duel has its two players',
                'too-many-rooms': 'the relay is full', 'already-in-room': 'this page is in a room already' };
            const reason = reasons[message.reason] || `the relay refused (${message.reason})`;
            if (this.pending) settle(false, new Error(reason));
        } else if (message.type === 'peer-joined') {
            this.events.onPeerJoined();
        } else if (message.type === 'signal') {
            this.events.onSignal(message.data);
        } else if (message.type === 'peer-left') {
            this.events.onPeerLeft();
        }
    }
}
