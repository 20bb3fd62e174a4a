// Two chromium pages in network namespaces of their own, joined over WebRTC
// with the probe page rtc-probe.html, through the helpers of netns.js: a
// routed link, random UDP loss, a cut that heals, and two home routers
// (MASQUERADE) with only a TURN server between the pages. Each case checks
// that every message comes back, in order, and that the fault really
// dropped packets. Chromium runs in the namespaces; firefox, which puppeteer
// reaches only on its own localhost, in the test's. Runs inside
// scripts/loopback-only.sh, as root or mapped root.

import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as netns from './netns.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const probeHtml = fs.readFileSync(path.join(here, 'rtc-probe.html'));
const lab = netns.createNetLab();
const own = lab.ownNamespace();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const numbers = (count) => Array.from({ length: count }, (_, i) => i);

// Serves the probe page on `address` of the test's own namespace; resolves
// to its origin and url. Closes with the lab.
function serveProbe(address) {
    const server = http.createServer((request, response) => {
        if (request.url !== '/rtc-probe.html') {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found\n');
            return;
        }
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(probeHtml);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, address, () => {
            own.onClose(() => {
                server.close();
                server.closeAllConnections();
            });
            const origin = `http://${address}:${server.address().port}`;
            resolve({ origin, url: `${origin}/rtc-probe.html` });
        });
    });
}

async function openProbe(browser, url) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
    await page.goto(url);
    return page;
}

// Starts both pages' connections with `config`, carries offer, answer and
// candidates between them until both data channels are open; resolves to
// the milliseconds from the offer to that.
async function pairUp(counter, echoer, config, timeoutMs = 20000) {
    await Promise.all([counter.evaluate((c) => window.probe.start(c, 'count'), config),
        echoer.evaluate((c) => window.probe.start(c, 'echo'), config)]);
    const started = Date.now();
    const offer = await counter.evaluate(() => window.probe.offer());
    const answer = await echoer.evaluate((o) => window.probe.answer(o), offer);
    await counter.evaluate((a) => window.probe.accept(a), answer);
    for (;;) {
        for (const [from, to] of [[counter, echoer], [echoer, counter]]) {
            const candidates = await from.evaluate(() => window.probe.takeCandidates());
            if (candidates.length > 0) await to.evaluate((list) => window.probe.addCandidates(list), candidates);
        }
        const states = await Promise.all([counter, echoer].map((page) => page.evaluate(() => window.probe.status())));
        if (states.every((s) => s.open)) return Date.now() - started;
        if (Date.now() - started > timeoutMs) {
            throw new Error(`no data channel after ${timeoutMs} ms: ${JSON.stringify(states)}`);
        }
        await sleep(50);
    }
}

async function waitForReceived(page, count, timeoutMs) {
    await page.waitForFunction((n) => window.probe.status().received >= n, { timeout: timeoutMs, polling: 50 }, count);
}

// Every number sent came back once, in order, and the peer sent nothing malformed.
async function assertEchoedInOrder(counter, echoer, count) {
    assert.deepEqual(await counter.evaluate(() => window.probe.received()), numbers(count));
    assert.deepEqual(await counter.evaluate(() => window.probe.status().refused), []);
    assert.deepEqual(await echoer.evaluate(() => window.probe.status().refused), []);
}

// The routed setup: the test's namespace serves the page and forwards
// between two namespaces, each with one chromium.
const routed = {};
before(async () => {
    routed.a = await lab.makeNamespace('routed-a');
    routed.b = await lab.makeNamespace('routed-b');
    routed.linkA = await lab.connect(own, routed.a, { a: '10.77.1.1/24', b: '10.77.1.2/24' });
    routed.linkB = await lab.connect(own, routed.b, { a: '10.77.2.1/24', b: '10.77.2.2/24' });
    await netns.addRoute(routed.a, 'default', '10.77.1.1');
    await netns.addRoute(routed.b, 'default', '10.77.2.1');
    await netns.enableForwarding(own);
    routed.site = await serveProbe('10.77.1.1');
    routed.browserA = await netns.launchChromiumIn(routed.a, { secureOrigins: [routed.site.origin] });
    routed.browserB = await netns.launchChromiumIn(routed.b, { secureOrigins: [routed.site.origin] });
    // Firefox stays in the test's namespace and loads the page from
    // localhost, where it has the camera.
    routed.localSite = await serveProbe('127.0.0.1');
    routed.firefox = await netns.launchFirefoxIn(own);
});

async function routedPages() {
    return Promise.all([openProbe(routed.browserA, routed.site.url), openProbe(routed.browserB, routed.site.url)]);
}

// Each case: how to open the counting and echoing pages, the addresses the
// counting page's pair may use (host candidates), and the fault to add.
const chromiumPair = { open: routedPages, local: '10.77.1.2', remote: ['10.77.2.2'] };
const messageCases = [
    { name: 'a clean routed link', ...chromiumPair, fault: null },
    { name: '5 % random UDP loss on one side', ...chromiumPair,
        fault: () => netns.dropRandom(routed.a, 0.05, { device: routed.linkA.b.device, protocol: 'udp' }) },
    { name: 'firefox in the test\'s namespace echoing', local: '10.77.1.2', remote: ['10.77.1.1', '10.77.2.1'], fault: null,
        open: () => Promise.all([openProbe(routed.browserA, routed.site.url),
            openProbe(routed.firefox, routed.localSite.url)]) },
];

