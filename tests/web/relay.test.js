// The signalling relay (scripts/relay.mjs) over real sockets on loopback:
// rooms, joining, signals passed both ways, the refusals, members leaving,
// the limits, the Origin check, and that the site server carrying it still
// serves the site. Node alone, no browser; the ws client is loaded as the
// relay loads it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { requireLoopbackOnly, scratchDir } from './harness.js';
import { attachRelay, loadWebSocketPackage, roomAlphabet } from '../../scripts/relay.mjs';
import { serveSite } from '../../scripts/serve-site.mjs';

const { WebSocket } = loadWebSocketPackage();
const waitLimitMs = 5000;
const indexText = '<!doctype html><title>relay test</title>\n';

// A site server of the test's own with a one-file site, closed (with every
// relay socket) after the test.
async function startSite(t) {
    requireLoopbackOnly();
    const site = scratchDir('relay-site');
    fs.writeFileSync(path.join(site, 'index.html'), indexText);
    const served = await serveSite(site, 0);
    t.after(() => served.close());
    return { served, url: `ws://127.0.0.1:${served.port}/relay` };
}

// The relay alone on a plain http server, with options; closed after the test.
async function startRelay(t, options) {
    requireLoopbackOnly();
    const server = http.createServer();
    const relay = attachRelay(server, options);
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    t.after(() => {
        relay.close();
        server.close();
    });
    return { relay, port: server.address().port, url: `ws://127.0.0.1:${server.address().port}/relay` };
}

// A relay client: its messages queue up until the test takes them in order.
class Client {
    static open(url, options) {
        return new Promise((resolve, reject) => {
            const socket = new WebSocket(url, options);
            socket.once('open', () => resolve(new Client(socket)));
            socket.once('unexpected-response', (request, response) => {
                reject(new Error(`HTTP ${response.statusCode}`));
                socket.terminate();
            });
            socket.on('error', reject);
        });
    }

    constructor(socket) {
        this.socket = socket;
        this.inbox = [];
        this.waiting = null;
        this.closed = new Promise((resolve) => socket.once('close', (code) => resolve(code)));
        socket.on('error', () => {});
        socket.on('message', (data) => {
            this.inbox.push(JSON.parse(data.toString()));
            if (this.waiting) this.waiting();
        });
    }

    send(message) {
        this.socket.send(typeof message === 'string' || Buffer.isBuffer(message) ? message : JSON.stringify(message));
    }

    async next() {
        if (this.inbox.length === 0) {
            await new Promise((resolve, reject) => {
                const timer = setTimeout(() => reject(new Error('no message from the relay')), waitLimitMs);
                this.waiting = () => {
                    clearTimeout(timer);
                    resolve();
                };
            });
            this.waiting = null;
        }
        return this.inbox.shift();
    }

    // Asserts nothing came before a reply the client asks for now: the relay
    // answers in order, so a message sent earlier would arrive first.
    async assertNothingPending() {
        this.send('probe');
        assert.deepEqual(await this.next(), { type: 'error', reason: 'bad-message' });
    }

    close() {
        this.socket.close();
        return within(this.closed, 'closing');
    }
}

const open = (url, options) => Client.open(url, options);

async function hostRoom(url) {
    const host = await open(url);
    host.send({ type: 'host' });
    const reply = await host.next();
    assert.equal(reply.type, 'room');
    return { host, room: reply.room };
}

async function hostAndGuest(url) {
    const { host, room } = await hostRoom(url);
    const guest = await open(url);
    guest.send({ type: 'join', room: room.toLowerCase() });
    assert.deepEqual(await guest.next(), { type: 'joined', room });
    assert.deepEqual(await host.next(), { type: 'peer-joined' });
    return { host, guest, room };
}

// A promise's value, or a failure naming what never came.
function within(promise, what) {
    let timer;
    const limit = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${what} did not happen`)), waitLimitMs);
    });
    return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function waitFor(condition, what) {
    for (let waited = 0; !condition(); waited += 10) {
        if (waited > waitLimitMs) throw new Error(`still not ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 10));
    }
}

test('room codes are 6 characters of the code alphabet, every one of them used', async (t) => {
    const { served, url } = await startSite(t);
    const host = await open(url);
    const codes = new Set();
    for (let i = 0; i < 300; i++) {
        host.send({ type: 'host' });
        const reply = await host.next();
        assert.equal(reply.type, 'room');
        assert.match(reply.room, /^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{6}$/);
        codes.add(reply.room);
        host.send({ type: 'leave' });
    }
    // 1800 draws over 31 characters: a character left out of the draw, or one
    // from outside the alphabet, shows here.
    assert.equal([...new Set([...codes].join(''))].sort().join(''), roomAlphabet);
    assert.equal(codes.size, 300);
    await host.assertNothingPending();
    assert.equal(served.relay.rooms, 0);
});

