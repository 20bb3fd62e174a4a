// The page on a fake camera in chromium (a Y4M file the test writes): the
// frames it processed, replayed by the desktop tool, give the same lines
// byte for byte, with the frames read either way the page reads them; a
// 640x480 camera is resampled as the desktop resamples it;
// and how many delivered frames the page keeps up with.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { decodeFrameCode, frameCodeSamples, paintDuel } from './fixtures.js';

function duelCamera(width, height, count) {
    const file = path.join(h.scratchDir('camera'), `duel-${width}x${height}.y4m`);
    h.writeY4m(file, width, height, count, (k, rgb) => paintDuel(k, rgb, width, height));
    return file;
}

// Runs the page on the camera until `frames` frames are processed.
async function runOnCamera(camera, query, body, prepare = null) {
    const site = await h.serveSite();
    const browser = await h.launchChromium({ camera });
    try {
        const page = await h.openPage(browser, site, query, prepare);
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

// The ways the page reads a camera frame: the track's frames copied out in
// the camera's own YUV layout where the browser can (the core converts the
// pixels it samples), or converted to RGBX by the browser where a frame's
// layout is not one the core reads (here: the frame's format hidden), else
// the video drawn on a canvas.
const withoutTrackFrames = () => {
    delete window.MediaStreamTrackProcessor;
};
const withoutFrameFormat = () => {
    Object.defineProperty(VideoFrame.prototype, 'format', { get: () => null });
};
const grabCases = [
    { name: 'track frames', grabPath: 'track', layout: 'I420', prepare: null },
    { name: 'track frames as RGBX', grabPath: 'track', layout: 'RGBA',
        prepare: (page) => page.evaluateOnNewDocument(withoutFrameFormat) },
    { name: 'canvas', grabPath: 'video', layout: 'RGBA',
        prepare: (page) => page.evaluateOnNewDocument(withoutTrackFrames) },
];

test('the frames the page processed give the desktop replay\'s lines', async () => {
    const camera = duelCamera(320, 240, 150);
    for (const c of grabCases) {
        await runOnCamera(camera, `?record&lines&frames=${recordedFrames}`, async (page) => {
            assert.deepEqual(await page.evaluate(() => [window.camduel.grabPath, window.camduel.grabLayout]),
                [c.grabPath, c.layout], c.name);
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
        }, c.prepare);
    }
});

const largeFrames = 60;

// Where the page converts the camera's YUV itself, its colours may differ
// from the browser's own conversion by rounding (measured: by at most 1 on
// chromium's file camera); a pixel sampled from the wrong place differs by
// far more along the fixture's edges.
const yuvTolerance = { channel: 2 };

test('a 640x480 camera is resampled as the desktop resamples it', async () => {
    const camera = duelCamera(640, 480, 90);
    for (const c of grabCases) {
        await runOnCamera(camera, `?record&lines&frames=${largeFrames}`, async (page) => {
            assert.deepEqual(await page.evaluate(() => [window.camduel.grabPath, window.camduel.grabLayout]),
                [c.grabPath, c.layout], c.name);
            const sizes = await page.evaluate(() => window.camduel.deliveredRecorded.map((d) => `${d.width}x${d.height}`));
            assert.equal(sizes.length, largeFrames);
            assert.ok(sizes.every((s) => s === '640x480'), `delivered ${[...new Set(sizes)]}`);
            // The desktop replays the frames as delivered and records them as it
            // resampled them: the same lines, and the same 320x240 frames.
            const delivered = await writeFrames(page, largeFrames, (i) => window.camduel.deliveredFrame(i));
            const recordDir = h.scratchDir('resampled');
            const want = h.desktopLines([delivered, '--record', path.join(recordDir, 'r_%04d.png')]);
            const lines = await page.evaluate(() => window.camduel.lines);
            // The browser's RGBA is what the desktop resamples: the same
            // lines and the same frames where the page resampled that RGBA.
            const exact = c.layout === 'RGBA';
            if (exact) assert.deepEqual(lines, want);
            for (let i = 0; i < largeFrames; ++i) {
                const desktopFrame = h.fileDataUrl(path.join(recordDir, `r_${String(i).padStart(4, '0')}.png`));
                const pageFrame = await page.evaluate((k) => window.camduel.frame(k), i);
                const limit = exact ? 0 : yuvTolerance.channel;
                const compared = await h.countDifferentPixels(page, pageFrame, desktopFrame, limit);
                assert.deepEqual(compared, { differing: 0, total: 320 * 240 }, `${c.name}: frame ${i} (within ${limit})`);
            }
        }, c.prepare);
    }
});

// The file frame each recorded frame shows, by the number the fixture
// writes into it.
async function fileFramesProcessed(page) {
    const values = await page.evaluate((samples) => window.camduel.recorded.map((f) => samples.map((i) => f[i])),
        frameCodeSamples());
    return values.map(decodeFrameCode);
}

// How the processed frames step through a looping file of `length` frames:
// repeats (a frame stepped twice) and frames passed over. Chromium's file
// camera delivers the file's first frame twice each time it starts the file
// again (seen as 0 -> 0 and nowhere else), so those are counted apart.
function frameSteps(codes, length) {
    let repeats = 0, loopRepeats = 0, missed = 0;
    for (let i = 1; i < codes.length; ++i) {
        const step = (codes[i] - codes[i - 1] + length) % length;
        if (step === 0 && codes[i] === 0) ++loopRepeats;
        else if (step === 0) ++repeats;
        else missed += step - 1;
    }
    return { repeats, loopRepeats, missed };
}

// With the track's frames copied out (chromium has MediaStreamTrackProcessor
// and VideoFrame.copyTo), and with the canvas paths the page falls back to,
// requestVideoFrameCallback and the poll on display passes: each processed
// frame is a new one. How many of the camera's frames (30 per second) were
// processed is a report, not a pass/fail figure.
const pathCases = [
    { name: 'track frames', grabPath: 'track', prepare: null },
    { name: 'requestVideoFrameCallback', grabPath: 'video',
        prepare: (page) => page.evaluateOnNewDocument(withoutTrackFrames) },
    { name: 'poll', grabPath: 'video', prepare: (page) => page.evaluateOnNewDocument(() => {
        delete window.MediaStreamTrackProcessor;
        delete HTMLVideoElement.prototype.requestVideoFrameCallback;
    }) },
];
const cameraFileFrames = 150;
const measuredFrames = 300;

test('the page steps once per new camera frame and keeps up (measured)', async () => {
    const camera = duelCamera(320, 240, cameraFileFrames);
    for (const c of pathCases) {
        await runOnCamera(camera, `?record&frames=${measuredFrames}`, async (page) => {
            const figures = await page.evaluate(() => ({ processed: window.camduel.framesProcessed,
                delivered: window.camduel.framesDelivered, stepMs: window.camduel.stepMsMean,
                grabPath: window.camduel.grabPath }));
            assert.equal(figures.processed, measuredFrames, c.name);
            assert.equal(figures.grabPath, c.grabPath, c.name);
            const steps = frameSteps(await fileFramesProcessed(page), cameraFileFrames);
            assert.equal(steps.repeats, 0, `${c.name}: frames stepped twice`);
            const shown = measuredFrames - steps.loopRepeats;  // distinct frames the camera delivered and the page stepped
            const share = (100 * shown / (shown + steps.missed)).toFixed(1);
            const report = `chromium camera (${c.name}): ${measuredFrames} frames processed, ${steps.missed} of the ` +
                `camera's passed over (${share} % processed; the page counted ${figures.delivered} delivered; ` +
                `${steps.loopRepeats} repeats of the file's first frame), mean step ${figures.stepMs.toFixed(2)} ms`;
            console.log(report);
            fs.appendFileSync(path.join(h.shotsDir, 'web-figures.txt'), `${report}\n`);
            if (c.prepare === null) {
                // The chooser lists the fake camera (alone: nothing to choose).
                const choices = await page.evaluate(() => [...document.querySelectorAll('#camera-choice option')]
                    .map((o) => o.textContent));
                assert.equal(choices.length, 1, choices.join(', '));
                h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()),
                    path.join(h.shotsDir, 'web-camera.png'));
            }
        }, c.prepare);
    }
});
