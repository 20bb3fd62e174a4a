// Two pages, two cameras, one duel: chromium processes (and chromium with
// firefox) whose fake cameras each see one player meet through the relay or
// through pasted codes and step the same game tick for tick; the desktop
// replay of the arena frames gives their lines; a match and its rematch.
// The faults are duel-network.test.js's.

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
