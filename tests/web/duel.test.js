// Two pages, two cameras, one duel: chromium processes whose fake cameras
// each see one player meet through the relay or through pasted codes and
// step the same game tick for tick; the desktop replay of the arena frames
// gives their lines.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as h from './harness.js';
import * as d from './duel-harness.js';
import { createNetLab, launchFirefoxIn } from './netns.js';

const frames = 120;
const query = `&lines&record&frames=${frames}`;

const lab = createNetLab();
const shared = h.siteAndBrowsers({
    red: () => h.launchChromium({ camera: d.playerCamera('red'), extraArgs: d.loopbackRtcArgs }),
    blue: () => h.launchChromium({ camera: d.playerCamera('blue'), extraArgs: d.loopbackRtcArgs }),
    // Firefox's own fake camera: a picture in which neither rule finds a
    // player, so its player stays unseen.
    firefox: () => launchFirefoxIn(lab.ownNamespace(), { loopback: true }),
});

const ways = [
    { name: 'a room code through the relay', meet: async () => {
        const host = await h.openPage(shared.red, shared.site, `?host${query}`);
        const guest = await d.joinHostedRoom(host, shared.blue, shared.site, query);
        return { host, guest };
    } },
    { name: 'a room code, chromium hosting firefox', guestBrowser: 'firefox', meet: async () => {
        const host = await h.openPage(shared.red, shared.site, `?host${query}`);
        const guest = await d.joinHostedRoom(host, shared.firefox, shared.site, query);
        return { host, guest };
    } },
    { name: 'pasted codes', meet: async () => {
        const host = await h.openPage(shared.red, shared.site, `?${query.slice(1)}`);
        const guest = await h.openPage(shared.blue, shared.site, `?${query.slice(1)}`);
        await d.meetWithCodes(host, guest);
        return { host, guest };
    } },
];

for (const way of ways) {
    test(`two pages meeting by ${way.name} play one duel the desktop replays`, async () => {
        const { host, guest } = await way.meet();
        try {
            const busyBefore = way.guestBrowser ? null : await d.busySoFar([host, guest]);
            await d.waitForState(host, 'playing');
            await h.waitUntilDone(host);
            await h.waitUntilDone(guest);
            // Before the recorded frames are read out, which keeps the pages busy.
            const figures = busyBefore === null ? null : await d.duelFigures([host, guest], busyBefore);
            for (const page of [host, guest]) assert.equal(await page.evaluate(() => window.camduel.error), null);
            const roles = await Promise.all([host, guest].map((p) => p.evaluate(() => ({ role: window.camduel.net.role,
                player: window.camduel.net.player }))));
            assert.deepEqual(roles, [{ role: 'host', player: 'red' }, { role: 'guest', player: 'blue' }]);
            const lines = await d.sameGameOnBoth(host, guest, frames);
            if (!way.guestBrowser) assert.ok(lines.some((l) => l.includes('explode.wav')), 'shots hit');
            const connectMs = await Promise.all([host, guest].map((p) => p.evaluate(() => window.camduel.net.connectMs)));
            console.log(`${way.name}: connect ${connectMs.map((ms) => ms.toFixed(0)).join(' / ')} ms`);
            if (figures !== null) console.log(`${way.name}: ${JSON.stringify(figures)}`);
        } finally {
            await host.close();
            await guest.close();
        }
    });
}

