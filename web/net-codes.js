// Short connection codes for two pages that meet without a server: the host's
// offer and the guest's answer, each cut down to what a data channel needs
// (ICE user fragment and password, the DTLS sha-256 fingerprint and setup role,
// the UDP candidates) plus the game's small settings, as a line of text to
// paste or show as a QR code. The page rebuilds a session description from a
// code in a form chromium and firefox both accept.
//
// Relies on: the data channel being made with { negotiated: true, id: 0 }, so
// both descriptions hold one application section (mid 0, sctp-port 5000) and
// nothing else; atob/btoa (browsers, node 16+). Pure functions, no DOM.
// Limits: UDP candidates only (host, srflx, relay; IPv4 and IPv6 literals, at
// most 8, the sender's highest priorities first); mDNS (.local) and TCP
// candidates are left out, so a description with only those has no code.
//
// Use: the host makes the channel, setLocalDescription(), waits for
// candidates (gathering complete or 2 s) and shows encodeOffer(localDescription,
// settings); the guest does setRemoteDescription({ type: 'offer', sdp:
// decodeCode(text, 'offer').sdp }), makes its answer the same way and shows
// encodeAnswer(localDescription); the host sets decodeCode(text, 'answer').sdp
// as its remote answer.
//
// Code text: 'O' (offer) or 'A' (answer), then the bytes below in base64url
// without padding. Whitespace anywhere in a pasted code is ignored.
//   version         1 byte, CODE_FORMAT
//   flags           1 byte: bits 0-1 DTLS setup (0 actpass, 1 active,
//                   2 passive), bit 2 game settings present, bit 3 player
//                   blue (else red), bits 4-7 input delay 0..10
//   ICE ufrag, pwd  each a length byte (bits 0-6 the length in characters,
//                   bit 7 set when packed as lowercase hex, 4 bits a
//                   character, else 6 bits a character from the 64 ICE
//                   characters) and the packed bits, zero-filled to a byte
//   fingerprint     32 bytes, the sha-256 DTLS certificate fingerprint
//   candidates      a count byte (1..8), then per candidate a kind byte
//                   (bits 0-1 type: 0 host, 1 srflx, 2 relay; bit 2 IPv6),
//                   the address (4 or 16 bytes) and the port (2 bytes, big
//                   endian): 7 bytes for IPv4, 19 for IPv6
//   check           2 bytes: the low 16 bits of the CRC-32 of all bytes
//                   before it, so a mistyped or cut code is named as such
//                   instead of failing later as a connection that never comes
// A rebuilt candidate gets foundation = its position, component 1, and the
// ICE priority of its type (host 126, srflx 100, relay 0) with local
// preference 65535 - position, which keeps the sender's order; srflx and
// relay ones carry raddr 0.0.0.0 (or ::) rport 0, as browsers write them when
// they hide the base address. The receiver only needs them to send checks.

export const CODE_FORMAT = 1;

const KIND_LETTERS = { offer: 'O', answer: 'A' };
const SETUP_ROLES = ['actpass', 'active', 'passive'];
const CANDIDATE_TYPES = ['host', 'srflx', 'relay'];
const TYPE_PREFERENCES = { host: 126, srflx: 100, relay: 0 };
const PLAYERS = ['red', 'blue'];
const MAX_DELAY = 10;
const MAX_CANDIDATES = 8;
// RFC 8839 bounds the ufrag at 4..256 and the pwd at 22..256 characters;
// browsers write 4-8 and 22-32, and a code keeps them short.
const UFRAG_LENGTHS = [4, 32];
const PWD_LENGTHS = [22, 64];
const FINGERPRINT_BYTES = 32;
// Longer pasted text is refused before any decoding (the longest valid code
// is under 400 characters).
const MAX_CODE_CHARACTERS = 512;
const ICE_CHARACTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const HEX_CHARACTERS = '0123456789abcdef';

// The offer code of a local description (an RTCSessionDescription, or its
// SDP text) and the game's settings { player: 'red'|'blue', delay: 0..10 }.
export function encodeOffer(description, extra) {
    return encodeCode('offer', description, extra);
}

// The answer code of a local description; `extra` may be null.
export function encodeAnswer(description, extra = null) {
    return encodeCode('answer', description, extra);
}

