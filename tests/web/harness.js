// What the browser tests share: a static server for the built site, the two
// browsers driven by puppeteer-core (Debian's own binaries, nothing
// downloaded), runs of the desktop replay tool for the expected results, a
// Y4M writer for fake cameras, and picture comparison done in a page.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveSite as serveFolder } from '../../scripts/serve-site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');
export const siteDir = process.env.CAMDUEL_SITE || path.join(repoRoot, 'build-web/site');
export const replayTool = process.env.CAMDUEL_REPLAY || path.join(repoRoot, 'build/apps/replay/camduel-replay');

// Screenshots the tests keep for people to look at.
export const shotsDir = process.env.CAMDUEL_SHOTS || scratchDir('shots');

export function scratchDir(name) {
    return fs.mkdtempSync(path.join(os.tmpdir(), `camduel-web-${name}-`));
}

// The tests and benchmarks open servers and browsers only inside a network
// namespace that has nothing but the loopback device (scripts/loopback-only.sh,
// which scripts/web.sh --test uses), so no page can reach another address.
export function requireLoopbackOnly() {
    const devices = Object.keys(os.networkInterfaces()).filter((name) => name !== 'lo');
    if (devices.length > 0) {
        throw new Error(`network devices besides lo (${devices.join(', ')}): run through scripts/loopback-only.sh`);
    }
}

// Serves a site folder (the built page unless told) on a free port of
// localhost with the site server scripts/run.sh --web uses; resolves to
// { url, port, close }.
export function serveSite(dir = siteDir) {
    requireLoopbackOnly();
    return serveFolder(dir, 0);
}

// Headless chromium as root on a closed network; `camera` is a Y4M file for
// the fake camera (or a missing path), `deny` refuses the camera, `extraArgs`
// are further command-line switches.
export async function launchChromium({ camera = null, deny = false, extraArgs = [] } = {}) {
    requireLoopbackOnly();
    const args = ['--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${scratchDir('chromium')}`,
        '--window-size=1280,900', ...extraArgs];
    if (camera !== null || deny) args.push('--use-fake-device-for-media-stream');
    if (camera !== null) args.push(`--use-file-for-fake-video-capture=${camera}`);
    args.push(deny ? '--deny-permission-prompts' : '--use-fake-ui-for-media-stream');
    return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
        defaultViewport: { width: 1280, height: 900 }, protocolTimeout: 120000 });
}

// Headless firefox-esr over WebDriver BiDi with a synthetic fake camera;
// with `touch` it has touch events, as it has on a touch screen.
export async function launchFirefox({ touch = false } = {}) {
    requireLoopbackOnly();
    const prefs = { 'media.navigator.streams.fake': true, 'media.navigator.permission.disabled': true };
    if (touch) prefs['dom.w3c_touch_events.enabled'] = 1;
    return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        defaultViewport: { width: 1280, height: 900 }, protocolTimeout: 120000, extraPrefsFirefox: prefs });
}

// The served site and browsers for the tests of one file: `launches` maps a
// name to a function launching a browser; the site and each browser start
// before the file's first test and close after its last, and the returned
// object's site and named browsers are set from then on.
export function siteAndBrowsers(launches) {
    const shared = { site: null };
    before(async () => {
        shared.site = await serveSite();
        for (const [name, launch] of Object.entries(launches)) shared[name] = await launch();
    });
    after(async () => {
        for (const name of Object.keys(launches)) await shared[name].close();
        shared.site.close();
    });
    return shared;
}

// The served site and one browser (chromium by default), as `browser`.
export function siteAndBrowser(launch = () => launchChromium()) {
    return siteAndBrowsers({ browser: launch });
}

// The client position of the window pixel at the centre of camera pixel
// (x, y): 3.2 window pixels per camera pixel in the 1024x768 picture, which
// the page scales to its stage.
export async function clientPointOfCameraPixel(page, x, y) {
    const windowX = Math.floor((x + 0.5) * 3.2), windowY = Math.floor((y + 0.5) * 3.2);
    return page.evaluate((lx, ly) => {
        const box = document.getElementById('picture').getBoundingClientRect();
        return { x: box.left + (lx + 0.5) * box.width / 1024, y: box.top + (ly + 0.5) * box.height / 768 };
    }, windowX, windowY);
}

// Waits for a frame stepped after this call.
export async function nextFrame(page) {
    const now = await page.evaluate(() => window.camduel.framesProcessed);
    await page.waitForFunction((n) => window.camduel.framesProcessed > n, {}, now);
}

