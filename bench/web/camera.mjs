// What a camera frame costs the page's main thread, for this tree's site and
// an earlier one side by side: each runs in headless chromium on a fake
// camera (a looping Y4M file of the tests' duel picture) at 320x240, 640x480
// and 1280x720, in the game view and in the calibration view (Tab), for
// SECONDS each, the two sites taking turns so that the machine's load falls
// on both alike. Per run it prints the renderer main thread's busy time
// (page.metrics() TaskDuration) and script time (ScriptDuration) per camera
// frame, and the frames processed against the frames delivered (as the page
// counts them, and as the camera's 30 per second over the time measured).
//
//   scripts/loopback-only.sh node bench/web/camera.mjs [SECONDS] [BASE_SITE]
//
// SECONDS defaults to 20; this tree's site is CAMDUEL_SITE (else
// build-web/site), BASE_SITE defaults to /tmp/camduel-base/build-web/site,
// e.g. built by
//   git worktree add --detach /tmp/camduel-base 1b94637
//   emcmake cmake -S /tmp/camduel-base/web -B /tmp/camduel-base/build-web && cmake --build /tmp/camduel-base/build-web
// Needs the tests' driver (npm ci in tests/web). A benchmark, not a test: it
// reports figures and passes or fails nothing.

import fs from 'node:fs';
import path from 'node:path';
import * as h from '../../tests/web/harness.js';
import { paintDuel } from '../../tests/web/fixtures.js';

const seconds = Number(process.argv[2] || 20);
const sites = [
    { name: 'this', dir: h.siteDir },
    { name: 'base', dir: process.argv[3] || '/tmp/camduel-base/build-web/site' },
];
const sizes = [[320, 240], [640, 480], [1280, 720]];
const views = ['game', 'calibration'];
const cameraFramesPerSecond = 30;  // the Y4M files' rate
const fileFrames = 60;             // the camera loops over these
const warmUpMs = 3000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function cameraFile(width, height) {
    const file = path.join(h.scratchDir('bench-camera'), `duel-${width}x${height}.y4m`);
    h.writeY4m(file, width, height, fileFrames, (k, rgb) => paintDuel(k, rgb, width, height));
    return file;
}

const counters = () => ({ processed: window.camduel.framesProcessed, delivered: window.camduel.framesDelivered,
    grabPath: window.camduel.grabPath || 'video', error: window.camduel.error });

async function measure(site, camera, view) {
    const browser = await h.launchChromium({ camera });
    try {
        const page = await h.openPage(browser, site, '');
        await page.waitForFunction(() => window.camduel.framesProcessed > 0 || window.camduel.error !== null,
            { timeout: 60000 });
        if (view === 'calibration') await page.keyboard.press('Tab');
        await sleep(warmUpMs);
        const m0 = await page.metrics();
        const c0 = await page.evaluate(counters);
        const t0 = performance.now();
        await sleep(seconds * 1000);
        const m1 = await page.metrics();
        const c1 = await page.evaluate(counters);
        const elapsed = (performance.now() - t0) / 1000;
        if (c1.error !== null) return { error: c1.error };
        const processed = c1.processed - c0.processed;
        const delivered = c1.delivered - c0.delivered;
        const byClock = elapsed * cameraFramesPerSecond;
        return {
            taskMs: 1000 * (m1.TaskDuration - m0.TaskDuration) / byClock,
            scriptMs: 1000 * (m1.ScriptDuration - m0.ScriptDuration) / byClock,
            processed, delivered, byClock, grabPath: c1.grabPath,
        };
    } finally {
        await browser.close();
    }
}

const servers = {};
for (const site of sites) {
    if (!fs.existsSync(path.join(site.dir, 'index.html'))) {
        console.error(`no site in ${site.dir}`);
        process.exit(2);
    }
    servers[site.name] = await h.serveSite(site.dir);
}
console.log(`${seconds} s per run; main-thread ms per camera frame (${cameraFramesPerSecond}/s over the time measured)`);
console.log('size      view         site  grab   task ms  script ms  processed  delivered(page)  delivered(clock)  processed/delivered');
for (const [width, height] of sizes) {
    const camera = cameraFile(width, height);
    for (const view of views) {
        for (const site of sites) {
            const r = await measure(servers[site.name], camera, view);
            const label = `${`${width}x${height}`.padEnd(9)} ${view.padEnd(12)} ${site.name.padEnd(5)}`;
            if (r.error) {
                console.log(`${label} failed: ${r.error}`);
                continue;
            }
            const share = r.delivered > 0 ? `${(100 * r.processed / r.delivered).toFixed(1)} %` : '-';
            console.log(`${label} ${r.grabPath.padEnd(6)} ${r.taskMs.toFixed(2).padStart(7)}  ` +
                `${r.scriptMs.toFixed(2).padStart(9)}  ${String(r.processed).padStart(9)}  ` +
                `${String(r.delivered).padStart(14)}  ${r.byClock.toFixed(0).padStart(16)}  ${share.padStart(19)}`);
        }
    }
    fs.rmSync(path.dirname(camera), { recursive: true, force: true });
}
for (const server of Object.values(servers)) server.close();