// { kind: 'offer'|'answer', sdp, extra } of a pasted code, `extra` being
// { player, delay } or null; throws an Error saying what is wrong with the
// code otherwise. With `expected` ('offer' or 'answer') a code of the other
// kind is refused with a message telling the player which one to paste.
export function decodeCode(text, expected = null) {
    if (typeof text !== 'string') throw new Error('a code is text');
    if (text.length > MAX_CODE_CHARACTERS * 4) throw new Error('this is far too long to be a code');
    const code = text.replace(/\s+/g, '');
    if (code === '') throw new Error('the code is empty');
    if (code.length > MAX_CODE_CHARACTERS) throw new Error(`the code is too long (${code.length} characters)`);
    const kind = Object.keys(KIND_LETTERS).find((name) => KIND_LETTERS[name] === code[0]);
    if (kind === undefined) {
        throw new Error(`a code starts with O (offer) or A (answer), this one with '${code[0]}'`);
    }
    if (expected !== null && kind !== expected) {
        throw new Error(`this is an ${kind} code; paste the ${expected} code`);
    }
    const bytes = fromBase64Url(code.slice(1));
    const fields = readFields(bytes, kind);
    return { kind, sdp: buildSdp(fields), extra: fields.extra };
}

function encodeCode(kind, description, extra) {
    const sdp = typeof description === 'string' ? description : description?.sdp;
    if (typeof sdp !== 'string') throw new Error('an SDP text or a session description is needed');
    if (typeof description === 'object' && description.type !== undefined && description.type !== kind) {
        throw new Error(`this description is an ${description.type}, not an ${kind}`);
    }
    const fields = parseSdp(sdp, kind);
    const bytes = [CODE_FORMAT, flagsByte(fields.setup, extra)];
    packIceText(bytes, fields.ufrag);
    packIceText(bytes, fields.pwd);
    bytes.push(...fields.fingerprint);
    bytes.push(fields.candidates.length);
    for (const candidate of fields.candidates) {
        bytes.push(CANDIDATE_TYPES.indexOf(candidate.type) | (candidate.address.length === 16 ? 4 : 0));
        bytes.push(...candidate.address, candidate.port >> 8, candidate.port & 0xff);
    }
    const check = crc32(bytes) & 0xffff;
    bytes.push(check >> 8, check & 0xff);
    return KIND_LETTERS[kind] + toBase64Url(bytes);
}

function flagsByte(setup, extra) {
    let flags = SETUP_ROLES.indexOf(setup);
    if (extra === null || extra === undefined) return flags;
    if (!PLAYERS.includes(extra.player)) throw new Error(`player ${extra.player} is not red or blue`);
    if (!Number.isInteger(extra.delay) || extra.delay < 0 || extra.delay > MAX_DELAY) {
        throw new Error(`input delay ${extra.delay} is not a whole number of 0..${MAX_DELAY}`);
    }
    flags |= 4 | (extra.player === 'blue' ? 8 : 0) | (extra.delay << 4);
    return flags;
}

// ---- Reading a browser's SDP -----------------------------------------------

