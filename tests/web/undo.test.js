// Undo on the page in chromium, over a still fake camera (every frame the
// fixture's frame 0): with the calibration view on, a left click on the
// grey background widens the red rule and the red mask takes in the
// background; 'u' takes the change back, and the next frame's mask is the
// one from before the click.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { paintDuel } from './fixtures.js';

// Camera pixel (250, 30) is background: the fixture's greys 96 and 112 around
// it, which reach the page a few levels darker. The red rule (G < 105,
// B < 10 at offset 0) passes greys of 110 to 114 with G < 115 and B < 115:
// the desktop writes these lines for such a click.
const background = { x: 250, y: 30 };
const clickLines = ['redAdj[1]: 10', 'redAdj[2]: 105'];
const undoLines = ['redAdj[1]: 0\tbluAdj[1]: 0', 'redAdj[2]: 0\tbluAdj[2]: 0'];
const startOffsets = [0, 0, 0, 0, 0, 0];

test('u takes back an eyedropper pick: offsets, console lines and the mask', async () => {
    const camera = path.join(h.scratchDir('still'), 'still.y4m');
    h.writeY4m(camera, 320, 240, 10, (k, rgb) => paintDuel(0, rgb, 320, 240));
    const site = await h.serveSite();
    const browser = await h.launchChromium({ camera });
    try {
        const page = await h.openPage(browser, site, '?lines');
        await page.waitForFunction(() => window.camduel.framesProcessed >= 3);
        await page.keyboard.press('Tab');
        await h.nextFrame(page);
        const before = await page.evaluate(() => window.camduel.state().red);
        assert.deepEqual(before.offsets, startOffsets);

        const at = await h.clientPointOfCameraPixel(page, background.x, background.y);
        await page.mouse.move(at.x, at.y);
        const readOut = (await page.evaluate(() => window.camduel.texts())).find((l) => l.startsWith('pixel ('));
        await page.mouse.click(at.x, at.y, { button: 'left' });
        assert.deepEqual(await page.evaluate(() => window.camduel.console), clickLines, readOut);
        await h.nextFrame(page);
        const widened = await page.evaluate(() => window.camduel.state().red);
        assert.deepEqual(widened.offsets, [0, 10, 105, 0, 0, 0]);
        assert.ok(widened.maskPixels > before.maskPixels + 10000, `${before.maskPixels} -> ${widened.maskPixels}`);
        h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), path.join(h.shotsDir, 'web-picked.png'));

        await page.keyboard.press('u');
        const afterUndo = await page.evaluate(() => ({ console: window.camduel.console,
            offsets: window.camduel.state().red.offsets }));
        assert.deepEqual(afterUndo, { console: [...clickLines, ...undoLines], offsets: startOffsets });
        await h.nextFrame(page);
        const undone = await page.evaluate(() => window.camduel.state().red);
        assert.deepEqual(undone, before);
        // Nothing left to take back.
        await page.keyboard.press('u');
        assert.equal(await page.evaluate(() => window.camduel.console.length), clickLines.length + undoLines.length);
    } finally {
        await browser.close();
        site.close();
    }
});
