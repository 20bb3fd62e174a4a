// The signalling relay two pages use to meet before their WebRTC data
// channel is open: a WebSocket endpoint (/relay) on the site's own http
// server, where one page opens a room and gets its code, the other joins
// with that code, and the relay passes their offers, answers and ICE
// candidates from one to the other. It sees nothing of the game itself.
// Relies on the `ws` package (Debian's node-ws). Limits: 64 KiB a message,
// 1000 rooms, one room a socket, two sockets a room; the state lives in
// memory, so a restart forgets every room.
//
// Messages are JSON text frames:
//   {type:'host'}                -> {type:'room', room}       a new room, the sender its host
//   {type:'join', room}          -> {type:'joined', room}     and {type:'peer-joined'} to the host
//   {type:'signal', data}        -> {type:'signal', data}     to the other member only
//   {type:'leave'}               as if the socket closed, without closing it
// and the relay sends {type:'peer-left'} when the other member goes, and
// {type:'error', reason} for a message it refuses.

import crypto from 'node:crypto';
import { createRequire } from 'node:module';

// The node on the path may not be Debian's, so Debian's node-ws is not on its
// search path, and ES module imports ignore NODE_PATH: load it by its
// Debian folder, and by its plain name where it was installed with npm.
export function loadWebSocketPackage() {
    const require = createRequire(import.meta.url);
    try {
        return require('/usr/share/nodejs/ws');
    } catch (error) {
        if (error.code !== 'MODULE_NOT_FOUND') throw error;
        return require('ws');
    }
}

export const roomAlphabet = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
export const roomCodeLength = 6;
const roomCodePattern = new RegExp(`^[${roomAlphabet}]{${roomCodeLength}}$`);

const relayDefaults = { path: '/relay', maxRooms: 1000, maxPayload: 64 * 1024, pingIntervalMs: 15000 };

// A fresh code from node's crypto, drawn again while it names a room in use.
function newRoomCode(rooms) {
    for (;;) {
        let code = '';
        for (let i = 0; i < roomCodeLength; i++) code += roomAlphabet[crypto.randomInt(roomAlphabet.length)];
        if (!rooms.has(code)) return code;
    }
}

// Whether a request's Origin (when it has one) names the host and port the
// request was sent to: a page of another site must not use the relay. Both
// go through URL so that default ports and letter case compare equal.
function originMatchesHost(request) {
    const origin = request.headers.origin;
    if (origin === undefined) return true;
    try {
        const originUrl = new URL(origin);
        const host = request.headers.host;
        if (!host) return false;
        return new URL(`${originUrl.protocol}//${host}`).host === originUrl.host;
    } catch {
        return false;
    }
}