// What a code keeps of a local description; throws if the description has a
// shape the rebuilt one would not match (other sections, another mid or SCTP
// port, no sha-256 fingerprint, no usable candidate).
function parseSdp(sdp, kind) {
    const lines = sdp.split(/\r?\n/).filter((line) => line !== '');
    const sections = lines.filter((line) => line.startsWith('m='));
    if (sections.length !== 1 || !/^m=application \d+ UDP\/DTLS\/SCTP webrtc-datachannel$/.test(sections[0])) {
        throw new Error('the description must hold exactly one data channel section (m=application ... '
            + 'UDP/DTLS/SCTP webrtc-datachannel)');
    }
    // Session-level attributes apply to the one section too (firefox writes
    // the fingerprint there).
    const attribute = (name) => {
        const line = lines.find((l) => l.startsWith(`a=${name}:`));
        return line === undefined ? null : line.slice(name.length + 3).trim();
    };
    if (attribute('mid') !== '0') throw new Error('the data channel section must have mid 0');
    if (attribute('sctp-port') !== '5000') throw new Error('the data channel section must use sctp-port 5000');
    const ufrag = checkedIceText(attribute('ice-ufrag'), 'ICE ufrag', UFRAG_LENGTHS);
    const pwd = checkedIceText(attribute('ice-pwd'), 'ICE pwd', PWD_LENGTHS);
    const setup = attribute('setup');
    if (!SETUP_ROLES.includes(setup)) throw new Error(`DTLS setup ${setup} is not actpass, active or passive`);
    if (kind === 'answer' && setup === 'actpass') throw new Error('an answer\'s DTLS setup must be active or passive');
    const fingerprintLine = lines.find((l) => /^a=fingerprint:sha-256 /i.test(l));
    if (fingerprintLine === undefined) throw new Error('the description has no sha-256 fingerprint');
    const fingerprint = parseFingerprint(fingerprintLine.slice('a=fingerprint:sha-256 '.length).trim());
    const candidates = [];
    for (const line of lines.filter((l) => l.startsWith('a=candidate:'))) {
        const candidate = parseCandidate(line.slice('a=candidate:'.length));
        if (candidate === null) continue;
        const same = candidates.some((c) => c.type === candidate.type && c.port === candidate.port
            && c.address.join() === candidate.address.join());
        if (!same) candidates.push(candidate);
    }
    if (candidates.length === 0) {
        throw new Error('the description has no UDP candidate with an IPv4 or IPv6 address (wait for ICE '
            + 'candidates before making a code)');
    }
    // Highest priority first (a stable sort keeps equal ones in SDP order).
    candidates.sort((a, b) => b.priority - a.priority);
    return { ufrag, pwd, setup, fingerprint, candidates: candidates.slice(0, MAX_CANDIDATES) };
}

function checkedIceText(text, name, [shortest, longest]) {
    if (text === null) throw new Error(`the description has no ${name}`);
    if (text.length < shortest || text.length > longest) {
        throw new Error(`${name} has ${text.length} characters, not ${shortest}..${longest}`);
    }
    for (const character of text) {
        if (!ICE_CHARACTERS.includes(character)) {
            throw new Error(`${name} has a character outside ICE's: '${character}'`);
        }
    }
    return text;
}

function parseFingerprint(text) {
    const parts = text.split(':');
    if (parts.length !== FINGERPRINT_BYTES || !parts.every((p) => /^[0-9A-Fa-f]{2}$/.test(p))) {
        throw new Error('the sha-256 fingerprint is not 32 hexadecimal bytes');
    }
    return parts.map((p) => parseInt(p, 16));
}

// { type, address: bytes, port, priority } of a UDP candidate with an IP
// literal, or null for one a code leaves out.
function parseCandidate(text) {
    const fields = text.trim().split(/\s+/);
    if (fields.length < 8 || fields[6] !== 'typ') return null;
    const [, component, transport, priorityText, addressText, portText, , type] = fields;
    if (component !== '1' || transport.toLowerCase() !== 'udp' || !CANDIDATE_TYPES.includes(type)) return null;
    const address = parseIpv4(addressText) ?? parseIpv6(addressText);
    const port = /^[0-9]{1,5}$/.test(portText) ? Number(portText) : 0;
    if (address === null || port < 1 || port > 65535) return null;
    return { type, address, port, priority: Number(priorityText) || 0 };
}

function parseIpv4(text) {
    const parts = text.split('.');
    if (parts.length !== 4 || !parts.every((p) => /^[0-9]{1,3}$/.test(p) && Number(p) <= 255)) return null;
    return parts.map(Number);
}

// Sixteen bytes of an IPv6 literal (with or without ::), or null; dotted
// IPv4 tails and zone names are not taken.
function parseIpv6(text) {
    const halves = text.split('::');
    if (halves.length > 2) return null;
    const groups = (half) => (half === '' ? [] : half.split(':'));
    const head = groups(halves[0]), tail = halves.length === 2 ? groups(halves[1]) : [];
    const missing = 8 - head.length - tail.length;
    if ((halves.length === 1 && missing !== 0) || (halves.length === 2 && missing < 1)) return null;
    const all = [...head, ...Array(halves.length === 2 ? missing : 0).fill('0'), ...tail];
    if (!all.every((g) => /^[0-9A-Fa-f]{1,4}$/.test(g))) return null;
    return all.flatMap((g) => [parseInt(g, 16) >> 8, parseInt(g, 16) & 0xff]);
}

// ---- Packing ---------------------------------------------------------------

