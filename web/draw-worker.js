// The scene drawn off the page's main thread: the page hands over its canvas
// (as an OffscreenCanvas) once, then a copy of each scene to draw. A 2D
// canvas drawn in the page costs its main thread the drawing and, on every
// frame, the copy of the 1024x768 picture into the page's next frame; drawn
// here, both happen beside it.
//
// Messages in: { canvas, picture, pointStride } once; then { scene,
// samePicture (the scene's picture is the last one sent), pageLines,
// mirrored, serial, snapshot } per drawing. Out: { serial, drawMs }
// after each drawing, with `png` (a Blob) when the drawing asked for a
// snapshot.

import { SceneDrawer } from './draw.js';

let drawer = null;
let canvas = null;
// The last picture handed over: the page sends it only when it changed.
let picture = null;

self.onmessage = async ({ data }) => {
    if (data.canvas) {
        canvas = data.canvas;
        drawer = new SceneDrawer(canvas, data.picture, data.pointStride);
        return;
    }
    const started = performance.now();
    const scene = data.scene;
    if (data.samePicture) scene.picture = picture;
    else picture = scene.picture;
    drawer.mirrored = data.mirrored;
    drawer.draw(scene, data.pageLines);
    const drawMs = performance.now() - started;
    if (!data.snapshot) {
        self.postMessage({ serial: data.serial, drawMs });
        return;
    }
    const png = await canvas.convertToBlob({ type: 'image/png' });
    self.postMessage({ serial: data.serial, drawMs, png });
};