function refuseUpgrade(socket, status, text) {
    socket.on('error', () => {});
    socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Type: text/plain\r\n` +
        `Content-Length: ${text.length + 1}\r\n\r\n${text}\n`);
}

// A message from a socket as {type, ...} when its shape is one the relay
// knows, or null.
function parseMessage(data, isBinary) {
    if (isBinary) return null;
    let message;
    try {
        message = JSON.parse(data.toString('utf8'));
    } catch {
        return null;
    }
    if (message === null || typeof message !== 'object' || Array.isArray(message)) return null;
    switch (message.type) {
    case 'host':
    case 'leave':
        return { type: message.type };
    case 'join':
        return typeof message.room === 'string' ? { type: 'join', room: message.room } : null;
    case 'signal':
        return 'data' in message ? { type: 'signal', data: message.data } : null;
    default:
        return null;
    }
}

// Adds the relay to `httpServer` (upgrades on options.path; other upgrade
// paths get 404). Returns { close(), rooms, sockets }: close() ends every
// relay socket at once; rooms and sockets count what is open now.
export function attachRelay(httpServer, options = {}) {
    const settings = { ...relayDefaults, ...options };
    const { WebSocketServer, WebSocket } = loadWebSocketPackage();
    const sockets = new WebSocketServer({ noServer: true, maxPayload: settings.maxPayload });
    // Room code -> { host, guest }, and socket -> { code, alive } for every open socket.
    const rooms = new Map();
    const members = new Map();

    const send = (socket, message) => {
        if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
    };
    const refuse = (socket, reason) => send(socket, { type: 'error', reason });

    // The socket leaves its room: a guest frees its seat, a host ends the room.
    const leaveRoom = (socket) => {
        const member = members.get(socket);
        if (!member || member.code === null) return;
        const room = rooms.get(member.code);
        member.code = null;
        if (!room) return;
        if (room.host === socket) {
            rooms.delete(room.code);
            if (room.guest) {
                members.get(room.guest).code = null;
                send(room.guest, { type: 'peer-left' });
            }
        } else if (room.guest === socket) {
            room.guest = null;
            send(room.host, { type: 'peer-left' });
        }
    };

    const handle = (socket, message) => {
        const member = members.get(socket);
        switch (message.type) {
        case 'host': {
            if (member.code !== null) return refuse(socket, 'already-in-room');
            if (rooms.size >= settings.maxRooms) return refuse(socket, 'too-many-rooms');
            const code = newRoomCode(rooms);
            rooms.set(code, { code, host: socket, guest: null });
            member.code = code;
            return send(socket, { type: 'room', room: code });
        }
        case 'join': {
            if (member.code !== null) return refuse(socket, 'already-in-room');
            // Codes are typed or pasted: any letter case; anything longer
            // than a code is no room, and is not upper-cased first.
            const code = message.room.length === roomCodeLength ? message.room.toUpperCase() : '';
            const room = roomCodePattern.test(code) ? rooms.get(code) : undefined;
            if (!room) return refuse(socket, 'no-room');
            if (room.guest) return refuse(socket, 'room-full');
            room.guest = socket;
            member.code = code;
            send(socket, { type: 'joined', room: code });
            return send(room.host, { type: 'peer-joined' });
        }
        case 'signal': {
            const room = member.code === null ? undefined : rooms.get(member.code);
            const peer = room && (room.host === socket ? room.guest : room.host);
            if (!peer) return refuse(socket, 'no-peer');
            return send(peer, { type: 'signal', data: message.data });
        }
        case 'leave':
            return leaveRoom(socket);
        }
    };

    sockets.on('connection', (socket) => {
        members.set(socket, { code: null, alive: true });
        socket.on('pong', () => {
            const member = members.get(socket);
            if (member) member.alive = true;
        });
        socket.on('message', (data, isBinary) => {
            const message = parseMessage(data, isBinary);
            if (message === null) refuse(socket, 'bad-message'); else handle(socket, message);
        });
        // ws reports a frame over maxPayload or a broken frame here and then
        // closes the socket; the close below does the rest.
        socket.on('error', () => {});
        socket.on('close', () => {
            leaveRoom(socket);
            members.delete(socket);
        });
    });

    // A socket that has not answered the previous ping is gone (a page
    // closed without a close frame, a network that dropped): end it, which
    // clears its room.
    const pinger = setInterval(() => {
        for (const [socket, member] of members) {
            if (!member.alive) {
                socket.terminate();
                continue;
            }
            member.alive = false;
            socket.ping();
        }
    }, settings.pingIntervalMs);
    pinger.unref();

    const onUpgrade = (request, socket, head) => {
        let pathname;
        try {
            pathname = new URL(request.url, 'http://localhost').pathname;
        } catch {
            pathname = '';
        }
        if (pathname !== settings.path) return refuseUpgrade(socket, 404, 'Not Found');
        if (!originMatchesHost(request)) return refuseUpgrade(socket, 403, 'Forbidden');
        sockets.handleUpgrade(request, socket, head, (webSocket) => sockets.emit('connection', webSocket, request));
    };
    httpServer.on('upgrade', onUpgrade);

    return {
        get rooms() {
            return rooms.size;
        },
        get sockets() {
            return members.size;
        },
        close() {
            clearInterval(pinger);
            httpServer.off('upgrade', onUpgrade);
            for (const socket of members.keys()) socket.terminate();
            sockets.close();
        },
    };
}
