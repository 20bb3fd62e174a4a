// Draws the game's scene, as the wasm core lists it in one flat array of
// floats (see camduel_scene in WebGame.cpp), on a 1024x768 2D canvas: the
// camera area magnified, filled outlines under the even-odd rule, lines, then
// the window's rectangles and texts in window pixels.

export const logicalWidth = 1024;
export const logicalHeight = 768;
// The panel's 8x13 font: the tops of the glyphs sit 10 pixels above the
// baseline, and a line's y is the top of its glyphs.
const textAscent = 10;
export const textFont = '13px monospace';
// The calibration panel's layout, in window pixels.
const panelMargin = 5;
const panelLineHeight = 15;
const extraLinesFirstRow = 6;

function cssColour(colour) {
    return `#${(colour >>> 0).toString(16).padStart(6, '0')}`;
}

export class SceneDrawer {
    constructor(canvas, wasm, game) {
        this.canvas = canvas;
        this.context = canvas.getContext('2d');
        this.wasm = wasm;
        this.game = game;
        // The camera picture at its own size, magnified by drawImage.
        this.picture = document.createElement('canvas');
        this.pictureVersion = -1;
        this.lastTexts = [];  // the text lines drawn last, the page's own included
    }

    // Draws the scene now; extraLines are the page's own panel lines, drawn
    // right-aligned from the panel's seventh row (the camera line, which
    // leaves the right half free) when the panel shows.
    draw(extraLines) {
        const wasm = this.wasm;
        const start = wasm._camduel_scene(this.game) >> 2;
        const length = wasm._camduel_scene_length(this.game);
        const f = wasm.HEAPF32.subarray(start, start + length);
        const ctx = this.context;
        let at = 0;
        const next = () => f[at++];

        const background = next();
        const magnify = next();
        const pictureWidth = next(), pictureHeight = next(), pictureVersion = next();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = cssColour(background);
        ctx.fillRect(0, 0, logicalWidth, logicalHeight);
        this.canvas.dataset.background = cssColour(background);

        ctx.setTransform(magnify, 0, 0, magnify, 0, 0);
        if (pictureWidth > 0) this.drawPicture(pictureWidth, pictureHeight, pictureVersion);
        for (let n = next(); n > 0; --n) {
            const x = next(), y = next(), w = next(), h = next();
            ctx.fillStyle = cssColour(next());
            ctx.fillRect(x, y, w, h);
        }
        for (let n = next(); n > 0; --n) {
            const colour = cssColour(next()), filled = next() !== 0, lineWidth = next(), count = next();
            ctx.beginPath();
            for (let i = 0; i < count; ++i) {
                const x = next(), y = next();
                if (i === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
            }
            ctx.closePath();
            if (filled) {
                ctx.fillStyle = colour;
                ctx.fill('evenodd');
            } else {
                ctx.strokeStyle = colour;
                ctx.lineWidth = lineWidth / magnify;  // given in window pixels
                ctx.stroke();
            }
        }
        for (let n = next(); n > 0; --n) {
            const x1 = next(), y1 = next(), x2 = next(), y2 = next();
            ctx.strokeStyle = cssColour(next());
            ctx.lineWidth = next() / magnify;
            ctx.beginPath();
            ctx.moveTo(x1, y1);
            ctx.lineTo(x2, y2);
            ctx.stroke();
        }

        ctx.setTransform(1, 0, 0, 1, 0, 0);
        let panel = null;
        for (let n = next(); n > 0; --n) {
            const x = next(), y = next(), w = next(), h = next();
            ctx.fillStyle = cssColour(next());
            ctx.fillRect(x, y, w, h);
            if (w === logicalWidth) panel = { y };
        }
        ctx.font = textFont;
        ctx.textBaseline = 'alphabetic';
        ctx.textAlign = 'left';
        let colour = 0xFFFFFF;
        const texts = [];
        for (let n = next(), i = 0; i < n; ++i) {
            const x = next(), y = next();
            colour = next();
            const line = wasm.UTF8ToString(wasm._camduel_scene_text(this.game, i));
            ctx.fillStyle = cssColour(colour);
            ctx.fillText(line, x, y + textAscent);
            texts.push(line);
        }
        if (panel !== null && extraLines.length > 0) {
            ctx.fillStyle = cssColour(colour);
            ctx.textAlign = 'right';
            extraLines.forEach((line, row) => {
                ctx.fillText(line, logicalWidth - panelMargin, panel.y + panelMargin +
                    panelLineHeight * (extraLinesFirstRow + row) + textAscent);
                texts.push(line);
            });
            ctx.textAlign = 'left';
        }
        this.lastTexts = texts;
    }

    // The picture (RGB) copied into the small canvas when it changed, then
    // drawn magnified with every camera pixel a sharp square.
    drawPicture(width, height, version) {
        const wasm = this.wasm;
        if (this.picture.width !== width || this.picture.height !== height || this.pictureVersion !== version) {
            this.picture.width = width;
            this.picture.height = height;
            const rgb = wasm._camduel_scene_picture(this.game);
            const image = new ImageData(width, height);
            const from = wasm.HEAPU8;
            for (let i = 0, j = 0; i < width * height; ++i, j += 3) {
                image.data[4 * i] = from[rgb + j];
                image.data[4 * i + 1] = from[rgb + j + 1];
                image.data[4 * i + 2] = from[rgb + j + 2];
                image.data[4 * i + 3] = 255;
            }
            this.picture.getContext('2d').putImageData(image, 0, 0);
            this.pictureVersion = version;
        }
        this.context.imageSmoothingEnabled = false;
        this.context.drawImage(this.picture, 0, 0, width, height);
    }
}

// The canvas scaled to the element around it, keeping 4:3, centred; the
// element's background shows beside or above and below it.
export function fitCanvas(canvas, area) {
    const scale = Math.min(area.clientWidth / logicalWidth, area.clientHeight / logicalHeight);
    canvas.style.width = `${Math.max(1, Math.round(logicalWidth * scale))}px`;
    canvas.style.height = `${Math.max(1, Math.round(logicalHeight * scale))}px`;
}

// A pointer position on the scaled canvas in the game's 1024x768 pixels:
// the middle of the CSS pixel pointed at, scaled and rounded down. Outside
// the picture the values lie outside 0..1023 and 0..767.
export function logicalPoint(canvas, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return {
        x: Math.floor((clientX - box.left + 0.5) * logicalWidth / box.width),
        y: Math.floor((clientY - box.top + 0.5) * logicalHeight / box.height),
    };
}