test('200 messages come back in order between two routed namespaces, also with 5 % UDP loss and with firefox', async (t) => {
    for (const { name, open, local, remote, fault } of messageCases) {
        const [counter, echoer] = await open();
        const connectMs = await pairUp(counter, echoer, {});
        const pair = await counter.evaluate(() => window.probe.selectedPair());
        assert.deepEqual([pair.local, pair.localAddress, pair.remote], ['host', local, 'host'], name);
        assert.ok(remote.includes(pair.remoteAddress), `${name}: remote address ${pair.remoteAddress}`);
        const loss = fault === null ? null : await fault();
        try {
            const sent = Date.now();
            await counter.evaluate(() => window.probe.send(0, 200, 5));
            await waitForReceived(counter, 200, 30000);
            const roundTripsMs = Date.now() - sent;
            await assertEchoedInOrder(counter, echoer, 200);
            const dropped = loss === null ? 0 : await loss.dropped();
            if (loss !== null) assert.ok(dropped > 0, `${name}: the loss rule dropped nothing`);
            t.diagnostic(`${name}: connected in ${connectMs} ms, 200 sent 5 ms apart all back after ${roundTripsMs} ms, ` +
                `${dropped} packets dropped`);
        } finally {
            if (loss !== null) await loss.remove();
            await Promise.all([counter.close(), echoer.close()]);
        }
    }
});

test('messages sent during a 3 s cut arrive, in order, after the link is back', async (t) => {
    const [counter, echoer] = await routedPages();
    try {
        const connectMs = await pairUp(counter, echoer, {});
        await counter.evaluate(() => window.probe.send(0, 50));
        await waitForReceived(counter, 50, 10000);

        const gap = await netns.cut(routed.a, routed.linkA.b.device);
        let restored = false;
        try {
            const cutAt = Date.now();
            await counter.evaluate(() => window.probe.send(50, 50, 20));
            await sleep(3000 - (Date.now() - cutAt));
            const duringCut = await counter.evaluate(() => window.probe.status().received);
            assert.equal(duringCut, 50, 'messages came back through the cut');
            const dropped = await gap.dropped();
            assert.ok(dropped > 0, 'the cut dropped nothing');
            await gap.restore();
            restored = true;
            const restoredAt = Date.now();
            await waitForReceived(counter, 100, 30000);
            t.diagnostic(`connected in ${connectMs} ms; the cut dropped ${dropped} packets; ` +
                `the 50 messages sent during it all back ${Date.now() - restoredAt} ms after the link came back`);
        } finally {
            if (!restored) await gap.restore();
        }
        await assertEchoedInOrder(counter, echoer, 100);
    } finally {
        await Promise.all([counter.close(), echoer.close()]);
    }
});

test('two pages each behind its own NAT router connect through TURN alone and exchange messages', async (t) => {
    // The public namespace: the test's own (serving the page) on one side,
    // coturn on its address, each router's public side on a link of its own.
    const { pub, homes: hosts } = await lab.twoHomesBehindNat('nat-');
    const turn = await netns.startTurn(pub,
        { listenIp: '10.78.0.2', user: 'duel', password: randomBytes(12).toString('hex') });
    const seenFrom = await Promise.all(hosts.map(({ router }) =>
        netns.countDelivered(pub, { source: router.publicAddress, protocol: 'udp', port: 3478 })));
    const seenFromPrivate = await netns.countDelivered(pub, { source: '192.168.0.0/16', protocol: 'udp' });
    const site = await serveProbe('10.78.0.1');
    const browsers = [];
    for (const { host } of hosts) browsers.push(await netns.launchChromiumIn(host, { secureOrigins: [site.origin] }));

    const [counter, echoer] = await Promise.all(browsers.map((browser) => openProbe(browser, site.url)));
    const config = { iceServers: [turn.iceServer], iceTransportPolicy: 'relay' };
    const connectMs = await pairUp(counter, echoer, config);
    await counter.evaluate(() => window.probe.send(0, 100, 5));
    await waitForReceived(counter, 100, 20000);
    await assertEchoedInOrder(counter, echoer, 100);
    for (const page of [counter, echoer]) {
        const pair = await page.evaluate(() => window.probe.selectedPair());
        assert.deepEqual([pair.local, pair.localAddress, pair.remote, pair.remoteAddress],
            ['relay', '10.78.0.2', 'relay', '10.78.0.2']);
    }
    // coturn got the pages' packets from the routers' public addresses only:
    // the routers rewrote the private one.
    const publicCounts = await Promise.all(seenFrom.map((seen) => seen.packets()));
    for (const [index, count] of publicCounts.entries()) {
        assert.ok(count > 0, `no packet from ${hosts[index].router.publicAddress} reached coturn`);
    }
    assert.equal(await seenFromPrivate.packets(), 0, 'packets from a private address reached coturn');
    t.diagnostic(`connected through TURN in ${connectMs} ms; coturn got ${publicCounts.join(' and ')} packets ` +
        'from the two routers\' public addresses');
});
