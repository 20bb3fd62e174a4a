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
//   problem (null or the message refusing the options) }.
export function readOptions(search) {
    const params = new URLSearchParams(search);
    const options = { demo: params.has('demo'), frames: -1, offsets: [], record: params.has('record'),
        lines: params.has('lines'), match: 0, problem: null };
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
    return options;
}

// The same options with a match to `hitsToWin` (0: none).
export function matchSearch(search, hitsToWin) {
    const params = new URLSearchParams(search);
    params.delete('match');
    if (hitsToWin > 0) params.set('match', String(hitsToWin));
    const text = params.toString().replace(/=(&|$)/g, '$1');
    return text === '' ? '' : `?${text}`;
}

// The same options without demo: the page on the camera.
export function cameraSearch(search) {
    const params = new URLSearchParams(search);
    params.delete('demo');
    const text = params.toString();
    return text === '' ? '' : `?${text}`;
}
