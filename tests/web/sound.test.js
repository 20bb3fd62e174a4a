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
            // The click asked for the files again. A browser may list a
            // request only once its response is in, after the state changed.
            await page.waitForFunction((before) => performance.getEntriesByType('resource')
                .filter((entry) => entry.name.includes('/data/')).length > before, { timeout: 10000 }, requestsBefore);
        } finally {
            await page.close();
            served.close();
        }
    });
}

// A browser that keeps the audio suspended after the first gesture (as
// some do until the page has been used a little): every resume() of the
// first click is refused, the sound stays off with its note, and the next
// gesture's resume() starts it.
test('chromium: sound still suspended after a click comes on with the next one', async () => {
    const served = await h.serveSite();
    const page = await h.openPage(chromium, served, '?demo&frames=900', (p) => p.evaluateOnNewDocument(() => {
        // The context made by the first click starts suspended, and resume()
        // is refused until the test allows it.
        window.resumesHeldBack = 0;
        window.allowResume = false;
        const Original = window.AudioContext;
        window.AudioContext = class HeldBack extends Original {
            constructor(...args) {
                super(...args);
                super.suspend();
            }

            resume() {
                if (!window.allowResume) {
                    ++window.resumesHeldBack;
                    return this.suspend();
                }
                return super.resume();
            }
        };
    }));
    try {
        await page.mouse.click(5, 5);
        // The files load; the context stays suspended.
        await page.waitForFunction(() => window.resumesHeldBack > 0, { timeout: 10000 });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        assert.deepEqual(await soundState(page), { state: 'not allowed yet', on: false,
            note: 'Sound off: not allowed yet (click, tap or press a key).' });
        await page.evaluate(() => { window.allowResume = true; });
        await page.keyboard.press('[');
        await page.waitForFunction(() => window.camduel.soundOn, { timeout: 10000 });
        await page.waitForFunction(() => window.camduel.soundsStarted > 0, { timeout: 30000 });
        assert.deepEqual(await soundState(page), { state: 'on', on: true, note: null });
    } finally {
        await page.close();
        served.close();
    }
});
