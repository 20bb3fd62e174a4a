// Draws the game's scene, as the module hands it over (the value objects
// declared in web/SceneFormat.cpp, read here by name, or a copy of them), on
// the logical-size 2D canvas: the camera area magnified, filled outlines
// under the even-odd rule, lines, then the window's rectangles and texts in
// window pixels, and the page's own lines where the scene leaves room for
// them. Runs in the page or in a worker on an OffscreenCanvas: nothing here
// touches the document.

// The panel's 8x13 font: the tops of the glyphs sit 10 pixels above the
// baseline, and a line's y is the top of its glyphs.
const textAscent = 10;
export const textFont = '13px monospace';

function cssColour(colour) {
    return `#${(colour >>> 0).toString(16).padStart(6, '0')}`;
}

// The text lines a drawing of `scene` shows, the page's own included, in the
// order they are drawn.
export function sceneTexts(scene, pageLines) {
    const texts = scene.texts.map(({ text }) => text);
    if (scene.frontEndText.shown) texts.push(...pageLines);
    return texts;
}

// A small canvas for the camera picture: in a worker there is no document.
function smallCanvas() {
    return typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1) : document.createElement('canvas');
}

export class SceneDrawer {
    // `canvas` is the page's canvas or an OffscreenCanvas; `picture` is
    // { width, height }, the logical picture's size; `pointStride` the
    // floats per outline point.
    constructor(canvas, picture, pointStride) {
        this.canvas = canvas;
        this.context = canvas.getContext('2d');
        this.size = picture;
        this.pointStride = pointStride;
        // The camera picture at its own size, magnified by drawImage.
        this.picture = smallCanvas();
        this.pictureVersion = -1;
        this.lastTexts = [];  // the text lines drawn last, the page's own included
        this.mirrored = false;  // the camera area flipped left to right (display only)
    }

    // Draws `scene` now; pageLines are the page's own lines, drawn where the
    // scene's frontEndText says when it is shown.
    draw(scene, pageLines) {
        const ctx = this.context;
        const magnify = scene.cameraToWindow;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = cssColour(scene.backgroundColour);
        ctx.fillRect(0, 0, this.size.width, this.size.height);

        // The camera area, flipped about the window's width when mirrored;
        // the window's rectangles and texts below are never flipped.
        if (this.mirrored) ctx.setTransform(-magnify, 0, 0, magnify, this.size.width, 0);
        else ctx.setTransform(magnify, 0, 0, magnify, 0, 0);
        if (scene.picture !== null) {
            this.drawPicture(scene.picture, scene.pictureWidth, scene.pictureHeight, scene.pictureVersion);
        }
        this.fillRects(scene.cameraRects);
        for (const { points, colour, filled, lineWidth } of scene.outlines) {
            ctx.beginPath();
            for (let i = 0; i < points.length; i += this.pointStride) {
                if (i === 0) ctx.moveTo(points[i], points[i + 1]); else ctx.lineTo(points[i], points[i + 1]);
            }
            ctx.closePath();
            if (filled) {
                ctx.fillStyle = cssColour(colour);
                ctx.fill('evenodd');
            } else {
                ctx.strokeStyle = cssColour(colour);
                ctx.lineWidth = lineWidth / magnify;  // given in window pixels
                ctx.stroke();
            }
        }
        for (const { x1, y1, x2, y2, colour, lineWidth } of scene.segments) {
            ctx.strokeStyle = cssColour(colour);
            ctx.lineWidth = lineWidth / magnify;
            ctx.beginPath();
            ctx.moveTo(x1, y1);
            ctx.lineTo(x2, y2);
            ctx.stroke();
        }

        ctx.setTransform(1, 0, 0, 1, 0, 0);
        this.fillRects(scene.windowRects);
        ctx.font = textFont;
        ctx.textBaseline = 'alphabetic';
        ctx.textAlign = 'left';
        for (const { text, x, y, colour } of scene.texts) {
            ctx.fillStyle = cssColour(colour);
            ctx.fillText(text, x, y + textAscent);
        }
        const place = scene.frontEndText;
        if (place.shown) {
            ctx.fillStyle = cssColour(place.colour);
            ctx.textAlign = 'right';
            pageLines.forEach((line, row) => {
                ctx.fillText(line, place.right, place.top + place.lineHeight * row + textAscent);
            });
            ctx.textAlign = 'left';
        }
        this.lastTexts = sceneTexts(scene, pageLines);
    }

    fillRects(rects) {
        for (const { x, y, width, height, colour } of rects) {
            this.context.fillStyle = cssColour(colour);
            this.context.fillRect(x, y, width, height);
        }
    }

    // The picture (RGB bytes) copied into the small canvas when it changed,
    // then drawn magnified with every camera pixel a sharp square.
    drawPicture(rgb, width, height, version) {
        if (this.picture.width !== width || this.picture.height !== height || this.pictureVersion !== version) {
            this.picture.width = width;
            this.picture.height = height;
            const image = new ImageData(width, height);
            for (let i = 0, j = 0; i < width * height; ++i, j += 3) {
                image.data[4 * i] = rgb[j];
                image.data[4 * i + 1] = rgb[j + 1];
                image.data[4 * i + 2] = rgb[j + 2];
                image.data[4 * i + 3] = 255;
            }
            this.picture.getContext('2d').putImageData(image, 0, 0);
            this.pictureVersion = version;
        }
        this.context.imageSmoothingEnabled = false;
        this.context.drawImage(this.picture, 0, 0, width, height);
    }
}

// The canvas scaled to the element around it, keeping the picture's shape,
// centred; the element's background shows beside or above and below it.
export function fitCanvas(canvas, area, picture) {
    const scale = Math.min(area.clientWidth / picture.width, area.clientHeight / picture.height);
    canvas.style.width = `${Math.max(1, Math.round(picture.width * scale))}px`;
    canvas.style.height = `${Math.max(1, Math.round(picture.height * scale))}px`;
}

// A pointer position on the scaled canvas in the logical picture's pixels:
// the middle of the CSS pixel pointed at, scaled and rounded down. Outside
// the picture the values lie outside 0..width-1 and 0..height-1.
export function logicalPoint(canvas, clientX, clientY, picture) {
    const box = canvas.getBoundingClientRect();
    return {
        x: Math.floor((clientX - box.left + 0.5) * picture.width / box.width),
        y: Math.floor((clientY - box.top + 0.5) * picture.height / box.height),
    };
}
