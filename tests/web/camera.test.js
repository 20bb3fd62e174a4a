// The page on a fake camera in chromium (a Y4M file the test writes): the
// frames it processed, replayed by the desktop tool, give the same lines
// byte for byte; a 640x480 camera is resampled as the desktop resamples it;
// and how many delivered frames the page keeps up with.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { paintDuel } from './fixtures.js';

function duelCamera(width, height, count) {
    const file = path.join(h.scratchDir('camera'), `duel-${width}x${height}.y4m`);
    h.writeY4m(file, width, height, count, (k, rgb) => paintDuel(k, rgb, width, height));
    return file;
}

// Runs the page on the camera until `frames` frames are processed.
async function runOnCamera(camera, query, body) {
    const site = await h.serveSite();
    const browser = await h.launchChromium({ camera });
    try {
        const page = await h.openPage(browser, site, query);
        await h.waitUntilDone(page);
        assert.equal(await page.evaluate(() => window.camduel.error), null);
        return await body(page);
    } finally {
        await browser.close();
        site.close();
    }
}

// Writes frames 0..count-1 (page.evaluate(`read(i)`) data URLs) as f_NNNN.png.
async function writeFrames(page, count, read) {
    const dir = h.scratchDir('frames');
    for (let i = 0; i < count; ++i) {
        h.writeDataUrl(await page.evaluate(read, i), path.join(dir, `f_${String(i).padStart(4, '0')}.png`));
    }
    return path.join(dir, 'f_%04d.png');
}

const recordedFrames = 150;

test('the frames the page processed give the desktop replay\'s lines', async () => {
    const camera = duelCamera(320, 240, 150);
    await runOnCamera(camera, `?record&frames=${recordedFrames}`, async (page) => {
        const lines = await page.evaluate(() => window.camduel.lines);
        assert.equal(lines.length, recordedFrames);
        const pattern = await writeFrames(page, recordedFrames, (i) => window.camduel.frame(i));
        const want = h.desktopLines([pattern]);
        assert.equal(want.length, recordedFrames);
        const first = lines.findIndex((line, i) => line !== want[i]);
        assert.equal(first, -1, `frame ${first}:\n${lines[first]}\n${want[first]}`);
        // The fixture is worth its name: several blobs, both players hit.
        const parsed = lines.map((line) => JSON.parse(line));
        assert.ok(parsed.some((l) => l.redBlobs >= 2), 'frames with two red blobs');
        assert.ok(parsed.some((l) => l.redHit) && parsed.some((l) => l.blueHit), 'hits on both sides');
        assert.ok(parsed.some((l) => l.sounds.includes('explode.wav')), 'explosions');
    });
});

const largeFrames = 60;

test('a 640x480 camera is resampled as the desktop resamples it', async () => {
    const camera = duelCamera(640, 480, 90);
    await runOnCamera(camera, `?record&frames=${largeFrames}`, async (page) => {
        const sizes = await page.evaluate(() => window.camduel.deliveredRecorded.map((d) => `${d.width}x${d.height}`));
        assert.equal(sizes.length, largeFrames);
        assert.ok(sizes.every((s) => s === '640x480'), `delivered ${[...new Set(sizes)]}`);
        // The desktop replays the frames as delivered and records them as it
        // resampled them: the same lines, and the same 320x240 frames.
        const delivered = await writeFrames(page, largeFrames, (i) => window.camduel.deliveredFrame(i));
        const recordDir = h.scratchDir('resampled');
        const want = h.desktopLines([delivered, '--record', path.join(recordDir, 'r_%04d.png')]);
        const lines = await page.evaluate(() => window.camduel.lines);
        assert.deepEqual(lines, want);
        for (let i = 0; i < largeFrames; ++i) {
            const desktopFrame = h.fileDataUrl(path.join(recordDir, `r_${String(i).padStart(4, '0')}.png`));
            const pageFrame = await page.evaluate((k) => window.camduel.frame(k), i);
            const compared = await h.countDifferentPixels(page, pageFrame, desktopFrame, 0);
            assert.deepEqual(compared, { differing: 0, total: 320 * 240 }, `frame ${i}`);
        }
    });
});

// A report, not a pass/fail figure: how many of the frames the camera
// delivered (30 per second) the page processed.
test('the page keeps up with the camera (measured)', async () => {
    const camera = duelCamera(320, 240, 150);
    await runOnCamera(camera, '?frames=300', async (page) => {
        const figures = await page.evaluate(() => ({ processed: window.camduel.framesProcessed,
            delivered: window.camduel.framesDelivered, stepMs: window.camduel.stepMsMean }));
        const share = (100 * figures.processed / figures.delivered).toFixed(1);
        console.log(`camera: ${figures.processed} frames processed of ${figures.delivered} delivered (${share} %), ` +
            `mean step ${figures.stepMs.toFixed(2)} ms`);
        fs.appendFileSync(path.join(h.shotsDir, 'web-figures.txt'),
            `chromium camera: ${figures.processed}/${figures.delivered} frames (${share} %), step ${figures.stepMs.toFixed(2)} ms\n`);
        assert.equal(figures.processed, 300);
        // The chooser lists the fake camera (alone, so there is nothing to choose).
        const choices = await page.evaluate(() => [...document.querySelectorAll('#camera-choice option')]
            .map((o) => o.textContent));
        assert.equal(choices.length, 1, choices.join(', '));
        h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), path.join(h.shotsDir, 'web-camera.png'));
    });
});
