// The connection codes (web/net-codes.js) and their QR code (web/qr.js): round
// trips of descriptions chromium and firefox wrote, malformed codes refused
// with their messages, descriptions a code cannot carry refused, and two
// browsers (every pairing of chromium and firefox-esr, each in its own
// process) joined by a data channel through nothing but the two codes.
// The browser tests serve a probe page from a temporary folder beside a copy
// of net-codes.js; the QR test copies qr.js beside Debian's qrcode-generator
// made a module the way web/CMakeLists.txt makes it for the site.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import * as h from './harness.js';
import { decodeCode, encodeAnswer, encodeOffer } from '../../web/net-codes.js';

// Local descriptions captured from chromium 156 and firefox-esr 153 in a
// loopback-only namespace (a data channel { negotiated: true, id: 0 }, 2 s of
// gathering); the offers had a TURN server on 127.0.0.1 (Debian's coturn),
// hence their relay candidates.
const chromiumOffer = [
    'v=0', 'o=- 8893120816353419895 2 IN IP4 127.0.0.1', 's=-', 't=0 0', 'a=group:BUNDLE 0', 'a=extmap-allow-mixed',
    'a=msid-semantic: WMS', 'm=application 51070 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 127.0.0.1',
    'a=candidate:464132772 1 udp 2122260223 127.0.0.1 54203 typ host generation 0 network-id 1 network-cost 50',
    'a=candidate:3415154152 1 udp 58662911 127.0.0.1 51070 typ relay raddr 127.0.0.1 rport 54203 generation 0 network-id 1 network-cost 50',
    'a=candidate:3842035248 1 tcp 1518280447 127.0.0.1 9 typ host tcptype active generation 0 network-id 1 network-cost 50',
    'a=ice-ufrag:8CdI', 'a=ice-pwd:8aa42FLcs3GDECM2LANUVRvS', 'a=ice-options:trickle',
    'a=fingerprint:sha-256 CC:8D:67:6F:74:91:3C:5A:74:93:EB:E3:22:DE:D0:B4:88:80:BD:EC:3E:F1:08:E6:1F:9B:E5:5F:A2:88:59:35',
    'a=setup:actpass', 'a=mid:0', 'a=sctp-port:5000', 'a=max-message-size:262144', '',
].join('\r\n');
const chromiumAnswer = [
    'v=0', 'o=- 2709741539904444080 2 IN IP4 127.0.0.1', 's=-', 't=0 0', 'a=group:BUNDLE 0', 'a=extmap-allow-mixed',
    'a=msid-semantic: WMS', 'm=application 48742 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 127.0.0.1',
    'a=candidate:2651916099 1 udp 2122260223 127.0.0.1 48742 typ host generation 0 network-id 1 network-cost 50',
    'a=ice-ufrag:P71V', 'a=ice-pwd:6kksqu26tXjJF/BGobZ4V19V', 'a=ice-options:trickle',
    'a=fingerprint:sha-256 93:66:CF:FE:1E:14:DE:91:0D:EB:42:F9:C9:63:E9:76:D2:E7:BF:D7:C9:84:69:61:F8:46:F5:F0:B5:9E:97:B6',
    'a=setup:active', 'a=mid:0', 'a=sctp-port:5000', 'a=max-message-size:262144', '',
].join('\r\n');
const firefoxOffer = [
    'v=0', 'o=mozilla...THIS_IS_SDPARTA-99.0 8107590261813136217 0 IN IP4 0.0.0.0', 's=-', 't=0 0', 'a=sendrecv',
    'a=fingerprint:sha-256 24:06:2B:4D:AE:63:1C:04:8B:A4:23:58:D3:4B:BA:F4:D6:9A:C2:B5:9A:38:14:BA:8D:12:03:7C:9B:3B:A5:7C',
    'a=group:BUNDLE 0', 'a=ice-options:trickle', 'a=msid-semantic:WMS *',
    'm=application 64667 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 127.0.0.1',
    'a=candidate:0 1 UDP 2122187007 127.0.0.1 55004 typ host', 'a=candidate:3 1 UDP 2122252543 ::1 42577 typ host',
    'a=candidate:4 1 TCP 2105458943 127.0.0.1 9 typ host tcptype active',
    'a=candidate:5 1 TCP 2105524479 ::1 9 typ host tcptype active',
    'a=candidate:2 1 UDP 92151807 127.0.0.1 64667 typ relay raddr 127.0.0.1 rport 64667',
    'a=sendrecv', 'a=end-of-candidates', 'a=ice-pwd:85078fb3aa4482c5a83a51481b1315f8', 'a=ice-ufrag:1be04359',
    'a=mid:0', 'a=setup:actpass', 'a=sctp-port:5000', 'a=max-message-size:1073741823', '',
].join('\r\n');
const firefoxAnswer = [
    'v=0', 'o=mozilla...THIS_IS_SDPARTA-99.0 7107904004686879172 0 IN IP4 0.0.0.0', 's=-', 't=0 0', 'a=sendrecv',
    'a=fingerprint:sha-256 31:80:00:70:92:6D:84:76:E7:2D:4F:1F:D0:58:03:7E:A8:94:34:58:A7:27:A4:97:36:A8:60:4B:71:66:BC:50',
    'a=group:BUNDLE 0', 'a=ice-options:trickle', 'a=msid-semantic:WMS *',
    'm=application 50340 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 127.0.0.1',
    'a=candidate:0 1 UDP 2122187007 127.0.0.1 50340 typ host', 'a=candidate:1 1 UDP 2122252543 ::1 52247 typ host',
    'a=candidate:2 1 TCP 2105458943 127.0.0.1 9 typ host tcptype active',
    'a=candidate:3 1 TCP 2105524479 ::1 9 typ host tcptype active',
    'a=sendrecv', 'a=end-of-candidates', 'a=ice-pwd:02f259ffc3fb12bd8f845e1f43c2e9c9', 'a=ice-ufrag:30651576',
    'a=mid:0', 'a=setup:active', 'a=sctp-port:5000', 'a=max-message-size:1073741823', '',
].join('\r\n');

