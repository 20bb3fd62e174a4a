// The sound comes on with a click, key or tap, and every later one tries
// again until it plays; until then the bar says why it is off. Here the
// sound files fail to load at first (the server lacks them), and the next
// click loads them. Headless firefox-esr on the test machine never lets its
// audio run (resume() stays pending, even right after a click), so there the
// test checks the retried load and the bar's words, not the sound itself.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as h from './harness.js';

let chromium, firefox;
before(async () => {
    chromium = await h.launchChromium();
    firefox = await h.launchFirefox();
});
after(async () => {
    await chromium.close();
    await firefox.close();
});

const soundState = (page) => page.evaluate(() => ({ state: window.camduel.soundState, on: window.camduel.soundOn,
    note: document.getElementById('sound-note').hidden ? null : document.getElementById('sound-note').textContent }));

const browserCases = [
    { name: 'chromium', browser: () => chromium, audioRuns: true },
    { name: 'firefox', browser: () => firefox, audioRuns: false },
];

const soundRequests = (page) => page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => entry.name.includes('/data/')).length);

for (const { name, browser: launched, audioRuns } of browserCases) {
    test(`${name}: sound files that failed to load are loaded again by the next click`, async () => {
        const site = path.join(h.scratchDir('sound'), 'site');
        fs.cpSync(h.siteDir, site, { recursive: true });
        fs.renameSync(path.join(site, 'data'), path.join(site, 'data-away'));
        const served = await h.serveSite(site);
        const page = await h.openPage(launched(), served, '?demo&lines&frames=900');
        try {
            const untouched = await soundState(page);
            assert.deepEqual(untouched, { state: 'not allowed yet', on: false,
                note: 'Sound off: not allowed yet (click, tap or press a key).' });
            await page.mouse.click(5, 5);
            await page.waitForFunction(() => window.camduel.soundState === 'failed to load', { timeout: 10000 });
            const failed = await soundState(page);
            assert.equal(failed.on, false);
            assert.match(failed.note, /failed to load \(data\/\w+\.wav: 404/);
            await page.screenshot({ path: path.join(h.shotsDir, `web-sound-failed-${name}.png`) });

            fs.renameSync(path.join(site, 'data-away'), path.join(site, 'data'));
            const requestsBefore = await soundRequests(page);
            await page.mouse.click(5, 5);
            if (audioRuns) {
                await page.waitForFunction(() => window.camduel.soundOn, { timeout: 10000 });
                await page.waitForFunction(() => window.camduel.soundsStarted > 0, { timeout: 30000 });
                assert.deepEqual(await soundState(page), { state: 'on', on: true, note: null });
            } else {
                await page.waitForFunction(() => window.camduel.soundState !== 'failed to load', { timeout: 10000 });
                assert.deepEqual(await soundState(page), untouched);
            }
            // The click asked for the files again.
            assert.ok(await soundRequests(page) > requestsBefore);
        } finally {
            await page.close();
            served.close();
        }
    });
}
