// The game's canvas: the scene drawn in a worker on the canvas handed over
// as an OffscreenCanvas (draw-worker.js) where the browser can, else in the
// page (draw.js). Either way the page learns at once which texts a drawing
// shows, and a snapshot of the canvas as it was drawn.

import { SceneDrawer, sceneTexts } from './draw.js';

function canDrawInWorker(canvas) {
    return typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function' &&
        typeof OffscreenCanvas === 'function' && typeof OffscreenCanvas.prototype.convertToBlob === 'function';
}

function blobDataUrl(blob) {
    return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(blob);
    });
}

// The scene with its views of the module's memory copied out, so that it
// can be posted (a view would carry the whole memory with it). The picture
// is left out when it is the one posted last.
function postableScene(scene, samePicture) {
    return {
        backgroundColour: scene.backgroundColour,
        cameraToWindow: scene.cameraToWindow,
        picture: samePicture || scene.picture === null ? null : scene.picture.slice(),
        pictureWidth: scene.pictureWidth,
        pictureHeight: scene.pictureHeight,
        pictureVersion: scene.pictureVersion,
        cameraRects: scene.cameraRects,
        outlines: scene.outlines.map((o) => ({ points: o.points.slice(), colour: o.colour, filled: o.filled,
            lineWidth: o.lineWidth })),
        segments: scene.segments,
        windowRects: scene.windowRects,
        texts: scene.texts,
        frontEndText: scene.frontEndText,
    };
}

export class SceneCanvas {
    // `onFailed(message)` when the drawing worker fails.
    constructor(canvas, picture, pointStride, onFailed) {
        this.canvas = canvas;
        this.mirrored = false;     // the camera area flipped left to right (display only)
        this.lastTexts = [];       // the text lines of the last drawing
        this.drawMs = 0;           // the last drawing's time, in the worker or here
        this.inWorker = canDrawInWorker(canvas);
        if (!this.inWorker) {
            this.drawer = new SceneDrawer(canvas, picture, pointStride);
            return;
        }
        this.worker = new Worker(new URL('./draw-worker.js', import.meta.url), { type: 'module' });
        this.worker.onerror = (event) => onFailed(`drawing failed: ${event.message || 'the drawing worker stopped'}`);
        this.worker.onmessage = ({ data }) => this.drawn(data);
        const offscreen = canvas.transferControlToOffscreen();
        this.worker.postMessage({ canvas: offscreen, picture, pointStride }, [offscreen]);
        this.serial = 0;
        this.postedPicture = null;  // [version, width, height] of the picture the worker holds
        this.waiting = new Map();   // serial -> resolve of a snapshot
    }

    drawn({ serial, drawMs, png }) {
        this.drawMs = drawMs;
        const resolve = this.waiting.get(serial);
        if (resolve === undefined) return;
        this.waiting.delete(serial);
        resolve(png);
    }

    // Draws `scene` with the page's own lines; with `snapshot`, resolves to
    // the canvas as then drawn, as a PNG data URL.
    draw(scene, pageLines, snapshot = false) {
        this.lastTexts = sceneTexts(scene, pageLines);
        if (!this.inWorker) {
            const started = performance.now();
            this.drawer.mirrored = this.mirrored;
            this.drawer.draw(scene, pageLines);
            this.drawMs = performance.now() - started;
            return snapshot ? Promise.resolve(this.canvas.toDataURL('image/png')) : null;
        }
        const held = this.postedPicture;
        const samePicture = scene.picture !== null && held !== null && held[0] === scene.pictureVersion &&
            held[1] === scene.pictureWidth && held[2] === scene.pictureHeight;
        const copy = postableScene(scene, samePicture);
        if (copy.picture !== null) this.postedPicture = [scene.pictureVersion, scene.pictureWidth, scene.pictureHeight];
        const serial = ++this.serial;
        const transfer = copy.picture !== null ? [copy.picture.buffer] : [];
        this.worker.postMessage({ scene: copy, samePicture, pageLines, mirrored: this.mirrored, serial, snapshot },
            transfer);
        if (!snapshot) return null;
        return new Promise((resolve) => this.waiting.set(serial, resolve)).then(blobDataUrl);
    }
}