// The chromium offer with lines written by hand in the browsers' forms for
// what a loopback namespace cannot give: server-reflexive candidates behind a
// NAT (IPv4 and IPv6, documentation addresses), an mDNS host name and a
// second TCP one, which a code leaves out.
const chromiumOfferBehindNat = chromiumOffer.replace('a=ice-ufrag', [
    'a=candidate:842163049 1 udp 1677729535 203.0.113.7 61234 typ srflx raddr 192.168.1.20 rport 54203 generation 0 network-id 1 network-cost 10',
    'a=candidate:1 1 UDP 1686052863 2001:db8:0:0:1:0:0:1 3478 typ srflx raddr :: rport 0',
    'a=candidate:2157750045 1 udp 2122262783 6f1c2a6e-1d3b-4c7e-9a55-6c1b2f0e9d11.local 54204 typ host generation 0',
    'a=candidate:9 1 tcp 1518214911 192.168.1.20 9 typ host tcptype active',
    'a=ice-ufrag',
].join('\r\n'));

// What a rebuilt description says, for comparing with the original.
function sdpFields(sdp) {
    const value = (name) => sdp.match(new RegExp(`^a=${name}:(.*?)\\r?$`, 'm'))?.[1] ?? null;
    const candidates = [...sdp.matchAll(/^a=candidate:\S+ 1 udp \d+ (\S+) (\d+) typ (\w+)/gim)]
        .map(([, address, port, type]) => `${type} ${address} ${port}`);
    return { ufrag: value('ice-ufrag'), pwd: value('ice-pwd'), setup: value('setup'),
        fingerprint: value('fingerprint'), candidates };
}

