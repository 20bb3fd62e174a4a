// The page in firefox-esr: the demo's lines byte for byte as the desktop
// replay writes them, the keys' console lines, and its synthetic fake camera
// processed without errors.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { typeKeyCases } from './keys.js';

const shared = h.siteAndBrowser(() => h.launchFirefox());

test('firefox: the demo\'s lines equal the desktop replay\'s', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&lines&frames=330');
    await h.waitUntilDone(page);
    const result = await page.evaluate(() => ({ lines: window.camduel.lines, error: window.camduel.error }));
    assert.equal(result.error, null);
    const want = h.desktopLines(['--demo', '--frames', '330']);
    const first = result.lines.findIndex((line, i) => line !== want[i]);
    assert.equal(result.lines.length, want.length);
    assert.equal(first, -1, `frame ${first}:\n${result.lines[first]}\n${want[first]}`);
    await page.close();
});

test('firefox: keys give the desktop game\'s console lines', async () => {
    for (const c of await typeKeyCases((query) => h.openPage(shared.browser, shared.site, `?demo&frames=5${query}`))) {
        assert.deepEqual(c.lines, c.want, c.name);
    }
});

// Also reported: how many of the frames the browser presented were processed.
const cameraFrames = 300;

test('firefox: frames of its fake camera are processed', async () => {
    const page = await h.openPage(shared.browser, shared.site, `?lines&frames=${cameraFrames}`);
    // The calibration view shows the frames as received, for the screenshot.
    await page.waitForFunction(() => window.camduel.framesProcessed >= 5);
    await page.keyboard.press('Tab');
    await h.waitUntilDone(page);
    const state = await page.evaluate(() => ({ error: window.camduel.error, lines: window.camduel.lines,
        delivered: window.camduel.framesDelivered, stepMs: window.camduel.stepMsMean,
        grabPath: window.camduel.grabPath, drawPath: window.camduel.drawPath }));
    assert.equal(state.error, null);
    assert.equal(state.drawPath, 'worker', 'firefox draws the scene in a worker');
    assert.equal(state.lines.length, cameraFrames);
    state.lines.forEach((line, i) => assert.equal(JSON.parse(line).frame, i));
    fs.appendFileSync(path.join(h.shotsDir, 'web-figures.txt'),
        `firefox fake camera: ${cameraFrames} frames processed of ${state.delivered} presented ` +
        `(${(100 * cameraFrames / state.delivered).toFixed(1)} %), mean step ${state.stepMs.toFixed(2)} ms, ` +
        `frames read by ${state.grabPath === 'track' ? 'the track' : 'the video on a canvas'}\n`);
    h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), path.join(h.shotsDir, 'web-firefox-camera.png'));
    await page.close();
});
