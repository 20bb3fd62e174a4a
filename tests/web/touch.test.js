// Touch on phones and a tablet in chromium (puppeteer's device
// descriptions: size, pixel ratio, touch), over a still fake camera showing
// the eyedropper's fixture picture: the calibration view opened by its
// button; taps at the picture points of the desktop's eyedropper clicks,
// for the player chosen with the Red and Blue buttons, write the desktop's
// lines and leave its offsets; a tap on the backdrop, then the Undo button,
// gives the old offsets and, with the next frame, the old mask; the Reset
// button sets all twelve offsets to 0; a touch held and moved reads out the
// pixel under it.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';
import { applyLayout, layouts } from './layouts.js';

// The desktop's fixture picture (tests/lib/EyedropperClicks.h): backdrop, a
// red box, a small red square, a blue box and a patch no rule passes.
const backdrop = [90, 140, 90], red = [200, 30, 0], blue = [10, 40, 200], patch = [60, 110, 12];
const boxes = [[30, 50, 90, 60, red], [150, 30, 20, 20, red], [200, 100, 80, 70, blue], [200, 20, 20, 20, patch]];
function paintFixture(rgb) {
    for (let y = 0; y < 240; ++y) {
        for (let x = 0; x < 320; ++x) {
            let colour = backdrop;
            for (const [bx, by, w, hgt, c] of boxes) if (x >= bx && x < bx + w && y >= by && y < by + hgt) colour = c;
            rgb.set(colour, 3 * (y * 320 + x));
        }
    }
}

// The desktop's clicks of that table a tap can stand for (a tap has no
// middle button and cannot land outside the picture), at the same camera
// pixels; `writes` says whether the desktop's click writes lines. The left
// button is the red player's, the right one the blue player's.
const tapCases = [
    { name: 'left click on the patch', camera: [210, 30], player: 'red', writes: true },
    { name: 'the patch passes now', camera: [205, 25], player: 'red', writes: false },
    { name: 'right click on the blue box', camera: [240, 130], player: 'blue', writes: false },
    { name: 'right click on the blue box\'s corner', camera: [279, 169], player: 'blue', writes: true },
];
const buttonOf = { red: 'left', blue: 'right' };
const resetLines = [0, 1, 2, 3, 4, 5].map((k) => `redAdj[${k}]: 0\tbluAdj[${k}]: 0`);
// Backdrop, away from every box: the red rule must widen a long way for it.
const backdropPoint = [300, 60];

const touchLayouts = ['phone-portrait', 'phone2-landscape', 'tablet-portrait', 'tablet-landscape']
    .map((name) => layouts.find((l) => l.name === name));

const consoleNow = (page) => page.evaluate(() => window.camduel.console.slice());
const offsetsNow = (page) => page.evaluate(() => {
    const s = window.camduel.state();
    return { red: s.red.offsets, blue: s.blue.offsets };
});

