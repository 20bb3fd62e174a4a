// A duel between two pages over networks that misbehave: each chromium in
// a namespace of its own, routed through the test's namespace (which serves
// the site and the relay), with 5 % of the UDP packets dropped or the link
// cut for 3 s mid-duel, the connection dropped and made again, the relay
// killed, the opponent's page closed or its browser killed; and each behind
// its own NAT router with a TURN server as the only way between them. Both pages must step the same game
// throughout, which the desktop replays from the arena frames.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { before, test } from 'node:test';
import * as h from './harness.js';
import * as d from './duel-harness.js';
import * as netns from './netns.js';
import { serveSite } from '../../scripts/serve-site.mjs';

const lab = netns.createNetLab();
const own = lab.ownNamespace();
const cameras = { red: d.playerCamera('red'), blue: d.playerCamera('blue') };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function servedOn(address) {
    const site = await serveSite(h.siteDir, 0, address);
    own.onClose(() => site.close());
    return { ...site, origin: `http://${address}:${site.port}`, url: `http://${address}:${site.port}/` };
}

// Two chromium processes, red in namespace `a`, blue in `b`, on `site`.
async function browsersIn(a, b, site) {
    return {
        red: await netns.launchChromiumIn(a, { camera: cameras.red, secureOrigins: [site.origin] }),
        blue: await netns.launchChromiumIn(b, { camera: cameras.blue, secureOrigins: [site.origin] }),
    };
}

// The relay way: red hosts, blue joins; both playing.
async function startDuel(browsers, site, query) {
    const host = await h.openPage(browsers.red, site, `?host${query}`);
    const guest = await d.joinHostedRoom(host, browsers.blue, site, query);
    await d.waitForState(host, 'playing');
    await d.waitForState(guest, 'playing');
    return { host, guest };
}

const routed = {};
before(async () => {
    routed.a = await lab.makeNamespace('duel-a');
    routed.b = await lab.makeNamespace('duel-b');
    routed.linkA = await lab.connect(own, routed.a, { a: '10.77.1.1/24', b: '10.77.1.2/24' });
    routed.linkB = await lab.connect(own, routed.b, { a: '10.77.2.1/24', b: '10.77.2.2/24' });
    await netns.addRoute(routed.a, 'default', '10.77.1.1');
    await netns.addRoute(routed.b, 'default', '10.77.2.1');
    await netns.enableForwarding(own);
    routed.site = await servedOn('10.77.1.1');
    routed.browsers = await browsersIn(routed.a, routed.b, routed.site);
});

const faults = [
    { name: '5 % of UDP packets dropped on one side', frames: 240,
        start: () => netns.dropRandom(routed.a, 0.05, { device: routed.linkA.b.device, protocol: 'udp' }),
        during: async () => {} },
    { name: 'the link cut for 3 s mid-duel', frames: 240, start: async () => null,
        during: async (duel) => {
            await duel.host.waitForFunction(() => window.camduel.framesProcessed > 60);
            const gap = await netns.cut(routed.b, routed.linkB.b.device);
            await sleep(3000);
            const dropped = await gap.dropped();
            await gap.restore();
            assert.ok(dropped > 0, 'the cut dropped nothing');
        } },
];

test('a duel goes on in step through 5 % UDP loss and through a 3 s cut', async (t) => {
    for (const fault of faults) {
        const loss = await fault.start();
        const duel = await startDuel(routed.browsers, routed.site, `&lines&record&frames=${fault.frames}`);
        try {
            await fault.during(duel);
            await h.waitUntilDone(duel.host, 120000);
            await h.waitUntilDone(duel.guest, 120000);
            if (loss !== null) assert.ok(await loss.dropped() > 0, `${fault.name}: nothing dropped`);
            for (const page of [duel.host, duel.guest]) {
                assert.equal(await page.evaluate(() => window.camduel.net.state), 'playing', fault.name);
            }
            await d.sameGameOnBoth(duel.host, duel.guest, fault.frames);
            const history = await duel.guest.evaluate(() => window.camduel.net.history);
            t.diagnostic(`${fault.name}: states ${history.join(' > ')}`);
        } finally {
            if (loss !== null) await loss.remove();
            await duel.host.close();
            await duel.guest.close();
        }
    }
});

// A relay-met duel of two fresh chromium processes in the routed
// namespaces, for the tests that end one of them; `frameLimit` 0 plays on
// until the test ends it.
async function freshDuel(frameLimit) {
    const limit = frameLimit > 0 ? `&frames=${frameLimit}` : '';
    const browsers = await browsersIn(routed.a, routed.b, routed.site);
    const duel = await startDuel(browsers, routed.site, `&lines&record${limit}`);
    return { ...duel, ...browsers, close: async () => {
        for (const browser of [browsers.red, browsers.blue]) await browser.close().catch(() => {});
    } };
}

// How long `page` takes to say the opponent left, in ms from now.
async function msUntilLeft(page) {
    const start = Date.now();
    await d.waitForState(page, 'left', 10000);
    return Date.now() - start;
}

test('the opponent\'s page closed or its browser killed: the other page says the opponent left within 2 s', async (t) => {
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
            t.diagnostic(`${c.name}: the host said the opponent left after ${ms} ms`);
            assert.ok(ms < 2000, `${c.name}: ${ms} ms`);
            assert.match(await duel.host.$eval('#duel-status', (e) => e.textContent), /opponent left/);
            assert.equal(await duel.host.$eval('#duel-again', (e) => e.hidden), false, 'offers to host again');
        } finally {
            await duel.close();
        }
    }
});

// Last of the routed tests: it ends the relay of the routed site.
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
        routed.site.relay.close();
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

test('two pages each behind its own NAT router play through TURN alone', async (t) => {
    const { pub, homes } = await lab.twoHomesBehindNat('duel-');
    // The homes cannot reach each other directly, only the site, the relay
    // and the TURN server; the pages are told to use TURN alone (both homes
    // have the same private address, and with every candidate allowed the
    // pages were seen to stall here for seconds at a time).
    for (const [from, to] of [['10.78.1.0/24', '10.78.2.0/24'], ['10.78.2.0/24', '10.78.1.0/24']]) {
        await pub.exec('iptables', ['-w', '-A', 'FORWARD', '-s', from, '-d', to, '-j', 'DROP']);
    }
    const turn = await netns.startTurn(pub, { listenIp: '10.78.0.2', user: 'duel', password: randomBytes(12).toString('hex') });
    const site = await servedOn('10.78.0.1');
    const browsers = await browsersIn(homes[0].host, homes[1].host, site);
    const frames = 90;
    const ice = encodeURIComponent(JSON.stringify({ iceServers: [turn.iceServer], iceTransportPolicy: 'relay' }));
    const duel = await startDuel(browsers, site, `&lines&record&frames=${frames}&ice=${ice}`);
    try {
        await h.waitUntilDone(duel.host, 120000);
        await h.waitUntilDone(duel.guest, 120000);
        await d.sameGameOnBoth(duel.host, duel.guest, frames);
        const kinds = await duel.host.evaluate(() => window.camduel.net.candidateKinds());
        assert.deepEqual(kinds, { local: 'relay', remote: 'relay' });
        const connectMs = await Promise.all([duel.host, duel.guest].map((p) => p.evaluate(() => window.camduel.net.connectMs)));
        t.diagnostic(`through TURN: connected in ${connectMs.map((ms) => ms.toFixed(0)).join(' / ')} ms`);
    } finally {
        await duel.host.close();
        await duel.guest.close();
    }
});