const roundTrips = [
    { name: 'chromium offer (host, relay)', sdp: chromiumOffer, encode: encodeOffer, extra: { player: 'blue', delay: 4 },
        candidates: ['host 127.0.0.1 54203', 'relay 127.0.0.1 51070'] },
    { name: 'chromium offer behind a NAT (srflx IPv4 and IPv6)', sdp: chromiumOfferBehindNat, encode: encodeOffer,
        extra: { player: 'red', delay: 10 },
        candidates: ['host 127.0.0.1 54203', 'srflx 2001:db8::1:0:0:1 3478', 'srflx 203.0.113.7 61234',
            'relay 127.0.0.1 51070'] },
    { name: 'chromium answer', sdp: chromiumAnswer, encode: encodeAnswer, extra: null,
        candidates: ['host 127.0.0.1 48742'] },
    { name: 'firefox offer (host IPv6 and IPv4, relay)', sdp: firefoxOffer, encode: encodeOffer,
        extra: { player: 'red', delay: 0 },
        candidates: ['host ::1 42577', 'host 127.0.0.1 55004', 'relay 127.0.0.1 64667'] },
    { name: 'firefox answer', sdp: firefoxAnswer, encode: encodeAnswer, extra: { player: 'blue', delay: 2 },
        candidates: ['host ::1 52247', 'host 127.0.0.1 50340'] },
];

test('codes carry what a connection needs and the game\'s settings, and decode to the same code again', (t) => {
    for (const c of roundTrips) {
        const code = c.encode(c.sdp, c.extra);
        const kind = c.encode === encodeOffer ? 'offer' : 'answer';
        assert.match(code, /^[OA][A-Za-z0-9_-]+$/, c.name);
        const decoded = decodeCode(` \r\n${code.slice(0, 40)}\n${code.slice(40)}\n`);
        assert.equal(decoded.kind, kind, c.name);
        assert.deepEqual(decoded.extra, c.extra, c.name);
        const want = sdpFields(c.sdp), got = sdpFields(decoded.sdp);
        assert.deepEqual({ ...got, candidates: undefined }, { ...want, candidates: undefined }, c.name);
        assert.deepEqual(got.candidates, c.candidates, c.name);
        // The rebuilt description gives the same code: nothing is lost twice.
        assert.equal(c.encode(decoded.sdp, c.extra), code, c.name);
        t.diagnostic(`${c.name}: ${code.length} characters`);
    }
});

// A code's bytes without its check, and a code of bytes with a check
// computed here (zlib's CRC-32), so edited codes reach the decoder's checks
// of their fields.
const bodyOf = (code) => [...Buffer.from(code.slice(1), 'base64url')].slice(0, -2);
function codeOf(letter, body) {
    const check = zlib.crc32(Buffer.from(body)) & 0xffff;
    return letter + Buffer.from([...body, check >> 8, check & 0xff]).toString('base64url');
}

