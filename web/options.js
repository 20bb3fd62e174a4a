// The page's URL options, read and checked as the replay tool checks its
// command line: ?demo, frames=N, offsets=R0,...,R5:B0,...,B5, and for tests
// record and lines. The offsets' own rule lives in the game (checked when
// they are applied).

// A whole number of at least 1 and at most 10^9, digits only, as the replay
// tool's --frames takes it.
function parseFrames(text) {
    if (!/^[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= 1 && value <= 1000000000 ? value : null;
}

// { demo, frames (or -1 for no limit), offsets (text or null), record (keep
//   every processed frame), lines (keep every JSON and console line),
//   problem (null or the message refusing the options) }.
export function readOptions(search) {
    const params = new URLSearchParams(search);
    const options = { demo: params.has('demo'), frames: -1, offsets: null, record: params.has('record'),
        lines: params.has('lines'), problem: null };
    if (params.has('frames')) {
        const frames = parseFrames(params.get('frames'));
        if (frames === null) {
            options.problem = 'frames needs a whole number of at least 1';
            return options;
        }
        options.frames = frames;
    }
    if (params.has('offsets')) options.offsets = params.get('offsets');
    return options;
}