// ICE text as a length byte and 4 bits a character when it is all lowercase
// hex (firefox), else 6 bits a character (ICE has exactly 64 characters).
function packIceText(bytes, text) {
    const hex = [...text].every((c) => HEX_CHARACTERS.includes(c));
    const alphabet = hex ? HEX_CHARACTERS : ICE_CHARACTERS;
    const bitsPerCharacter = hex ? 4 : 6;
    bytes.push(text.length | (hex ? 0x80 : 0));
    let accumulator = 0, bits = 0;
    for (const character of text) {
        accumulator = (accumulator << bitsPerCharacter) | alphabet.indexOf(character);
        bits += bitsPerCharacter;
        while (bits >= 8) {
            bits -= 8;
            bytes.push((accumulator >> bits) & 0xff);
        }
        accumulator &= (1 << bits) - 1;
    }
    if (bits > 0) bytes.push((accumulator << (8 - bits)) & 0xff);
}

// Reads a code's bytes in order; every read checks there is enough left.
class ByteReader {
    constructor(bytes) {
        this.bytes = bytes;
        this.offset = 0;
    }

    take(count, what) {
        if (this.offset + count > this.bytes.length) throw new Error(`the code is cut short (it ends in the ${what})`);
        const part = this.bytes.slice(this.offset, this.offset + count);
        this.offset += count;
        return part;
    }

    byte(what) {
        return this.take(1, what)[0];
    }
}

function unpackIceText(reader, name, [shortest, longest]) {
    const lengthByte = reader.byte(name);
    const length = lengthByte & 0x7f, hex = (lengthByte & 0x80) !== 0;
    if (length < shortest || length > longest) {
        throw new Error(`the code's ${name} has ${length} characters, not ${shortest}..${longest}`);
    }
    const alphabet = hex ? HEX_CHARACTERS : ICE_CHARACTERS;
    const bitsPerCharacter = hex ? 4 : 6;
    const packed = reader.take(Math.ceil((length * bitsPerCharacter) / 8), name);
    let text = '', accumulator = 0, bits = 0;
    for (const byte of packed) {
        accumulator = (accumulator << 8) | byte;
        bits += 8;
        while (bits >= bitsPerCharacter && text.length < length) {
            bits -= bitsPerCharacter;
            text += alphabet[(accumulator >> bits) & ((1 << bitsPerCharacter) - 1)];
        }
        accumulator &= (1 << bits) - 1;
    }
    if (accumulator !== 0) throw new Error(`the code's ${name} has stray bits after its last character`);
    return text;
}

function readFields(bytes, kind) {
    if (bytes.length < 3) throw new Error('the code is cut short');
    if (bytes[0] !== CODE_FORMAT) {
        throw new Error(`the code is of format ${bytes[0]}, made by another version of the game `
            + `(this page reads format ${CODE_FORMAT})`);
    }
    const check = (bytes[bytes.length - 2] << 8) | bytes[bytes.length - 1];
    if ((crc32(bytes.slice(0, -2)) & 0xffff) !== check) {
        throw new Error('the code is damaged or incomplete (its check does not match): copy it again whole');
    }
    const reader = new ByteReader(bytes.slice(0, -2));
    reader.byte('version');
    const flags = reader.byte('flags');
    const setup = SETUP_ROLES[flags & 3];
    if (setup === undefined) throw new Error('the code\'s DTLS setup role is unknown');
    if (kind === 'answer' && setup === 'actpass') {
        throw new Error('an answer code\'s DTLS setup must be active or passive');
    }
    let extra = null;
    if ((flags & 4) !== 0) {
        const delay = flags >> 4;
        if (delay > MAX_DELAY) throw new Error(`the code's input delay ${delay} is over ${MAX_DELAY}`);
        extra = { player: (flags & 8) !== 0 ? 'blue' : 'red', delay };
    } else if ((flags & 0xf8) !== 0) {
        throw new Error('the code has game settings bits without its settings flag');
    }
    const ufrag = unpackIceText(reader, 'ICE ufrag', UFRAG_LENGTHS);
    const pwd = unpackIceText(reader, 'ICE pwd', PWD_LENGTHS);
    const fingerprint = reader.take(FINGERPRINT_BYTES, 'fingerprint');
    const count = reader.byte('candidate count');
    if (count < 1 || count > MAX_CANDIDATES) {
        throw new Error(`the code has ${count} candidates, not 1..${MAX_CANDIDATES}`);
    }
    const candidates = [];
    for (let i = 0; i < count; ++i) {
        const kindByte = reader.byte('candidates');
        const type = CANDIDATE_TYPES[kindByte & 3];
        if (type === undefined || (kindByte & 0xf8) !== 0) {
            throw new Error(`the code's candidate ${i + 1} has an unknown kind (${kindByte})`);
        }
        const address = reader.take((kindByte & 4) !== 0 ? 16 : 4, 'candidates');
        const portBytes = reader.take(2, 'candidates');
        const port = (portBytes[0] << 8) | portBytes[1];
        if (port === 0) throw new Error(`the code's candidate ${i + 1} has port 0`);
        candidates.push({ type, address, port });
    }
    if (reader.offset !== reader.bytes.length) {
        throw new Error(`the code has ${reader.bytes.length - reader.offset} bytes after its last candidate`);
    }
    return { setup, ufrag, pwd, fingerprint, candidates, extra };
}