test('malformed codes are refused, each saying what is wrong', () => {
    const offer = encodeOffer(chromiumOffer, { player: 'red', delay: 1 });
    const answer = encodeAnswer(chromiumAnswer, null);
    // The chromium answer's layout: version 0, flags 1, ufrag 2-5 (4
    // characters, 3 bytes), pwd 6-24 (24 characters, 18 bytes), fingerprint
    // 25-56, candidate count 57, one IPv4 candidate 58-64.
    const edited = (edit) => {
        const body = bodyOf(answer);
        assert.equal(body.length, 65);
        edit(body);
        return codeOf('A', body);
    };
    const lastCharacter = answer.at(-1);
    const base64url = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
    const cases = [
        { name: 'empty', code: ' \n\t ', error: /: the code is empty$/ },
        { name: 'far too long', code: `A${'B'.repeat(600)}`, error: /too long \(601 characters\)/ },
        { name: 'unknown letter', code: `X${answer.slice(1)}`,
            error: /starts with O \(offer\) or A \(answer\), this one with 'X'/ },
        { name: 'offer pasted for the answer', code: offer, expected: 'answer',
            error: /: this is an offer code; paste the answer code$/ },
        { name: 'answer pasted for the offer', code: answer, expected: 'offer',
            error: /: this is an answer code; paste the offer code$/ },
        { name: 'character outside base64url', code: `${answer.slice(0, 10)}#${answer.slice(11)}`,
            error: /character no code has: '#' \(character 11\)/ },
        { name: 'standard base64 character', code: `${answer.slice(0, 20)}+${answer.slice(21)}`,
            error: /character no code has: '\+'/ },
        { name: 'a character short', code: answer.slice(0, -1), error: /cut short or has a character too many/ },
        { name: 'stray bits in the last character',
            code: answer.slice(0, -1) + base64url[base64url.indexOf(lastCharacter) ^ 1], error: /last character is wrong/ },
        { name: 'mistyped character', code: answer.slice(0, 30) + (answer[30] === 'x' ? 'y' : 'x') + answer.slice(31),
            error: /damaged or incomplete \(its check does not match\)/ },
        { name: 'cut by whole bytes, check missing',
            code: `A${Buffer.from(bodyOf(answer).slice(0, 40)).toString('base64url')}`, error: /check does not match/ },
        { name: 'another format', code: edited((b) => { b[0] = 2; }), error: /format 2, made by another version/ },
        { name: 'ends in the pwd', code: edited((b) => b.splice(12)), error: /cut short \(it ends in the ICE pwd\)/ },
        { name: 'ends in the fingerprint', code: edited((b) => b.splice(40)), error: /ends in the fingerprint/ },
        { name: 'ends in a candidate', code: edited((b) => b.splice(61)), error: /ends in the candidates/ },
        { name: 'no candidate count', code: edited((b) => b.splice(57)), error: /ends in the candidate count/ },
        { name: 'ufrag too short', code: edited((b) => { b[2] = 3; }), error: /ICE ufrag has 3 characters, not 4\.\.32/ },
        { name: 'pwd too long', code: edited((b) => { b[6] = 65; }), error: /ICE pwd has 65 characters, not 22\.\.64/ },
        { name: 'no candidate', code: edited((b) => { b[57] = 0; }), error: /0 candidates, not 1\.\.8/ },
        { name: 'too many candidates', code: edited((b) => { b[57] = 9; }), error: /9 candidates, not 1\.\.8/ },
        { name: 'candidate count past the bytes', code: edited((b) => { b[57] = 2; }), error: /ends in the candidates/ },
        { name: 'unknown candidate type', code: edited((b) => { b[58] = 3; }),
            error: /candidate 1 has an unknown kind \(3\)/ },
        { name: 'unknown candidate bits', code: edited((b) => { b[58] = 0x10; }), error: /unknown kind \(16\)/ },
        { name: 'IPv6 flag on 4 address bytes', code: edited((b) => { b[58] = 4; }), error: /ends in the candidates/ },
        { name: 'port 0', code: edited((b) => { b[63] = 0; b[64] = 0; }), error: /candidate 1 has port 0/ },
        { name: 'a byte after the candidates', code: edited((b) => b.push(0)), error: /1 bytes after its last candidate/ },
        { name: 'input delay over 10', code: edited((b) => { b[1] = (b[1] & 3) | 4 | (11 << 4); }),
            error: /input delay 11 is over 10/ },
        { name: 'settings bits without settings', code: edited((b) => { b[1] = (b[1] & 3) | 8; }),
            error: /settings bits without its settings flag/ },
        { name: 'answer offering both roles', code: edited((b) => { b[1] &= ~3; }), error: /must be active or passive/ },
        { name: 'unknown DTLS role', code: edited((b) => { b[1] |= 3; }), error: /setup role is unknown/ },
    ];
    for (const c of cases) {
        assert.throws(() => decodeCode(c.code, c.expected ?? null), c.error, c.name);
    }
    assert.throws(() => decodeCode(42), /a code is text/);
    // The unedited codes pass the same reads (the cases fail for their edit).
    assert.equal(decodeCode(edited(() => {}), 'answer').kind, 'answer');
    assert.equal(decodeCode(offer, 'offer').kind, 'offer');
});

