// The demo duel in chromium against the desktop replay tool: the same JSON
// lines byte for byte, with and without offsets, and the same picture.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';

const shared = h.siteAndBrowser();

const demoCases = [
    { name: 'demo', query: '?demo&lines&frames=330', args: ['--demo', '--frames', '330'] },
    { name: 'demo with offsets', query: '?demo&lines&frames=330&offsets=-60,0,40,-25,0,0:0,-30,0,0,10,-20',
        args: ['--demo', '--frames', '330', '--offsets', '-60,0,40,-25,0,0:0,-30,0,0,10,-20'] },
];

test('the page writes the desktop replay\'s lines byte for byte', async () => {
    const seen = {};
    for (const c of demoCases) {
        const page = await h.openPage(shared.browser, shared.site, c.query);
        await h.waitUntilDone(page);
        const result = await page.evaluate(() => ({ lines: window.camduel.lines, error: window.camduel.error }));
        await page.close();
        assert.equal(result.error, null, c.name);
        const want = h.desktopLines(c.args);
        assert.equal(result.lines.length, want.length, c.name);
        const first = result.lines.findIndex((line, i) => line !== want[i]);
        assert.equal(first, -1, `${c.name}: frame ${first} differs:\n${result.lines[first]}\n${want[first]}`);
        seen[c.name] = result.lines;
    }
    // The offsets case is only worth having when the offsets change results.
    assert.notDeepEqual(seen['demo with offsets'], seen.demo);
});

// The desktop window and the canvas both draw demo frame 140: filled
// outlines, 1- and 2-pixel lines. OpenGL fills pixels whose centres lie
// inside and draws lines without smoothing; the canvas antialiases both, so
// pixels along every edge may differ, by up to the whole colour step across
// the edge. Most edge pixels stay within 64 of 255 per channel of the
// desktop's; at most 0.2 % of the picture (1573 pixels) may differ by more
// (measured: 97, mostly along the thin lines). A wrong shape, colour,
// magnification or position moves thousands of pixels (frame 150's picture
// against frame 140's: see the log line).
const snapshotFrame = 140;
const maxDifferingShare = 0.002;
const colourTolerance = 64;

// Where the scene is drawn: in a worker on the canvas handed over, and in
// the page where a browser cannot hand its canvas over.
const drawCases = [
    { name: 'worker', prepare: null },
    { name: 'page', prepare: (page) => page.evaluateOnNewDocument(() => {
        delete HTMLCanvasElement.prototype.transferControlToOffscreen;
    }) },
];

test('the canvas at demo frame 140 matches the desktop window, drawn in a worker or in the page', async (t) => {
    if (!process.env.DISPLAY) {
        t.skip('no X display for the desktop window');
        return;
    }
    const dir = h.scratchDir('snapshot');
    const desktopFile = path.join(dir, 'desktop.png');
    h.desktopDemoSnapshot(snapshotFrame, desktopFile);
    for (const c of drawCases) {
        const page = await h.openPage(shared.browser, shared.site, `?demo&frames=${snapshotFrame + 1}`, c.prepare);
        await h.waitUntilDone(page);
        assert.equal(await page.evaluate(() => window.camduel.drawPath), c.name);
        const canvasShot = await page.evaluate(() => window.camduel.snapshot());
        h.writeDataUrl(canvasShot, path.join(h.shotsDir, `web-demo-140-${c.name}.png`));
        const compared = await h.countDifferentPixels(page, canvasShot, h.fileDataUrl(desktopFile), colourTolerance);
        assert.equal(compared.total, 1024 * 768, JSON.stringify(compared));
        console.log(`demo frame ${snapshotFrame} drawn in the ${c.name}: ${compared.differing} of ${compared.total} ` +
            `pixels differ by more than ${colourTolerance} (${(100 * compared.differing / compared.total).toFixed(3)} %)`);
        assert.ok(compared.differing <= maxDifferingShare * compared.total, `${c.name}: ${compared.differing} differ`);

        // The check tells pictures apart: a later frame's canvas fails it.
        const later = await h.openPage(shared.browser, shared.site, `?demo&frames=${snapshotFrame + 11}`, c.prepare);
        await h.waitUntilDone(later);
        const laterShot = await later.evaluate(() => window.camduel.snapshot());
        const wrong = await h.countDifferentPixels(page, laterShot, h.fileDataUrl(desktopFile), colourTolerance);
        console.log(`demo frame ${snapshotFrame + 10} against the desktop's frame ${snapshotFrame}: ${wrong.differing} differ`);
        assert.ok(wrong.differing > maxDifferingShare * wrong.total, `frame ${snapshotFrame + 10}: ${wrong.differing}`);
        await later.close();
        await page.close();
    }
});