test('taps give the desktop\'s eyedropper lines; undo and reset by their buttons', async () => {
    const camera = path.join(h.scratchDir('fixture'), 'fixture.y4m');
    h.writeY4m(camera, 320, 240, 10, (k, rgb) => paintFixture(rgb));
    const site = await h.serveSite();
    const browser = await h.launchChromium({ camera });
    try {
        // The mouse's lines and offsets on a desktop window, click by click.
        const desktop = await browser.newPage();
        await desktop.goto(`${site.url}?lines`);
        await desktop.waitForFunction(() => window.camduel.ready && window.camduel.framesProcessed >= 3);
        await desktop.keyboard.press('Tab');
        await h.nextFrame(desktop);
        const clicked = [];
        for (const c of tapCases) {
            const before = (await consoleNow(desktop)).length;
            const at = await h.clientPointOfCameraPixel(desktop, ...c.camera);
            await desktop.mouse.click(at.x, at.y, { button: buttonOf[c.player] });
            const lines = (await consoleNow(desktop)).slice(before);
            assert.equal(lines.length > 0, c.writes, `desktop window: ${c.name}: ${lines.join(' | ')}`);
            clicked.push({ lines, offsets: await offsetsNow(desktop) });
        }
        await desktop.close();

        for (const layout of touchLayouts) {
            const page = await browser.newPage();
            page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
            await applyLayout(page, layout);
            await page.goto(`${site.url}?lines`);
            await page.waitForFunction(() => window.camduel.ready && window.camduel.framesProcessed >= 3);

            // A tap in the game view picks nothing.
            const patchAt = await h.clientPointOfCameraPixel(page, ...tapCases[0].camera);
            await page.touchscreen.tap(patchAt.x, patchAt.y);
            assert.deepEqual(await consoleNow(page), [], `${layout.name}: a tap in the game view`);

            await page.tap('#calibrate-button');
            await page.waitForFunction(() => document.body.classList.contains('calibrating'));
            await h.nextFrame(page);
            // The panel names the buttons and taps, not keys.
            const panel = await page.evaluate(() => window.camduel.texts());
            assert.ok(panel.includes('hold and move a finger to read a pixel; Calibrate returns to the game'),
                `${layout.name}: ${panel.join(' | ')}`);
            assert.ok(panel.includes('the red offsets\' + and - buttons move each by 5'), `${layout.name}: ${panel.join(' | ')}`);
            assert.deepEqual(panel.filter((l) => /keys [0-9a-z]|Tab|press 0/.test(l)), [], `${layout.name}: key words`);
            for (const [i, c] of tapCases.entries()) {
                await page.tap(`#pick-${c.player}`);
                const before = (await consoleNow(page)).length;
                const at = await h.clientPointOfCameraPixel(page, ...c.camera);
                await page.touchscreen.tap(at.x, at.y);
                const written = (await consoleNow(page)).slice(before);
                assert.deepEqual({ lines: written, offsets: await offsetsNow(page) }, clicked[i],
                    `${layout.name}: ${c.name}`);
            }
            // The editor shows the offsets the taps left.
            const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#offset-editor output'),
                (o) => Number(o.textContent)));
            const last = clicked.at(-1).offsets;
            assert.deepEqual(shown, [...last.red, ...last.blue], `${layout.name}: the editor`);

            // A tap on the backdrop widens red a long way; Undo takes it back.
            await page.tap('#pick-red');
            await h.nextFrame(page);
            const kept = await page.evaluate(() => window.camduel.state().red);
            const at = await h.clientPointOfCameraPixel(page, ...backdropPoint);
            await page.touchscreen.tap(at.x, at.y);
            await h.nextFrame(page);
            const widened = await page.evaluate(() => window.camduel.state().red);
            assert.notDeepEqual(widened.offsets, kept.offsets, `${layout.name}: the backdrop tap`);
            assert.ok(widened.maskPixels > kept.maskPixels + 10000, `${layout.name}: ${kept.maskPixels} -> ${widened.maskPixels}`);
            await page.tap('#undo-button');
            assert.deepEqual((await offsetsNow(page)).red, kept.offsets, `${layout.name}: undo`);
            await h.nextFrame(page);
            assert.deepEqual(await page.evaluate(() => window.camduel.state().red), kept, `${layout.name}: the old mask`);
            await page.screenshot({ path: path.join(h.shotsDir, `touch-${layout.name}.png`) });

            const before = (await consoleNow(page)).length;
            await page.tap('#reset-button');
            assert.deepEqual((await consoleNow(page)).slice(before), resetLines, `${layout.name}: reset`);
            assert.deepEqual(await offsetsNow(page), { red: [0, 0, 0, 0, 0, 0], blue: [0, 0, 0, 0, 0, 0] });

            // A touch held and moved reads out the pixel under it, as hover
            // does, and picks nothing.
            const from = await h.clientPointOfCameraPixel(page, 60, 150);
            const to = await h.clientPointOfCameraPixel(page, 60, 80);
            const lines = (await consoleNow(page)).length;
            await page.touchscreen.touchStart(from.x, from.y);
            await page.touchscreen.touchMove(to.x, to.y);
            const readOut = (await page.evaluate(() => window.camduel.texts())).filter((l) => l.startsWith('pixel ('));
            await page.touchscreen.touchEnd();
            assert.ok(readOut.some((l) => l.startsWith('pixel (60, 80)') &&
                l.endsWith('; a tap widens red (the Red and Blue buttons choose)')), `${layout.name}: ${readOut.join(' | ')}`);
            assert.equal((await consoleNow(page)).length, lines, `${layout.name}: a moved touch picks nothing`);
            await page.close();
        }
    } finally {
        await browser.close();
        site.close();
    }
});

// Firefox with touch events (as on a touch screen), on a phone's screen,
// over the demo: taps for the blue and the red player on the backdrop's
// top corners (which no shape of the demo reaches) write the lines the
// mouse's right and left clicks write at the same picture points, and Undo
// takes the last one back.
test('firefox: taps pick as the mouse does; Undo takes a tap back', async () => {
    const site = await h.serveSite();
    const browser = await h.launchFirefox({ touch: true });
    const picks = [{ player: 'blue', camera: [10, 12] }, { player: 'red', camera: [309, 12] }];
    try {
        const open = async (layout) => {
            const page = await h.openPage(browser, site, '?demo', (p) => applyLayout(p, layout, 'firefox'));
            await page.waitForFunction(() => window.camduel.framesProcessed >= 3);
            return page;
        };
        const desktop = await open(layouts.find((l) => l.name === 'desktop-900x640'));
        await desktop.keyboard.press('Tab');
        await h.nextFrame(desktop);
        const clicked = [];
        for (const p of picks) {
            const before = (await consoleNow(desktop)).length;
            const at = await h.clientPointOfCameraPixel(desktop, ...p.camera);
            await desktop.mouse.click(at.x, at.y, { button: buttonOf[p.player] });
            clicked.push({ lines: (await consoleNow(desktop)).slice(before), offsets: await offsetsNow(desktop) });
        }
        await desktop.close();
        assert.ok(clicked.every((c) => c.lines.length > 0), JSON.stringify(clicked));

        const phone = layouts.find((l) => l.name === 'phone-portrait');
        const page = await open(phone);
        await page.tap('#calibrate-button');
        await page.waitForFunction(() => document.body.classList.contains('calibrating'));
        await h.nextFrame(page);
        const offsets = [];
        for (const [i, p] of picks.entries()) {
            await page.tap(`#pick-${p.player}`);
            offsets.push(await offsetsNow(page));
            const before = (await consoleNow(page)).length;
            const at = await h.clientPointOfCameraPixel(page, ...p.camera);
            await page.touchscreen.tap(at.x, at.y);
            assert.deepEqual({ lines: (await consoleNow(page)).slice(before), offsets: await offsetsNow(page) },
                clicked[i], `firefox: tap for ${p.player}`);
        }
        // The last tap's read-out names taps.
        const panel = await page.evaluate(() => window.camduel.texts());
        assert.ok(panel.includes('pixel (309, 12): R 90 G 140 B 90; a tap widens red (the Red and Blue buttons choose)'),
            panel.join(' | '));
        await page.tap('#undo-button');
        assert.deepEqual(await offsetsNow(page), offsets[1], 'firefox: undo');
        await page.screenshot({ path: path.join(h.shotsDir, 'touch-firefox-phone-portrait.png') });
        await page.close();
    } finally {
        await browser.close();
        site.close();
    }
});