// Opens the page with the query and waits until it takes input (or failed).
// `prepare(page)` runs before the page loads (for evaluateOnNewDocument).
export async function openPage(browser, site, query, prepare = null) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
    if (prepare !== null) await prepare(page);
    await page.goto(`${site.url}${query}`);
    await page.waitForFunction(() => window.camduel !== undefined && window.camduel.ready);
    return page;
}

export async function waitUntilDone(page, timeoutMs = 90000) {
    await page.waitForFunction(() => window.camduel.done, { timeout: timeoutMs, polling: 100 });
}

// camduel-replay's standard output, as lines, with its exit status checked.
export function desktopLines(args) {
    const result = spawnSync(replayTool, ['--headless', ...args], { cwd: repoRoot, encoding: 'utf8',
        env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, maxBuffer: 1 << 28 });
    if (result.status !== 0) throw new Error(`camduel-replay ${args.join(' ')}: status ${result.status}: ${result.stderr}`);
    return result.stdout.split('\n').filter((line) => line !== '');
}

// The desktop window's picture right after camera frame `frame` of the demo,
// as a PNG file (needs an X display).
export function desktopDemoSnapshot(frame, file) {
    execFileSync(replayTool, ['--demo', '--frames', String(frame + 1), '--snapshot', `${frame}:${file}`],
        { cwd: repoRoot, env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'inherit', timeout: 120000 });
}

// A data URL's bytes written to a file.
export function writeDataUrl(dataUrl, file) {
    fs.writeFileSync(file, Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64'));
}

// A Y4M file (4:2:0, 30 fps) of the RGB frames paint(k, rgb) draws.
export function writeY4m(file, width, height, count, paint) {
    const rgb = new Uint8Array(width * height * 3);
    const ySize = width * height, cSize = (width / 2) * (height / 2);
    const chunks = [Buffer.from(`YUV4MPEG2 W${width} H${height} F30:1 Ip A1:1 C420jpeg\n`)];
    const clamp = (v) => Math.max(0, Math.min(255, Math.round(v)));
    for (let k = 0; k < count; ++k) {
        paint(k, rgb);
        const plane = Buffer.alloc(ySize + 2 * cSize);
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const i = 3 * (y * width + x);
                plane[y * width + x] = clamp(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]);
            }
        }
        for (let y = 0; y < height / 2; ++y) {
            for (let x = 0; x < width / 2; ++x) {
                let u = 0, v = 0;
                for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
                    const i = 3 * ((2 * y + dy) * width + 2 * x + dx);
                    u += -0.168736 * rgb[i] - 0.331264 * rgb[i + 1] + 0.5 * rgb[i + 2] + 128;
                    v += 0.5 * rgb[i] - 0.418688 * rgb[i + 1] - 0.081312 * rgb[i + 2] + 128;
                }
                plane[ySize + y * (width / 2) + x] = clamp(u / 4);
                plane[ySize + cSize + y * (width / 2) + x] = clamp(v / 4);
            }
        }
        chunks.push(Buffer.from('FRAME\n'), plane);
    }
    fs.writeFileSync(file, Buffer.concat(chunks));
}

// Compares two PNG data URLs inside the page: counts pixels whose channels
// differ by more than `threshold` anywhere.
export async function countDifferentPixels(page, first, second, threshold) {
    return page.evaluate(async (a, b, limit) => {
        const pixels = async (url) => {
            const image = new Image();
            image.src = url;
            await image.decode();
            const c = document.createElement('canvas');
            c.width = image.width;
            c.height = image.height;
            const ctx = c.getContext('2d');
            ctx.drawImage(image, 0, 0);
            return { width: c.width, height: c.height, data: ctx.getImageData(0, 0, c.width, c.height).data };
        };
        const p = await pixels(a), q = await pixels(b);
        if (p.width !== q.width || p.height !== q.height) return { sizes: [p.width, p.height, q.width, q.height] };
        let differing = 0;
        for (let i = 0; i < p.data.length; i += 4) {
            if (Math.abs(p.data[i] - q.data[i]) > limit || Math.abs(p.data[i + 1] - q.data[i + 1]) > limit ||
                Math.abs(p.data[i + 2] - q.data[i + 2]) > limit) ++differing;
        }
        return { differing, total: p.width * p.height };
    }, first, second, threshold);
}

export function fileDataUrl(file) {
    return `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;
}
