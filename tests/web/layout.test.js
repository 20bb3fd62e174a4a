// The page's layouts in chromium and firefox, each with the game view and the
// calibration view opened by its button: the picture as large as its space
// allows at 4:3, the bar in one row, the panel's text at least 11 CSS px
// (drawn on the canvas when its scale allows, else given as page text) and
// nothing over the panel. Screenshots of every layout are kept in the shots
// folder.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { applyLayout, boxesOf, layouts, overlap, press } from './layouts.js';

const smallestTextPx = 11;
// The canvas's panel font, in logical pixels; the canvas is 1024 wide.
const canvasTextPx = 13;
const neighbours = ['#bar', '#picture', '#first-sight', '#log', '#offset-editor', '#message'];

const shared = h.siteAndBrowsers({ chromium: () => h.launchChromium(), firefox: () => h.launchFirefox() });

// The picture's box in the stage's.
async function fit(page) {
    return page.evaluate(() => {
        const p = document.getElementById('picture').getBoundingClientRect();
        const s = document.getElementById('stage').getBoundingClientRect();
        const bar = document.getElementById('bar').getBoundingClientRect();
        return { width: p.width, height: p.height, stageWidth: s.width, stageHeight: s.height, barHeight: bar.height,
            viewWidth: window.innerWidth, viewHeight: window.innerHeight,
            inside: p.left >= s.left - 0.5 && p.right <= s.right + 0.5 && p.top >= s.top - 0.5 && p.bottom <= s.bottom + 0.5 };
    });
}

async function nextPass(page) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

for (const browserName of ['chromium', 'firefox']) for (const layout of layouts) {
    test(`${browserName}: layout ${layout.name}: picture, bar, panel text and what lies over it`, async () => {
        const page = await shared[browserName].newPage();
        await applyLayout(page, layout, browserName);
        await page.goto(`${shared.site.url}?demo&lines`);
        await page.waitForFunction(() => window.camduel.ready && window.camduel.framesProcessed >= 10);
        await nextPass(page);
        const game = await fit(page);
        const shown = JSON.stringify(game);
        assert.ok(Math.abs(game.width * 3 - game.height * 4) <= 4, `4:3: ${shown}`);
        assert.ok(game.inside, `inside the stage: ${shown}`);
        // As large as the stage allows: it meets the stage's width or height.
        assert.ok(Math.abs(game.width - game.stageWidth) <= 1 || Math.abs(game.height - game.stageHeight) <= 1, shown);
        assert.ok(game.barHeight <= 48, `the bar is one row: ${shown}`);
        await page.screenshot({ path: path.join(h.shotsDir, `layout-${browserName}-${layout.name}-game.png`) });

        await press(page, layout, '#calibrate-button');
        await page.waitForFunction(() => document.body.classList.contains('calibrating'));
        await nextPass(page);
        await nextPass(page);
        const calibration = await fit(page);
        assert.ok(Math.abs(calibration.width * 3 - calibration.height * 4) <= 4, JSON.stringify(calibration));
        const canvasPx = canvasTextPx * calibration.width / 1024;
        // The lines drawn and the page's copy, read at one drawn scene.
        const { panel, texts } = await page.evaluate(() => {
            const drawn = window.camduel.texts();
            const e = document.getElementById('panel-text');
            return { texts: drawn, panel: { hidden: e.hidden, text: e.textContent,
                sizes: Array.from(e.querySelectorAll('pre'), (pre) => parseFloat(getComputedStyle(pre).fontSize)) } };
        });
        if (canvasPx >= smallestTextPx) {
            assert.ok(panel.hidden, `the canvas draws ${canvasPx.toFixed(1)} px text; no copy needed`);
            // The canvas's panel: nothing of the page lies over the picture.
            const boxes = await boxesOf(page, neighbours);
            for (const s of neighbours.filter((s) => s !== '#picture' && boxes[s] !== null)) {
                assert.ok(!overlap(boxes[s], boxes['#picture']), `${s} over the picture: ${JSON.stringify(boxes)}`);
            }
        } else {
            assert.ok(!panel.hidden, `the canvas draws ${canvasPx.toFixed(1)} px text: the page gives it`);
            assert.ok(panel.sizes.length === 2 && panel.sizes.every((px) => px >= smallestTextPx), JSON.stringify(panel));
            // The page's copy holds every line the canvas drew.
            for (const line of texts) assert.ok(panel.text.includes(line), `${line} missing from ${panel.text}`);
            const boxes = await boxesOf(page, ['#panel-text', ...neighbours]);
            for (const s of neighbours.filter((s) => boxes[s] !== null)) {
                assert.ok(!overlap(boxes[s], boxes['#panel-text']), `${s} over the panel: ${JSON.stringify(boxes)}`);
            }
        }
        if (layout.name === 'phone-portrait') assert.ok(!panel.hidden, 'a 390 px phone gets the panel as page text');
        await page.screenshot({ path: path.join(h.shotsDir, `layout-${browserName}-${layout.name}-calibration.png`) });
        await page.close();
    });
}
