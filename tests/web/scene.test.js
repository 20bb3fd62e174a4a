// The scene's format between the module and draw.js, in chromium: scenes of
// both views built by the module have exactly the fields draw.js reads, so a
// field renamed, added or dropped on one side only fails here; the outline
// points and the picture are views of the module's memory.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as h from './harness.js';

const shared = h.siteAndBrowser();

// In the page: a game of its own steps demo frames (its aims give segments),
// then a game-view scene and a calibration-view scene are drawn by draw.js's
// SceneDrawer through proxies that record every field read. Returns the
// fields the scenes have and the fields read, as paths ("cameraRects[].x"),
// for the scenes as built and for a copy whose rectangles call their colour
// "color", and what the lists and views hold.
async function sceneFields(page) {
    return page.evaluate(async () => {
        const { SceneDrawer } = await import('./draw.js');
        const wasm = await createCamduelModule();
        const game = new wasm.Game();
        const isPlain = (v) => v !== null && typeof v === 'object' && !ArrayBuffer.isView(v);
        const fieldsOf = (value, path, out) => {
            if (Array.isArray(value)) value.forEach((v) => fieldsOf(v, `${path}[]`, out));
            else if (isPlain(value)) {
                for (const [key, v] of Object.entries(value)) {
                    out.add(`${path}.${key}`);
                    fieldsOf(v, `${path}.${key}`, out);
                }
            }
            return out;
        };
        const recorded = (value, path, read) => {
            if (Array.isArray(value)) return value.map((v) => recorded(v, `${path}[]`, read));
            if (!isPlain(value)) return value;
            return new Proxy(value, { get(target, key) {
                if (typeof key !== 'string') return target[key];
                read.add(`${path}.${key}`);
                return recorded(target[key], `${path}.${key}`, read);
            } });
        };
        const compare = (scenes) => {
            const given = new Set(), read = new Set();
            const drawer = new SceneDrawer(document.createElement('canvas'),
                { width: wasm.windowWidth, height: wasm.windowHeight }, wasm.pointStride);
            for (const scene of scenes) {
                fieldsOf(scene, '', given);
                drawer.draw(recorded(scene, '', read), ['a line of the page']);
            }
            return { given: [...given].sort(), read: [...read].sort() };
        };

        for (let k = 0; k < 30; ++k) {
            game.drawDemoFrame(k);
            game.step();
        }
        const gameView = game.scene();
        game.toggleCalibration();
        game.drawDemoFrame(30);
        game.step();
        const calibrationView = game.scene();
        const renamed = { ...gameView,
            cameraRects: gameView.cameraRects.map(({ colour, ...rest }) => ({ ...rest, color: colour })) };
        const points = calibrationView.outlines[0].points;
        return {
            lists: Object.fromEntries(['cameraRects', 'outlines', 'segments', 'windowRects', 'texts'].map((list) =>
                [list, gameView[list].length + calibrationView[list].length])),
            frontEndTextShown: calibrationView.frontEndText.shown,
            views: {
                points: points instanceof Float32Array && points.buffer === wasm.HEAPU8.buffer,
                pointFloats: points.length % wasm.pointStride === 0 && points.length > 0,
                picture: calibrationView.picture instanceof Uint8Array &&
                    calibrationView.picture.buffer === wasm.HEAPU8.buffer &&
                    calibrationView.picture.length === calibrationView.pictureWidth * calibrationView.pictureHeight * 3,
            },
            asBuilt: compare([gameView, calibrationView]),
            withRename: compare([renamed, calibrationView]),
        };
    });
}

test('the module\'s scene objects have exactly the fields draw.js reads', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&frames=1');
    const seen = await sceneFields(page);
    await page.close();
    // Every list has something in one of the views, and the calibration
    // view leaves room for the page's lines: every field gets read.
    for (const [list, count] of Object.entries(seen.lists)) assert.ok(count > 0, `${list} empty in both views`);
    assert.equal(seen.frontEndTextShown, true);
    assert.deepEqual(seen.views, { points: true, pointFloats: true, picture: true });

    assert.deepEqual(seen.asBuilt.read, seen.asBuilt.given);
    assert.ok(seen.asBuilt.given.includes('.frontEndText.lineHeight'), seen.asBuilt.given.join(' '));
    // The comparison notices a field renamed on one side.
    const onlyGiven = seen.withRename.given.filter((f) => !seen.withRename.read.includes(f));
    const onlyRead = seen.withRename.read.filter((f) => !seen.withRename.given.includes(f));
    assert.deepEqual({ onlyGiven, onlyRead }, { onlyGiven: ['.cameraRects[].color'], onlyRead: ['.cameraRects[].colour'] });
});
