// The mirror in chromium: chosen once, it is remembered; with it on the demo
// writes the desktop replay's lines byte for byte, the game view is the
// unmirrored one flipped left to right, and the pointer reads out the
// game's pixel under it (the column shown at x is the game's 319 - x).

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';

const shared = h.siteAndBrowser();

const frames = 120;

// The PNG data URL flipped left to right, drawn in the page.
async function flipped(page, url) {
    return page.evaluate(async (u) => {
        const image = new Image();
        image.src = u;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const ctx = c.getContext('2d');
        ctx.setTransform(-1, 0, 0, 1, image.width, 0);
        ctx.drawImage(image, 0, 0);
        return c.toDataURL('image/png');
    }, url);
}

test('the mirror flips the picture only, and is remembered', async () => {
    const page = await h.openPage(shared.browser, shared.site, `?demo&lines&frames=${frames}`);
    assert.equal(await page.evaluate(() => document.getElementById('mirror-button').getAttribute('aria-pressed')),
        'false', 'off by default');
    await page.click('#mirror-button');
    await h.waitUntilDone(page);
    const lines = await page.evaluate(() => window.camduel.lines);
    const want = h.desktopLines(['--demo', '--frames', String(frames)]);
    assert.equal(lines.length, want.length);
    const first = lines.findIndex((line, i) => line !== want[i]);
    assert.equal(first, -1, `frame ${first} differs:\n${lines[first]}\n${want[first]}`);

    const mirrored = await page.evaluate(() => window.camduel.snapshot());
    h.writeDataUrl(mirrored, path.join(h.shotsDir, 'mirror-on.png'));
    await page.click('#mirror-button');
    const plain = await page.evaluate(() => window.camduel.snapshot());
    // Outline edges are antialiased on each side of the flip; a handful of
    // pixels may differ, a picture not flipped differs by thousands.
    const same = await h.countDifferentPixels(page, mirrored, await flipped(page, plain), 64);
    assert.ok(same.differing < 200, JSON.stringify(same));
    const unflipped = await h.countDifferentPixels(page, mirrored, plain, 64);
    assert.ok(unflipped.differing > 5000, JSON.stringify(unflipped));

    // Turned on again, it stays on for the next load; the read-out names
    // the game's column for the one shown.
    await page.click('#mirror-button');
    const again = await h.openPage(shared.browser, shared.site, '?demo&frames=30');
    assert.equal(await again.evaluate(() => document.getElementById('mirror-button').getAttribute('aria-pressed')), 'true');
    // The calibration view shows a picture from the next frame on.
    await again.keyboard.press('Tab');
    await h.waitUntilDone(again);
    const at = await again.evaluate(() => {
        const box = document.getElementById('picture').getBoundingClientRect();
        // The middle of camera column 100, row 62, as shown.
        return { x: box.left + (100.5 * 3.2) * box.width / 1024, y: box.top + (62.5 * 3.2) * box.height / 768 };
    });
    await again.mouse.move(at.x, at.y);
    const readOut = (await again.evaluate(() => window.camduel.texts())).filter((l) => l.startsWith('pixel ('));
    assert.ok(readOut.some((l) => l.startsWith('pixel (219, 62)')), readOut.join(' | '));
    await again.click('#mirror-button');
    await again.close();
    await page.close();
});
