// Two pages, two cameras, one duel: chromium processes whose fake cameras
// each see one player meet through the relay or through pasted codes and
// step the same game tick for tick; the desktop replay of the arena frames
// gives their lines.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as h from './harness.js';
import * as d from './duel-harness.js';

const frames = 120;
const query = `&lines&record&frames=${frames}`;

const shared = h.siteAndBrowsers({
    red: () => h.launchChromium({ camera: d.playerCamera('red'), extraArgs: d.loopbackRtcArgs }),
    blue: () => h.launchChromium({ camera: d.playerCamera('blue'), extraArgs: d.loopbackRtcArgs }),
});

const ways = [
    { name: 'a room code through the relay', meet: async () => {
        const host = await h.openPage(shared.red, shared.site, `?host${query}`);
        const guest = await d.joinHostedRoom(host, shared.blue, shared.site, query);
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
            await d.waitForState(host, 'playing');
            await h.waitUntilDone(host);
            await h.waitUntilDone(guest);
            for (const page of [host, guest]) assert.equal(await page.evaluate(() => window.camduel.error), null);
            const roles = await Promise.all([host, guest].map((p) => p.evaluate(() => ({ role: window.camduel.net.role,
                player: window.camduel.net.player }))));
            assert.deepEqual(roles, [{ role: 'host', player: 'red' }, { role: 'guest', player: 'blue' }]);
            const lines = await d.sameGameOnBoth(host, guest, frames);
            assert.ok(lines.some((l) => l.includes('explode.wav')), 'shots hit');
            const connectMs = await Promise.all([host, guest].map((p) => p.evaluate(() => window.camduel.net.connectMs)));
            console.log(`${way.name}: connect ${connectMs.map((ms) => ms.toFixed(0)).join(' / ')} ms`);
        } finally {
            await host.close();
            await guest.close();
        }
    });
}