test('a match to 3 between two pages: the same scores and winner on both, as the desktop\'s --match 3 replay; a rematch asked on one page starts on both at the same tick', async () => {
    const frames = 240;
    // Only the host chose the match: the guest plays the host's.
    const host = await h.openPage(shared.red, shared.site, `?host&match=3&lines&record&frames=${frames}`);
    const guest = await d.joinHostedRoom(host, shared.blue, shared.site, `&lines&record&frames=${frames}`);
    try {
        await host.waitForFunction(() => window.camduel.match().winner !== 'none', { timeout: 60000, polling: 20 });
        await guest.keyboard.press('m');
        await h.waitUntilDone(host);
        await h.waitUntilDone(guest);
        const lines = await host.evaluate(() => window.camduel.lines);
        assert.deepEqual(await guest.evaluate(() => window.camduel.lines), lines);
        assert.equal(lines.length, frames);
        const parsed = lines.map((line) => JSON.parse(line));
        const won = parsed.findIndex((l) => l.winner !== 'none');
        const rematch = parsed.findIndex((l, i) => i > won && l.winner === 'none');
        assert.ok(won > 0 && rematch > won, `won at ${won}, rematch at ${rematch}`);
        assert.equal(parsed[won].hitsToWin, 3);
        assert.equal(Math.max(parsed[won].redScore, parsed[won].blueScore), 3);
        assert.ok(parsed[rematch].redScore + parsed[rematch].blueScore <= 1, 'the rematch starts from 0 : 0');
        // Up to the rematch the desktop's match gives the same lines.
        const want = await d.arenaReplay(host, rematch, ['--match', '3']);
        assert.deepEqual(lines.slice(0, rematch), want);
        assert.deepEqual(await guest.evaluate(() => window.camduel.match()), await host.evaluate(() => window.camduel.match()));
    } finally {
        await host.close();
        await guest.close();
    }
});

// A relay-met duel of two fresh chromium processes, for the tests that end
// one of them; `frames` 0 plays on until the test ends it.
async function freshDuel(frameLimit) {
    const limit = frameLimit > 0 ? `&frames=${frameLimit}` : '';
    const red = await h.launchChromium({ camera: d.playerCamera('red'), extraArgs: d.loopbackRtcArgs });
    const blue = await h.launchChromium({ camera: d.playerCamera('blue'), extraArgs: d.loopbackRtcArgs });
    const host = await h.openPage(red, shared.site, `?host&lines&record${limit}`);
    const guest = await d.joinHostedRoom(host, blue, shared.site, `&lines&record${limit}`);
    await d.waitForState(host, 'playing');
    await d.waitForState(guest, 'playing');
    return { red, blue, host, guest, close: async () => {
        for (const browser of [red, blue]) await browser.close().catch(() => {});
    } };
}

// How long `page` takes to say the opponent left, in ms from now.
async function msUntilLeft(page) {
    const start = Date.now();
    await d.waitForState(page, 'left', 10000);
    return Date.now() - start;
}

test('the opponent\'s page closed or its browser killed: the other page says the opponent left within 2 s', async () => {
    const ends = [
        { name: 'page closed (its bye)', end: (duel) => duel.guest.close() },
        { name: 'browser killed', end: (duel) => duel.blue.process().kill('SIGKILL') },
    ];
    for (const c of ends) {
        const duel = await freshDuel(0);
        try {
            await h.nextFrame(duel.host);
            const left = msUntilLeft(duel.host);
            await c.end(duel);
            const ms = await left;
            console.log(`${c.name}: the host said the opponent left after ${ms} ms`);
            assert.ok(ms < 2000, `${c.name}: ${ms} ms`);
            assert.match(await duel.host.$eval('#duel-status', (e) => e.textContent), /opponent left/);
            assert.equal(await duel.host.$eval('#duel-again', (e) => e.hidden), false, 'offers to host again');
        } finally {
            await duel.close();
        }
    }
});

test('a lost connection is made again through the relay and the duel resumes in step; a killed relay stops nothing', async () => {
    const frames = 240;
    const duel = await freshDuel(frames);
    try {
        await duel.host.waitForFunction(() => window.camduel.framesProcessed > 30);
        await duel.guest.evaluate(() => window.camduel.net.dropConnection());
        for (const page of [duel.host, duel.guest]) {
            await page.waitForFunction(() => window.camduel.net.history.slice(-2).join() === 'reconnecting,playing',
                { timeout: 15000, polling: 50 });
        }
        const resumedAt = await duel.host.evaluate(() => window.camduel.framesProcessed);
        shared.site.relay.close();
        await h.waitUntilDone(duel.host);
        await h.waitUntilDone(duel.guest);
        assert.ok(resumedAt < frames, 'the relay closed mid-duel');
        for (const page of [duel.host, duel.guest]) {
            assert.equal(await page.evaluate(() => window.camduel.net.state), 'playing');
        }
        await d.sameGameOnBoth(duel.host, duel.guest, frames);
    } finally {
        await duel.close();
    }
});
