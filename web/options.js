// The page's URL options, read and checked as the replay tool checks its
// command line: ?demo, frames=N, offsets=R0,...,R5:B0,...,B5, match=N, and
// for tests record and lines. An option given twice counts with its last value, as on
// the replay tool's command line. The offsets' own rule lives in the game
// (checked when they are applied).

// A whole number of at least 1 and at most 10^9, digits only, as the replay
// tool's --frames and --match take it.
function parseCount(text) {
    if (!/^[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= 1 && value <= 1000000000 ? value : null;
}

// { demo, frames (or -1 for no limit), offsets (every value given, in order:
//   the game applies each, so a bad one is refused and the last counts, as
//   the replay tool treats --offsets given twice), record (keep
//   every processed frame), lines (keep every JSON and console line),
//   match (hits to win a match, or 0 for none),
//   host (a duel with another page, through a room of the relay), join (the
//   room code to join, or null), player ('red' or 'blue', the host's),
//   delay (the input delay in ticks), ice (the connection's ICE
//   configuration, { iceServers, iceTransportPolicy }, or null for the
//   site's ice-servers.json),
//   problem (null or the message refusing the options) }.
export function readOptions(search) {
    const params = new URLSearchParams(search);
    const options = { demo: params.has('demo'), frames: -1, offsets: [], record: params.has('record'),
        lines: params.has('lines'), match: 0, host: params.has('host'), join: null, player: 'red', delay: 3, ice: null,
        problem: null };
    // demo is a switch, as --demo is: a value for it is refused, not read.
    const demoValue = params.getAll('demo').find((value) => value !== '');
    if (demoValue !== undefined) {
        options.problem = `demo takes no value; drop '=${demoValue}'`;
        return options;
    }
    // Every value is checked, as the replay tool checks each one it reads.
    for (const text of params.getAll('frames')) {
        const frames = parseCount(text);
        if (frames === null) {
            options.problem = 'frames needs a whole number of at least 1';
            return options;
        }
        options.frames = frames;
    }
    for (const text of params.getAll('match')) {
        const hitsToWin = parseCount(text);
        if (hitsToWin === null) {
            options.problem = 'match needs a whole number of at least 1';
            return options;
        }
        options.match = hitsToWin;
    }
    options.offsets = params.getAll('offsets');
    options.problem = readDuelOptions(params, options);
    return options;
}

// Why an ICE configuration cannot be used, or null: a list of ICE servers
// (each with urls), or { iceServers: that list, iceTransportPolicy: 'all' or
// 'relay' } where the connection must go through a TURN server.
export function iceConfigProblem(config) {
    const isServer = (s) => s !== null && typeof s === 'object' &&
        (typeof s.urls === 'string' || (Array.isArray(s.urls) && s.urls.every((u) => typeof u === 'string')));
    const list = Array.isArray(config) ? config : config !== null && typeof config === 'object' ? config.iceServers : null;
    if (!Array.isArray(list) || !list.every(isServer)) return 'ice needs a JSON list of ICE servers, each with urls';
    if (!Array.isArray(config) && ![undefined, 'all', 'relay'].includes(config.iceTransportPolicy)) {
        return "ice's iceTransportPolicy is all or relay";
    }
    return null;
}

// The options of a duel with another page; null, or the message refusing them.
function readDuelOptions(params, options) {
    const last = (name) => params.getAll(name).pop();
    const join = last('join');
    if (join !== undefined) {
        if (!/^[0-9A-Za-z]{6}$/.test(join)) return 'join needs the six-character room code';
        options.join = join.toUpperCase();
    }
    if (options.host && options.join !== null) return 'host and join cannot both be given';
    const player = last('player');
    if (player !== undefined) {
        if (player !== 'red' && player !== 'blue') return 'player needs red or blue';
        options.player = player;
    }
    const delay = last('delay');
    if (delay !== undefined) {
        if (!/^[0-9]{1,2}$/.test(delay) || Number(delay) > 10) return 'delay needs a whole number of ticks from 0 to 10';
        options.delay = Number(delay);
    }
    const ice = last('ice');
    if (ice !== undefined) {
        let list;
        try {
            list = JSON.parse(ice);
        } catch {
            return 'ice needs a JSON list of ICE servers';
        }
        const problem = iceConfigProblem(list);
        if (problem !== null) return problem;
        options.ice = Array.isArray(list) ? { iceServers: list } : list;
    }
    if (options.demo && (options.host || options.join !== null)) return 'a duel with another page needs the camera, not the demo';
    return null;
}

// Options as a URL's search text, switches without '=': '?demo&match=3'.
function searchText(params) {
    const text = params.toString().replace(/=(&|$)/g, '$1');
    return text === '' ? '' : `?${text}`;
}

// The same options with a match to `hitsToWin` (0: none).
export function matchSearch(search, hitsToWin) {
    const params = new URLSearchParams(search);
    params.delete('match');
    if (hitsToWin > 0) params.set('match', String(hitsToWin));
    return searchText(params);
}

// The same options with a duel's and nothing else of them: `duel` is
// { host, join, player }.
export function duelSearch(search, duel) {
    const params = new URLSearchParams(search);
    for (const name of ['host', 'join', 'player', 'demo']) params.delete(name);
    if (duel.host) params.set('host', '');
    if (duel.join) params.set('join', duel.join);
    if (duel.player && duel.player !== 'red') params.set('player', duel.player);
    return searchText(params);
}

// The same options without demo: the page on the camera.
export function cameraSearch(search) {
    const params = new URLSearchParams(search);
    params.delete('demo');
    const text = params.toString();
    return text === '' ? '' : `?${text}`;
}
