// The page's URL options, read and checked as the replay tool checks its
// command line: ?demo, frames=N, offsets=R0,...,R5:B0,...,B5, and for tests
// record and lines. An option given twice counts with its last value, as on
// the replay tool's command line. The offsets' own rule lives in the game
// (checked when they are applied).

// A whole number of at least 1 and at most 10^9, digits only, as the replay
// tool's --frames takes it.
function parseFrames(text) {
    if (!/^[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= 1 && value <= 1000000000 ? value : null;
}

// { demo, frames (or -1 for no limit), offsets (every value given, in order:
//   the game applies each, so a bad one is refused and the last counts, as
//   the replay tool treats --offsets given twice), record (keep
//   every processed frame), lines (keep every JSON and console line),
//   problem (null or the message refusing the options) }.
export function readOptions(search) {
    const params = new URLSearchParams(search);
    const options = { demo: params.has('demo'), frames: -1, offsets: [], record: params.has('record'),
        lines: params.has('lines'), problem: null };
    // demo is a switch, as --demo is: a value for it is refused, not read.
    const demoValue = params.getAll('demo').find((value) => value !== '');
    if (demoValue !== undefined) {
        options.problem = `demo takes no value; drop '=${demoValue}'`;
        return options;
    }
    // Every value is checked, as the replay tool checks each one it reads.
    for (const text of params.getAll('frames')) {
        const frames = parseFrames(text);
        if (frames === null) {
            options.problem = 'frames needs a whole number of at least 1';
            return options;
        }
        options.frames = frames;
    }
    options.offsets = params.getAll('offsets');
    return options;
}

// The same options without demo: the page on the camera.
export function cameraSearch(search) {
    const params = new URLSearchParams(search);
    params.delete('demo');
    const text = params.toString();
    return text === '' ? '' : `?${text}`;
}