test('descriptions a code cannot carry, and wrong game settings, are refused', () => {
    const red = { player: 'red', delay: 2 };
    const cases = [
        { name: 'only mDNS and TCP candidates', error: /no UDP candidate with an IPv4 or IPv6 address/,
            make: () => encodeOffer(chromiumOffer.replace(/^a=candidate:\S+ 1 udp .*$/gm,
                'a=candidate:1 1 udp 2122262783 6f1c2a6e-1d3b-4c7e-9a55-6c1b2f0e9d11.local 54204 typ host'), red) },
        { name: 'a media section too', error: /exactly one data channel section/,
            make: () => encodeOffer(`${chromiumOffer}m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:1\r\n`, red) },
        { name: 'another mid', error: /mid 0/,
            make: () => encodeOffer(chromiumOffer.replace('a=mid:0', 'a=mid:data'), red) },
        { name: 'another SCTP port', error: /sctp-port 5000/,
            make: () => encodeOffer(chromiumOffer.replace('a=sctp-port:5000', 'a=sctp-port:5001'), red) },
        { name: 'sha-1 fingerprint only', error: /no sha-256 fingerprint/,
            make: () => encodeOffer(chromiumOffer.replace('sha-256', 'sha-1'), red) },
        { name: 'short fingerprint', error: /not 32 hexadecimal bytes/,
            make: () => encodeOffer(chromiumOffer.replace('CC:8D:', ''), red) },
        { name: 'ufrag outside ICE characters', error: /ICE ufrag has a character outside ICE's: '-'/,
            make: () => encodeOffer(chromiumOffer.replace('a=ice-ufrag:8CdI', 'a=ice-ufrag:8C-I'), red) },
        { name: 'answer offering both roles', error: /active or passive/,
            make: () => encodeAnswer(chromiumAnswer.replace('setup:active', 'setup:actpass'), null) },
        { name: 'answer as an offer', error: /this description is an answer, not an offer/,
            make: () => encodeOffer({ type: 'answer', sdp: chromiumAnswer }, red) },
        { name: 'player neither red nor blue', error: /player green/,
            make: () => encodeOffer(chromiumOffer, { player: 'green', delay: 2 }) },
        { name: 'input delay 11', error: /input delay 11 is not/,
            make: () => encodeOffer(chromiumOffer, { player: 'red', delay: 11 }) },
        { name: 'input delay 2.5', error: /input delay 2\.5 is not/,
            make: () => encodeOffer(chromiumOffer, { player: 'red', delay: 2.5 }) },
    ];
    for (const c of cases) assert.throws(c.make, c.error, c.name);
});

test('the QR code of a code has the expected version, finder patterns and a clear quiet zone', async (t) => {
    const folder = h.scratchDir('qr');
    fs.copyFileSync(path.join(h.repoRoot, 'web/qr.js'), path.join(folder, 'qr.js'));
    // As web/CMakeLists.txt writes it into the site.
    const library = fs.readFileSync('/usr/share/nodejs/qrcode-generator/qrcode.js', 'utf8');
    fs.writeFileSync(path.join(folder, 'qrcode-generator.js'), `${library}\nexport default qrcode;\n`);
    fs.writeFileSync(path.join(folder, 'package.json'), '{ "type": "module" }\n');
    const { qrSvg, qrModuleCount } = await import(path.join(folder, 'qr.js'));
    // Byte capacities at level M: version 5 84, 6 106, 7 122, 8 152.
    const cases = [
        { name: 'chromium answer', code: encodeAnswer(chromiumAnswer, null), version: 6 },
        { name: 'firefox answer', code: encodeAnswer(firefoxAnswer, null), version: 7 },
        { name: 'firefox offer with a relay candidate', code: encodeOffer(firefoxOffer, { player: 'red', delay: 3 }),
            version: 8 },
        { name: 'chromium offer behind a NAT', code: encodeOffer(chromiumOfferBehindNat, { player: 'red', delay: 3 }),
            version: 8 },
    ];
    for (const c of cases) {
        const modules = 17 + 4 * c.version;
        assert.equal(qrModuleCount(c.code), modules, c.name);
        const svg = qrSvg(c.code);
        const side = modules + 8;
        assert.match(svg, new RegExp(`viewBox="0 0 ${side} ${side}"`), c.name);
        assert.match(svg, /<rect width="100%" height="100%" fill="white"/, c.name);
        // The dark modules, from the path's squares.
        const dark = new Set([...svg.matchAll(/M(\d+),(\d+)l1,0/g)].map(([, x, y]) => `${x - 4},${y - 4}`));
        assert.ok([...dark].every((key) => key.split(',').every((v) => v >= 0 && v < modules)), `${c.name}: quiet zone`);
        // A finder pattern: a dark ring of 7, a light ring of 5, a dark 3x3.
        const finderAt = (left, top) => {
            for (let y = 0; y < 7; ++y) {
                for (let x = 0; x < 7; ++x) {
                    const ring = Math.max(Math.abs(x - 3), Math.abs(y - 3));
                    if (dark.has(`${left + x},${top + y}`) !== (ring !== 2)) return false;
                }
            }
            return true;
        };
        assert.ok(finderAt(0, 0) && finderAt(modules - 7, 0) && finderAt(0, modules - 7), `${c.name}: finder patterns`);
        assert.ok(!finderAt(modules - 7, modules - 7), `${c.name}: no fourth finder pattern`);
        t.diagnostic(`${c.name}: ${c.code.length} characters, QR version ${c.version} (${modules} modules)`);
    }
});