test('signals pass verbatim between host and guest, in both directions, to the other member only', async (t) => {
    const { url } = await startSite(t);
    const { host, guest } = await hostAndGuest(url);
    const payloads = [
        ['an offer', { sdp: 'v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\n', type: 'offer' }],
        ['a candidate', { candidate: 'candidate:1 1 udp 2122260223 127.0.0.1 50000 typ host', sdpMid: '0',
            sdpMLineIndex: 0, usernameFragment: null }],
        ['nested lists, numbers and text', [1, -2.5, 1e300, ['ü', '\u{1f3af}'], { deep: { deeper: [true] } }]],
        ['null', null],
        ['a string', 'end-of-candidates'],
    ];
    for (const [name, data] of payloads) {
        for (const [from, to] of [[host, guest], [guest, host]]) {
            from.send({ type: 'signal', data });
            assert.deepEqual(await to.next(), { type: 'signal', data }, name);
        }
    }
    await host.assertNothingPending();
    await guest.assertNothingPending();
});

test('refused messages get the reason, and the socket stays usable', async (t) => {
    const { url } = await startSite(t);
    const limited = await startRelay(t, { maxRooms: 2 });
    const lone = () => open(url);
    const cases = [
        ['not JSON', lone, 'hello', 'bad-message'],
        ['a JSON list', lone, '[{"type":"host"}]', 'bad-message'],
        ['JSON null', lone, 'null', 'bad-message'],
        ['a JSON string', lone, '"host"', 'bad-message'],
        ['no type', lone, { room: 'K7QPMZ' }, 'bad-message'],
        ['an unknown type', lone, { type: 'shout' }, 'bad-message'],
        ['a room that is a number', lone, { type: 'join', room: 234567 }, 'bad-message'],
        ['a room that is missing', lone, { type: 'join' }, 'bad-message'],
        ['a signal without data', async () => (await hostAndGuest(url)).host, { type: 'signal' }, 'bad-message'],
        ['a binary frame', lone, Buffer.from('{"type":"host"}'), 'bad-message'],
        ['a code no room has', lone, { type: 'join', room: 'ZZZZZZ' }, 'no-room'],
        ['a code one too short', lone, { type: 'join', room: 'ABCDE' }, 'no-room'],
        ['a room code with more after it', async () => {
            const { room } = await hostRoom(url);
            return { client: await open(url), message: { type: 'join', room: `${room}X` } };
        }, null, 'no-room'],
        ['a room with a guest', async () => {
            const { room } = await hostAndGuest(url);
            return { client: await open(url), message: { type: 'join', room } };
        }, null, 'room-full'],
        ['hosting twice', async () => (await hostRoom(url)).host, { type: 'host' }, 'already-in-room'],
        ['the host joining its own room', async () => {
            const { host, room } = await hostRoom(url);
            return { client: host, message: { type: 'join', room } };
        }, null, 'already-in-room'],
        ['a guest hosting', async () => (await hostAndGuest(url)).guest, { type: 'host' }, 'already-in-room'],
        ['a signal outside a room', lone, { type: 'signal', data: {} }, 'no-peer'],
        ['a signal before a guest came', async () => (await hostRoom(url)).host, { type: 'signal', data: {} },
            'no-peer'],
        ['a room past the limit', async () => {
            await hostRoom(limited.url);
            await hostRoom(limited.url);
            return open(limited.url);
        }, { type: 'host' }, 'too-many-rooms'],
    ];
    for (const [name, setUp, message, reason] of cases) {
        const made = await setUp();
        const client = made instanceof Client ? made : made.client;
        client.send(message ?? made.message);
        assert.deepEqual(await client.next(), { type: 'error', reason }, name);
        // Still open and answering.
        client.send({ type: 'nonsense' });
        assert.deepEqual(await client.next(), { type: 'error', reason: 'bad-message' }, name);
    }
    assert.equal(limited.relay.rooms, 2);
});

test('a member leaving or closing: the other hears peer-left, a guest seat frees, a host ends the room', async (t) => {
    const { served, url } = await startSite(t);
    for (const leaver of ['guest', 'host']) {
        for (const how of ['close', 'leave']) {
            const name = `${leaver} by ${how}`;
            const { host, guest, room } = await hostAndGuest(url);
            const [leaving, staying] = leaver === 'host' ? [host, guest] : [guest, host];
            if (how === 'close') await leaving.close(); else leaving.send({ type: 'leave' });
            assert.deepEqual(await staying.next(), { type: 'peer-left' }, name);
            staying.send({ type: 'signal', data: 1 });
            assert.deepEqual(await staying.next(), { type: 'error', reason: 'no-peer' }, name);
            assert.equal(served.relay.rooms, leaver === 'host' ? 0 : 1, name);

            // The one who left, or a new page, joins again.
            const joiner = how === 'leave' ? leaving : await open(url);
            joiner.send({ type: 'join', room });
            if (leaver === 'guest') {
                assert.deepEqual(await joiner.next(), { type: 'joined', room }, name);
                assert.deepEqual(await host.next(), { type: 'peer-joined' }, name);
                joiner.send({ type: 'signal', data: 'again' });
                assert.deepEqual(await host.next(), { type: 'signal', data: 'again' }, name);
            } else {
                assert.deepEqual(await joiner.next(), { type: 'error', reason: 'no-room' }, name);
                // The guest left behind is in no room now and may host one.
                guest.send({ type: 'host' });
                assert.equal((await guest.next()).type, 'room', name);
            }
            await Promise.all([host, guest, joiner].map((client) => client.close()));
            await waitFor(() => served.relay.rooms === 0, `every room gone (${name})`);
        }
    }
});

