// The fake camera's picture: a red and a blue wedge facing each other and
// bobbing out of step, so both players aim, fire and now and then hit; for
// half of every 40 frames a second red blob (a block long enough to aim with)
// and a small blue speck the blob search leaves out. The frame's number is
// written along the bottom in grey blocks the colour rules ignore, so a test
// can tell which file frame the page processed.

// The background is a fine checkerboard of two greys, one camera pixel per
// square, so a frame resampled from the wrong rows or columns differs almost
// everywhere, not just along the edges.
const backgrounds = [[96, 96, 96], [112, 112, 112]];
const red = [230, 20, 0];
const blue = [0, 40, 200];

// Inside a wedge whose tip is at (tipX, tipY), pointing along `heading`,
// `length` long and `halfWidth` wide at its back.
function inWedge(x, y, tipX, tipY, heading, length, halfWidth) {
    const dx = x - tipX, dy = y - tipY;
    const behind = -(dx * Math.cos(heading) + dy * Math.sin(heading));
    const across = -dx * Math.sin(heading) + dy * Math.cos(heading);
    return behind >= 0 && behind <= length && Math.abs(across) <= behind * halfWidth / length;
}

// The frame number's blocks: bit b (lowest first) is a frameCodeSize square at
// x = frameCodeLeft + b * frameCodePitch, y = frameCodeTop, in camera pixels.
const frameCodeBits = 10;
const frameCodeLeft = 8;
const frameCodePitch = 12;
const frameCodeSize = 8;
const frameCodeTop = 228;
const codeOne = [200, 200, 200];
const codeZero = [40, 40, 40];

// Where the frame number's bits are read in a processed 320x240 RGB frame:
// the byte index of the red value in the middle of each block, lowest bit
// first.
export function frameCodeSamples() {
    const samples = [];
    for (let bit = 0; bit < frameCodeBits; ++bit) {
        const x = frameCodeLeft + bit * frameCodePitch + frameCodeSize / 2;
        const y = frameCodeTop + frameCodeSize / 2;
        samples.push(3 * (y * 320 + x));
    }
    return samples;
}

// The frame number from the values at frameCodeSamples().
export function decodeFrameCode(values) {
    return values.reduce((k, value, bit) => (value > 120 ? k | (1 << bit) : k), 0);
}

// Frame k at width x height (any multiple of 320x240), RGB into `rgb`.
export function paintDuel(k, rgb, width, height) {
    const scale = width / 320;
    const redTipY = 120 + 55 * Math.sin(k / 9);
    const blueTipY = 120 + 55 * Math.sin(k / 13 + 1);
    const redHeading = 0.25 * Math.sin(k / 7);
    const blueHeading = Math.PI + 0.25 * Math.sin(k / 11);
    const extras = k % 40 < 20;
    for (let py = 0; py < height; ++py) {
        const y = (py + 0.5) / scale;
        for (let px = 0; px < width; ++px) {
            const x = (px + 0.5) / scale;
            let colour = backgrounds[(px + py) % 2];
            if (inWedge(x, y, 140, redTipY, redHeading, 100, 40)) colour = red;
            else if (inWedge(x, y, 185, blueTipY, blueHeading, 100, 40)) colour = blue;
            else if (extras && x >= 6 && x < 76 && y >= 8 && y < 68) colour = red;
            else if (extras && x >= 300 && x < 304 && y >= 220 && y < 224) colour = blue;
            else if (y >= frameCodeTop && y < frameCodeTop + frameCodeSize && x >= frameCodeLeft &&
                     x < frameCodeLeft + frameCodeBits * frameCodePitch && (x - frameCodeLeft) % frameCodePitch < frameCodeSize) {
                const bit = Math.floor((x - frameCodeLeft) / frameCodePitch);
                colour = (k >> bit) & 1 ? codeOne : codeZero;
            }
            const i = 3 * (py * width + px);
            rgb[i] = colour[0];
            rgb[i + 1] = colour[1];
            rgb[i + 2] = colour[2];
        }
    }
}
