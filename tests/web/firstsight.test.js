// First sight in chromium: with a fake camera whose clip shows red, then
// blue, then red again, the small preview beside the picture plays the
// camera's frames and each player's seen state follows the clip; the demo
// has no preview.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';

// 60 frames at 30 per second, looped by the fake camera: a red box in
// frames 0..29, a blue box in frames 30..59, on a grey backdrop.
const clipFrames = 60;
function paintClip(k, rgb) {
    const colour = k < 30 ? [200, 30, 0] : [10, 40, 200];
    for (let y = 0; y < 240; ++y) {
        for (let x = 0; x < 320; ++x) {
            const inBox = x >= 110 && x < 210 && y >= 70 && y < 170;
            rgb.set(inBox ? colour : [110, 110, 110], 3 * (y * 320 + x));
        }
    }
}

const seenNow = (page) => page.evaluate(() => ({ red: document.getElementById('seen-red').dataset.seen,
    blue: document.getElementById('seen-blue').dataset.seen }));

// The clip's two halves, each in turn, twice: the badges follow.
const seenCases = [
    { name: 'red in view', want: { red: 'yes', blue: 'no' } },
    { name: 'blue in view, red gone', want: { red: 'no', blue: 'yes' } },
    { name: 'red back', want: { red: 'yes', blue: 'no' } },
    { name: 'blue back', want: { red: 'no', blue: 'yes' } },
];

test('the preview plays the camera and the seen states follow the clip', async () => {
    const camera = path.join(h.scratchDir('seen'), 'seen.y4m');
    h.writeY4m(camera, 320, 240, clipFrames, paintClip);
    const site = await h.serveSite();
    const browser = await h.launchChromium({ camera });
    try {
        const page = await h.openPage(browser, site, '');
        await page.waitForFunction(() => window.camduel.framesProcessed >= 3);
        for (const c of seenCases) {
            await page.waitForFunction((want) => {
                const of = (p) => document.getElementById(`seen-${p}`).dataset.seen;
                return of('red') === want.red && of('blue') === want.blue;
            }, { timeout: 10000, polling: 20 }, c.want).catch(async () => {
                assert.fail(`${c.name}: badges ${JSON.stringify(await seenNow(page))}`);
            });
        }
        const texts = await page.evaluate(() => ({ red: document.getElementById('seen-red').textContent,
            blue: document.getElementById('seen-blue').textContent,
            help: document.getElementById('help').textContent }));
        assert.match(texts.red + texts.blue, /(red: seen|red: not seen)(blue: seen|blue: not seen)/);
        assert.match(texts.help, /Calibrate/);

        // The preview shows the camera's frames: its size, frames counted
        // by the video and a picture that changes with the clip.
        const preview = async () => page.evaluate(() => {
            const video = document.getElementById('preview');
            const c = document.createElement('canvas');
            c.width = 32;
            c.height = 24;
            c.getContext('2d').drawImage(video, 0, 0, 32, 24);
            const [r, g, b] = c.getContext('2d').getImageData(16, 12, 1, 1).data;
            return { hidden: video.hidden, width: video.videoWidth, height: video.videoHeight,
                frames: video.getVideoPlaybackQuality().totalVideoFrames, centre: r > b + 60 ? 'red' : b > r + 60 ? 'blue' : 'grey' };
        });
        const first = await preview();
        assert.deepEqual({ hidden: first.hidden, width: first.width, height: first.height },
            { hidden: false, width: 320, height: 240 });
        const centres = new Set([first.centre]);
        let last = first;
        for (let i = 0; i < 40 && centres.size < 2; ++i) {
            await new Promise((resolve) => setTimeout(resolve, 100));
            last = await preview();
            centres.add(last.centre);
        }
        assert.ok(last.frames > first.frames, `frames ${first.frames} -> ${last.frames}`);
        assert.deepEqual([...centres].sort(), ['blue', 'red'], 'the preview shows the clip');
        await page.screenshot({ path: path.join(h.shotsDir, 'firstsight-camera.png') });

        const demo = await h.openPage(browser, site, '?demo&frames=5');
        assert.equal(await demo.evaluate(() => document.getElementById('preview').hidden), true, 'no preview in the demo');
    } finally {
        await browser.close();
        site.close();
    }
});
