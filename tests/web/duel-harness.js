// What the tests of a duel between two pages share: the two fake cameras
// (one sees only the red wedge of the fixture's duel, the other only the
// blue one, so their masks together make the duel), the browser switches
// for WebRTC on loopback, pages that meet through the relay or through codes,
// and the checks that both pages played one game that the desktop replays.

import assert from 'node:assert/strict';
import path from 'node:path';
import * as h from './harness.js';
import { paintDuel } from './fixtures.js';

const background = [96, 96, 96];
const colours = { red: [230, 20, 0], blue: [0, 40, 200] };

// A Y4M clip of the fixture's duel with only `player`'s colour in it.
export function playerCamera(player, count = 300, width = 320, height = 240) {
    const other = colours[player === 'red' ? 'blue' : 'red'];
    const file = path.join(h.scratchDir('duel-camera'), `${player}-${width}x${height}.y4m`);
    h.writeY4m(file, width, height, count, (k, rgb) => {
        paintDuel(k, rgb, width, height);
        for (let i = 0; i < rgb.length; i += 3) {
            if (rgb[i] === other[0] && rgb[i + 1] === other[1] && rgb[i + 2] === other[2]) rgb.set(background, i);
        }
    });
    return file;
}

// Chromium switches for data channels between processes on 127.0.0.1.
export const loopbackRtcArgs = ['--allow-loopback-in-peer-connection', '--disable-features=WebRtcHideLocalIpsWithMdns'];

// Firefox prefs for the same.
export const loopbackRtcPrefs = {
    'media.peerconnection.ice.loopback': true,
    'media.peerconnection.ice.obfuscate_host_addresses': false,
    'media.navigator.streams.fake': true,
    'permissions.default.camera': 1,
};

// Host through the relay on `hostPage` (already open with ?host...), then
// open the guest's page with the room; resolves to the guest's page.
export async function joinHostedRoom(hostPage, guestBrowser, site, query) {
    await hostPage.waitForFunction(() => window.camduel.net.room !== null, { timeout: 30000 });
    const room = await hostPage.evaluate(() => window.camduel.net.room);
    return h.openPage(guestBrowser, site, `?join=${room}${query}`);
}

// The codes way: offer code from the host, answer code from the guest,
// accepted by the host.
export async function meetWithCodes(hostPage, guestPage) {
    const offer = await hostPage.evaluate(() => window.camduel.net.host());
    const answer = await guestPage.evaluate((code) => window.camduel.net.join(code), offer);
    await hostPage.evaluate((code) => window.camduel.net.accept(code), answer);
    return { offer, answer };
}

export async function waitForState(page, state, timeout = 30000) {
    await page.waitForFunction((s) => window.camduel.net.state === s, { timeout, polling: 50 }, state);
}

// Both pages' lines are the same, and the desktop replay of the host's
// arena frames gives them too. Returns the lines.
export async function sameGameOnBoth(hostPage, guestPage, frames) {
    const hostLines = await hostPage.evaluate(() => window.camduel.lines);
    const guestLines = await guestPage.evaluate(() => window.camduel.lines);
    assert.equal(hostLines.length, frames);
    assert.deepEqual(guestLines, hostLines);
    assert.deepEqual(hostLines, await arenaReplay(hostPage, frames));
    return hostLines;
}

// The desktop replay tool's lines for the first `frames` arena frames the
// page recorded, with its further arguments.
export async function arenaReplay(page, frames, args = []) {
    const dir = h.scratchDir('arena');
    for (let i = 0; i < frames; ++i) {
        h.writeDataUrl(await page.evaluate((k) => window.camduel.frame(k), i), path.join(dir, `a_${String(i).padStart(4, '0')}.png`));
    }
    return h.desktopLines([path.join(dir, 'a_%04d.png'), ...args]);
}

const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length === 0 ? NaN : sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// The duel's figures, from both pages: how long from a page taking its own
// input for a tick to the other page stepping that tick (ms; the picture is
// drawn right after the step), the input messages' sizes, and the main
// thread's busy time per stepped tick (puppeteer's TaskDuration, which
// counts everything the page's main thread did: grabbing, stepping,
// drawing, messages).
export async function duelFigures(pages, busyBefore) {
    const timelines = await Promise.all(pages.map((p) => p.evaluate(() => window.camduel.net.timeline())));
    const delays = [];
    for (const [from, to] of [[0, 1], [1, 0]]) {
        const stepped = new Map(timelines[to].map((t) => [t.tick, t.stepped]));
        for (const t of timelines[from]) {
            const at = stepped.get(t.tick);
            if (t.added !== null && at !== undefined && at !== null) delays.push(at - t.added);
        }
    }
    const sizes = (await Promise.all(pages.map((p) => p.evaluate(() => window.camduel.net.sent.inputBytes)))).flat();
    const busy = [];
    for (const [i, page] of pages.entries()) {
        const metrics = await page.metrics();
        const ticks = await page.evaluate(() => window.camduel.framesProcessed);
        busy.push((metrics.TaskDuration - busyBefore[i]) * 1000 / ticks);
    }
    return {
        delayMs: { median: quantile(delays, 0.5), p99: quantile(delays, 0.99), count: delays.length },
        inputBytes: { median: quantile(sizes, 0.5), p99: quantile(sizes, 0.99), count: sizes.length },
        busyMsPerTick: busy.map((ms) => Number(ms.toFixed(2))),
    };
}

// The pages' busy time so far (seconds), for duelFigures.
export async function busySoFar(pages) {
    return Promise.all(pages.map(async (p) => (await p.metrics()).TaskDuration));
}