// ---- Rebuilding an SDP -----------------------------------------------------

function buildSdp({ setup, ufrag, pwd, fingerprint, candidates }) {
    const hexPair = (byte) => byte.toString(16).toUpperCase().padStart(2, '0');
    const lines = [
        'v=0',
        'o=- 1 1 IN IP4 0.0.0.0',
        's=-',
        't=0 0',
        'a=group:BUNDLE 0',
        'm=application 9 UDP/DTLS/SCTP webrtc-datachannel',
        'c=IN IP4 0.0.0.0',
        `a=ice-ufrag:${ufrag}`,
        `a=ice-pwd:${pwd}`,
        `a=fingerprint:sha-256 ${fingerprint.map(hexPair).join(':')}`,
        `a=setup:${setup}`,
        'a=mid:0',
        'a=sctp-port:5000',
        'a=max-message-size:262144',
    ];
    candidates.forEach((candidate, i) => {
        const priority = 2 ** 24 * TYPE_PREFERENCES[candidate.type] + 2 ** 8 * (65535 - i) + 255;
        const ipv6 = candidate.address.length === 16;
        const address = ipv6 ? formatIpv6(candidate.address) : candidate.address.join('.');
        const related = candidate.type === 'host' ? '' : ` raddr ${ipv6 ? '::' : '0.0.0.0'} rport 0`;
        const line = `a=candidate:${i + 1} 1 udp ${priority} ${address} ${candidate.port} typ ${candidate.type}`;
        lines.push(line + related);
    });
    return `${lines.join('\r\n')}\r\n`;
}

// An IPv6 address's short form (RFC 5952: the longest run of two or more
// zero groups as ::).
function formatIpv6(bytes) {
    const groups = [];
    for (let i = 0; i < 16; i += 2) groups.push((bytes[i] << 8) | bytes[i + 1]);
    let bestStart = -1, bestLength = 1;
    for (let start = 0; start < 8; ++start) {
        let length = 0;
        while (start + length < 8 && groups[start + length] === 0) ++length;
        if (length > bestLength) {
            bestStart = start;
            bestLength = length;
        }
    }
    const hex = (list) => list.map((g) => g.toString(16)).join(':');
    if (bestStart < 0) return hex(groups);
    return `${hex(groups.slice(0, bestStart))}::${hex(groups.slice(bestStart + bestLength))}`;
}

// ---- Text ------------------------------------------------------------------

function toBase64Url(bytes) {
    return btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
    const bad = text.search(/[^A-Za-z0-9_-]/);
    if (bad >= 0) {
        throw new Error(`the code has a character no code has: '${text[bad]}' (character ${bad + 2})`);
    }
    if (text.length % 4 === 1) throw new Error('the code is cut short or has a character too many');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Array.from(binary, (c) => c.charCodeAt(0));
    // A last character with stray low bits decodes to the same bytes; only
    // the one spelling a code is written in is taken.
    if (toBase64Url(bytes) !== text) throw new Error('the code\'s last character is wrong');
    return bytes;
}

// CRC-32 (the polynomial of zlib and PNG), bit by bit: codes are short.
function crc32(bytes) {
    let crc = 0xffffffff;
    for (const byte of bytes) {
        crc ^= byte;
        for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
    return (crc ^ 0xffffffff) >>> 0;
}