// ---- Two browsers joined by the codes alone ---------------------------------

// The probe page: a data channel made as the game makes it, the local
// description coded after candidates come (2 s at most), the peer's code
// decoded, and the channel's messages kept in order.
const probePage = `<!doctype html>
<meta charset="utf-8">
<title>codes probe</title>
<script type="module">
import { decodeCode, encodeAnswer, encodeOffer } from './net-codes.js';

function makeProbe() {
    let connection = null, channel = null, opened = null;
    const messages = [], waiting = [];
    const start = () => {
        connection = new RTCPeerConnection();
        channel = connection.createDataChannel('duel', { negotiated: true, id: 0 });
        opened = new Promise((resolve) => channel.addEventListener('open', () => resolve(), { once: true }));
        channel.addEventListener('message', (event) => {
            if (waiting.length > 0) waiting.shift()(event.data);
            else messages.push(event.data);
        });
    };
    const candidatesCome = () => new Promise((resolve) => {
        const timer = setTimeout(resolve, 2000);
        const check = () => {
            if (connection.iceGatheringState === 'complete') {
                clearTimeout(timer);
                resolve();
            }
        };
        connection.addEventListener('icegatheringstatechange', check);
        check();
    });
    return {
        // Without the camera's permission browsers give no loopback candidate.
        async camera() {
            const stream = await navigator.mediaDevices.getUserMedia({ video: true });
            for (const track of stream.getTracks()) track.stop();
        },
        async offer(extra) {
            start();
            await connection.setLocalDescription();
            await candidatesCome();
            return encodeOffer(connection.localDescription, extra);
        },
        async answer(text) {
            const offer = decodeCode(text, 'offer');
            start();
            await connection.setRemoteDescription({ type: 'offer', sdp: offer.sdp });
            await connection.setLocalDescription();
            await candidatesCome();
            return { code: encodeAnswer(connection.localDescription, null), extra: offer.extra };
        },
        async accept(text) {
            const answer = decodeCode(text, 'answer');
            await connection.setRemoteDescription({ type: 'answer', sdp: answer.sdp });
        },
        opened: () => opened,
        send: (text) => channel.send(text),
        nextMessage: () => (messages.length > 0 ? Promise.resolve(messages.shift())
            : new Promise((resolve) => waiting.push(resolve))),
        // The candidate lines the browser kept of a rebuilt offer.
        async remoteCandidates(text) {
            const probe = new RTCPeerConnection();
            probe.createDataChannel('duel', { negotiated: true, id: 0 });
            await probe.setRemoteDescription({ type: 'offer', sdp: decodeCode(text, 'offer').sdp });
            const lines = probe.remoteDescription.sdp.split('\\r\\n').filter((line) => line.startsWith('a=candidate:'));
            probe.close();
            return lines;
        },
        close: () => connection?.close(),
    };
}
window.probe = makeProbe();
</script>
`;

