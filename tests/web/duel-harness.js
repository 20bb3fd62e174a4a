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
