// The installable, offline site in chromium: no request of a load fails (no
// favicon.ico 404), the manifest names the project's icons, the service
// worker keeps the site so the demo plays with the server gone, a new build
// is what the next load gets, and index.html opened from disk says how to
// serve it. Also the server scripts/run.sh --web starts: one address, each
// file's type.

import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as h from './harness.js';

let browser;
before(async () => {
    browser = await h.launchChromium();
});
after(async () => {
    await browser.close();
});

// A copy of the built site, so a test may change it or take its server away.
function copySite(name) {
    const dir = path.join(h.scratchDir(name), 'site');
    fs.cpSync(h.siteDir, dir, { recursive: true });
    return dir;
}

async function waitForServiceWorker(page) {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
}

test('a load gets every file it asks for, favicon included, and the manifest names the project\'s icons', async () => {
    const served = await h.serveSite(h.siteDir);
    try {
        const page = await browser.newPage();
        const responses = [];
        page.on('response', (response) => responses.push({ url: response.url(), status: response.status() }));
        await page.goto(`${served.url}?demo&frames=30`);
        await page.waitForFunction(() => window.camduel && window.camduel.done, { timeout: 30000 });
        // The browser asks for its icon after the load.
        await page.waitForFunction(() => document.readyState === 'complete');
        await new Promise((resolve) => setTimeout(resolve, 500));
        const names = responses.map((r) => new URL(r.url).pathname);
        assert.ok(names.includes('/camduel.wasm') && names.includes('/manifest.webmanifest'), names.join(' '));
        assert.deepEqual(responses.filter((r) => r.status >= 400), [], 'failed requests');

        const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
        await page.close();
        assert.equal(manifest.name, 'camduel');
        assert.equal(manifest.short_name, 'camduel');
        assert.equal(manifest.display, 'standalone');
        assert.equal(manifest.orientation, 'landscape');
        assert.equal(manifest.start_url, './');
        assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
        assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
        assert.equal(manifest.icons.length, 3);
        for (const icon of manifest.icons) {
            const project = path.join(h.repoRoot, 'dist/icons', path.basename(icon.src));
            const bytes = Buffer.from(await (await fetch(`${served.url}${icon.src}`)).arrayBuffer());
            assert.ok(bytes.equals(fs.readFileSync(project)), `${icon.src} is ${project}`);
            // The PNG header's size is the one the manifest gives.
            assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
        }
        // favicon.ico holds the 48-pixel icon whole.
        const favicon = Buffer.from(await (await fetch(`${served.url}favicon.ico`)).arrayBuffer());
        assert.deepEqual([...favicon.subarray(0, 6)], [0, 0, 1, 0, 1, 0]);
        assert.ok(favicon.subarray(22).equals(fs.readFileSync(path.join(h.repoRoot, 'dist/icons/camduel-48.png'))));
    } finally {
        served.close();
    }
});

test('after one visit the demo plays with the server gone', async () => {
    const served = await h.serveSite(copySite('offline'));
    const page = await browser.newPage();
    try {
        await page.goto(`${served.url}?demo&frames=5`);
        await waitForServiceWorker(page);
        served.close();
        // The server is really gone: a request from here is refused.
        await assert.rejects(fetch(served.url));
        await page.goto(`${served.url}?demo&lines&frames=60`);
        await page.waitForFunction(() => window.camduel && window.camduel.done, { timeout: 60000 });
        const state = await page.evaluate(() => ({ error: window.camduel.error, lines: window.camduel.lines,
            controlled: navigator.serviceWorker.controller !== null }));
        await page.screenshot({ path: path.join(h.shotsDir, 'web-offline-demo.png') });
        assert.equal(state.error, null);
        assert.equal(state.controlled, true);
        assert.deepEqual(state.lines, h.desktopLines(['--demo', '--frames', '60']));
    } finally {
        await page.close();
        served.close();
    }
});

test('the next load after a new build gets the new files', async () => {
    const site = copySite('update');
    const served = await h.serveSite(site);
    const page = await browser.newPage();
    try {
        await page.goto(`${served.url}?demo&frames=5`);
        await waitForServiceWorker(page);
        const before = await page.evaluate(async () => ({ title: document.title, caches: await caches.keys() }));
        assert.equal(before.caches.length, 1);

        // A new build: a changed page, and the service worker written again
        // as the build writes it.
        const index = path.join(site, 'index.html');
        fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>camduel</title>',
            '<title>camduel, new build</title>'));
        execFileSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${path.join(h.repoRoot, 'web/sw.js')}`, '-P',
            path.join(h.repoRoot, 'web/StampServiceWorker.cmake')]);
        await page.goto(`${served.url}?demo&frames=5`);
        assert.equal(await page.title(), 'camduel, new build');
        // The new worker takes over and keeps the new build only.
        await page.waitForFunction(async (old) => {
            const names = await caches.keys();
            return names.length === 1 && names[0] !== old;
        }, { timeout: 30000 }, before.caches[0]);
        served.close();
        await page.goto(`${served.url}?demo&frames=5`);
        assert.equal(await page.title(), 'camduel, new build', 'offline, the kept copy is the new one');
    } finally {
        await page.close();
        served.close();
    }
});

test('index.html opened from disk names ./scripts/run.sh --web', async () => {
    const page = await browser.newPage();
    await page.goto(`file://${path.join(h.siteDir, 'index.html')}`);
    const note = await page.$eval('#file-note', (element) => element.textContent);
    await page.screenshot({ path: path.join(h.shotsDir, 'web-from-disk.png') });
    await page.close();
    assert.match(note, /\.\/scripts\/run\.sh --web/);
});

const typeCases = [
    { name: 'page', file: '', type: 'text/html; charset=utf-8' },
    { name: 'script', file: 'main.js', type: 'text/javascript; charset=utf-8' },
    { name: 'module', file: 'camduel.wasm', type: 'application/wasm' },
    { name: 'manifest', file: 'manifest.webmanifest', type: 'application/manifest+json' },
    { name: 'favicon', file: 'favicon.ico', type: 'image/x-icon' },
    { name: 'sound', file: 'data/explode.wav', type: 'audio/wav' },
    { name: 'missing file', file: 'nothing.js', status: 404 },
    { name: 'outside the site', file: '..%2f..%2fCMakeCache.txt', status: 404 },
];

test('the site server prints one address and names each file\'s type', async () => {
    const server = spawn('node', [path.join(h.repoRoot, 'scripts/serve-site.mjs'), h.siteDir, '0']);
    try {
        const output = await new Promise((resolve, reject) => {
            let text = '';
            server.stdout.on('data', (chunk) => {
                text += chunk;
                if (text.includes('\n')) resolve(text);
            });
            server.on('exit', (code) => reject(new Error(`the server exited with ${code}`)));
        });
        const addresses = output.match(/https?:\/\/\S+/g);
        assert.equal(addresses.length, 1, output);
        const url = addresses[0];
        assert.match(url, /^http:\/\/localhost:\d+\/$/);
        for (const c of typeCases) {
            const response = await fetch(`${url}${c.file}`);
            assert.equal(response.status, c.status || 200, c.name);
            if (c.type) assert.equal(response.headers.get('content-type'), c.type, c.name);
            await response.arrayBuffer();
        }
    } finally {
        server.kill();
    }
});