const launches = {
    chromium: () => h.launchChromium({ extraArgs: ['--allow-loopback-in-peer-connection',
        '--disable-features=WebRtcHideLocalIpsWithMdns', '--use-fake-device-for-media-stream'] }),
    // The harness's firefox has no loopback candidates nor plain host
    // addresses; these prefs give both, and the fake camera without asking.
    firefox: () => {
        h.requireLoopbackOnly();
        return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
            protocolTimeout: 120000, extraPrefsFirefox: {
                'media.peerconnection.ice.loopback': true, 'media.peerconnection.ice.obfuscate_host_addresses': false,
                'media.navigator.streams.fake': true, 'permissions.default.camera': 1,
            } });
    },
};

async function servedProbe() {
    const folder = h.scratchDir('codes-probe');
    fs.copyFileSync(path.join(h.repoRoot, 'web/net-codes.js'), path.join(folder, 'net-codes.js'));
    fs.writeFileSync(path.join(folder, 'index.html'), probePage);
    return h.serveSite(folder);
}

async function openProbe(browser, site) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(`probe page error: ${error.message}`));
    await page.goto(site.url);
    await page.waitForFunction(() => window.probe !== undefined);
    await page.evaluate(() => window.probe.camera());
    return page;
}

const pairings = [['chromium', 'chromium'], ['chromium', 'firefox'], ['firefox', 'chromium'], ['firefox', 'firefox']];

for (const [offerer, answerer] of pairings) {
    test(`${offerer} offers, ${answerer} answers: the codes alone open a data channel both ways`, async (t) => {
        const site = await servedProbe();
        const hostBrowser = await launches[offerer]();
        const guestBrowser = await launches[answerer]();
        try {
            const host = await openProbe(hostBrowser, site), guest = await openProbe(guestBrowser, site);
            const offerStart = Date.now();
            const offerCode = await host.evaluate((extra) => window.probe.offer(extra), { player: 'blue', delay: 3 });
            const offerMs = Date.now() - offerStart;
            // Pasted with the line breaks and spaces a chat window may add.
            const pasted = `  ${offerCode.slice(0, 50)}\n${offerCode.slice(50)}\n`;
            const answerStart = Date.now();
            const answered = await guest.evaluate((text) => window.probe.answer(text), pasted);
            const answerMs = Date.now() - answerStart;
            assert.deepEqual(answered.extra, { player: 'blue', delay: 3 });
            const connectStart = Date.now();
            await host.evaluate((text) => window.probe.accept(text), answered.code);
            await Promise.all([host.evaluate(() => window.probe.opened()), guest.evaluate(() => window.probe.opened())]);
            const connectMs = Date.now() - connectStart;
            await host.evaluate(() => window.probe.send('hello from the host'));
            assert.equal(await guest.evaluate(() => window.probe.nextMessage()), 'hello from the host');
            await guest.evaluate(() => window.probe.send('hello from the guest'));
            assert.equal(await host.evaluate(() => window.probe.nextMessage()), 'hello from the guest');
            t.diagnostic(`offer code ${offerCode.length} characters (${offerMs} ms to make), answer code `
                + `${answered.code.length} characters (${answerMs} ms), channel open ${connectMs} ms after the answer`);
            await host.evaluate(() => window.probe.close());
            await guest.evaluate(() => window.probe.close());
        } finally {
            await hostBrowser.close();
            await guestBrowser.close();
            site.close();
        }
    });
}

test('chromium and firefox take rebuilt srflx, relay and IPv6 candidates', async () => {
    const site = await servedProbe();
    const code = encodeOffer(chromiumOfferBehindNat, { player: 'red', delay: 0 });
    for (const name of ['chromium', 'firefox']) {
        const browser = await launches[name]();
        try {
            const page = await openProbe(browser, site);
            const lines = await page.evaluate((text) => window.probe.remoteCandidates(text), code);
            const kept = lines.map((line) => {
                const [, address, port, type] = line.match(/ (\S+) (\d+) typ (\w+)/);
                return `${type} ${address} ${port}`;
            });
            assert.deepEqual(kept,
                ['host 127.0.0.1 54203', 'srflx 2001:db8::1:0:0:1 3478', 'srflx 203.0.113.7 61234', 'relay 127.0.0.1 51070'],
                name);
        } finally {
            await browser.close();
        }
    }
    site.close();
});