test('close() ends every relay socket at once; the site stays', async (t) => {
    const { served, url } = await startSite(t);
    const { host, guest } = await hostAndGuest(url);
    const lone = await open(url);
    served.relay.close();
    // Ended without a close frame, as when the relay dies.
    assert.deepEqual(await within(Promise.all([host.closed, guest.closed, lone.closed]), 'the sockets closing'),
        [1006, 1006, 1006]);
    await waitFor(() => served.relay.rooms === 0 && served.relay.sockets === 0, 'every room and socket gone');
    assert.equal(await open(url).then(() => 'open', (error) => error.message), 'HTTP 404');
    assert.equal((await fetch(`http://127.0.0.1:${served.port}/`)).status, 200);
});

test('the port serves the site; the relay takes upgrades on /relay only, from its own origin', async (t) => {
    const { served } = await startSite(t);
    const page = await fetch(`http://127.0.0.1:${served.port}/`);
    assert.equal(page.status, 200);
    assert.equal(await page.text(), indexText);

    const own = `http://127.0.0.1:${served.port}`;
    const cases = [
        ['no Origin (not a page)', '/relay', undefined, 'open'],
        ['the page\'s own origin', '/relay', own, 'open'],
        ['with a query', '/relay?v=1', own, 'open'],
        ['another host name', '/relay', `http://localhost:${served.port}`, 'HTTP 403'],
        ['another port', '/relay', `http://127.0.0.1:${served.port + 1}`, 'HTTP 403'],
        ['an opaque origin', '/relay', 'null', 'HTTP 403'],
        ['another path', '/relays', own, 'HTTP 404'],
        ['the site root', '/', own, 'HTTP 404'],
    ];
    for (const [name, where, origin, expected] of cases) {
        const outcome = await open(`ws://127.0.0.1:${served.port}${where}`, origin ? { origin } : {})
            .then((client) => client.close().then(() => 'open'), (error) => error.message);
        assert.equal(outcome, expected, name);
    }
});

test('limits: messages over 64 KiB and sockets that stop answering pings are dropped, their rooms cleared', async (t) => {
    // A large signal under the limit passes; one byte over closes the sender (1009).
    const { url } = await startSite(t);
    const { host, guest } = await hostAndGuest(url);
    const envelope = JSON.stringify({ type: 'signal', data: '' }).length;
    const largest = 'x'.repeat(64 * 1024 - envelope);
    host.send({ type: 'signal', data: largest });
    assert.deepEqual(await guest.next(), { type: 'signal', data: largest });
    host.send({ type: 'signal', data: `${largest}x` });
    assert.equal(await within(host.closed, 'the sender closing'), 1009);
    assert.deepEqual(await guest.next(), { type: 'peer-left' });

    // A guest that never answers a ping (a plain socket that speaks only the
    // handshake and one frame) is ended; the host, whose client answers, stays.
    const pinging = await startRelay(t, { pingIntervalMs: 200 });
    const pinged = await hostRoom(pinging.url);
    const silent = net.connect(pinging.port, '127.0.0.1');
    const silentClosed = new Promise((resolve) => silent.once('close', resolve));
    silent.on('error', () => {});
    // Reads (and drops) what comes, pings included, so it sees the relay end it.
    silent.resume();
    const join = Buffer.from(JSON.stringify({ type: 'join', room: pinged.room }));
    // A client's frame is masked; a zero mask leaves the payload as it is.
    silent.write(`GET /relay HTTP/1.1\r\nHost: 127.0.0.1:${pinging.port}\r\nUpgrade: websocket\r\n` +
        'Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n');
    silent.write(Buffer.concat([Buffer.from([0x81, 0x80 | join.length, 0, 0, 0, 0]), join]));
    assert.deepEqual(await pinged.host.next(), { type: 'peer-joined' });
    await within(silentClosed, 'the silent guest ending');
    assert.deepEqual(await pinged.host.next(), { type: 'peer-left' });
    assert.equal(pinged.host.socket.readyState, WebSocket.OPEN);
    assert.equal(pinging.relay.rooms, 1);
    assert.equal(pinging.relay.sockets, 1);
});
