// The fake camera's picture: a red and a blue wedge facing each other and
// bobbing out of step, so both players aim, fire and now and then hit; for
// half of every 40 frames a second red blob (a block long enough to aim with)
// and a small blue speck the blob search leaves out.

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
            const i = 3 * (py * width + px);
            rgb[i] = colour[0];
            rgb[i + 1] = colour[1];
            rgb[i + 2] = colour[2];
        }
    }
}
