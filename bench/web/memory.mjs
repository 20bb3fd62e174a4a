// How much the page's memory grows while it plays the demo duel: runs
// ?demo (no test options, so the page keeps no lists of lines or frames) in
// headless chromium for a while and samples, after a full garbage
// collection, the JavaScript heap in use (performance.memory, made exact by
// --enable-precise-memory-info), the module's WebAssembly memory and the
// page renderer's resident size (VmRSS, and RssAnon, its part that is no
// mapped file). Prints one line per sample and the growth from the first
// sample (taken after a warm-up) to the last.
//
//   scripts/loopback-only.sh node bench/web/memory.mjs [MINUTES] [QUERY]
//
// MINUTES defaults to 10, QUERY to "?demo" (e.g. "?demo&lines" to see what
// keeping the lines costs). Needs the built site (scripts/web.sh) and the
// tests' driver (npm ci in tests/web). A benchmark, not a test: it reports
// figures and passes or fails nothing.

import fs from 'node:fs';
import * as h from '../../tests/web/harness.js';

const minutes = Number(process.argv[2] || 10);
const query = process.argv[3] || '?demo';
const warmUpSeconds = 20;
const sampleSeconds = 60;
const targetBytes = 5 * 1024 * 1024;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const megabytes = (bytes) => (bytes / (1024 * 1024)).toFixed(2);

// Chromium's renderer processes below the browser process.
function rendererPids(browserPid) {
    const pids = [];
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const commandLine = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
            const status = fs.readFileSync(`/proc/${entry}/status`, 'utf8');
            if (commandLine.includes('--type=renderer') && isDescendant(Number(entry), browserPid)) {
                pids.push(Number(entry));
            }
        } catch {
            // The process ended while being read.
        }
    }
    return pids;
}

// Resident bytes of a process: all, and the anonymous part.
function residentSize(pid) {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const kilobytes = (name) => 1024 * Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)[1]);
    return { rss: kilobytes('VmRSS'), anonymous: kilobytes('RssAnon') };
}

// CPU time of a process so far, in clock ticks.
function cpuTicks(pid) {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);  // utime and stime
}

function isDescendant(pid, ancestor) {
    for (let p = pid; p > 1; ) {
        if (p === ancestor) return true;
        const status = fs.readFileSync(`/proc/${p}/status`, 'utf8');
        p = Number(/^PPid:\s+(\d+)/m.exec(status)[1]);
    }
    return false;
}

const site = await h.serveSite();
const browser = await h.launchChromium({ extraArgs: ['--enable-precise-memory-info', '--js-flags=--expose-gc'] });
try {
    // The first tab plays the page, so no other tab keeps a renderer.
    const [page] = await browser.pages();
    await page.goto(`${site.url}${query}`);
    await page.waitForFunction(() => window.camduel !== undefined && window.camduel.ready);
    const session = await page.createCDPSession();
    await sleep(warmUpSeconds * 1000);

    // The page's renderer is the one that works: the demo steps and draws
    // all the time, other renderers (a spare one, the first blank page's)
    // stay idle.
    const pids = rendererPids(browser.process().pid);
    const ticksBefore = pids.map(cpuTicks);
    await sleep(3000);
    const busy = pids.map((pid, i) => ({ pid, ticks: cpuTicks(pid) - ticksBefore[i] }));
    busy.sort((a, b) => b.ticks - a.ticks);
    const rendererPid = busy[0].pid;
    console.log(`query ${query}; renderers (pid: CPU ticks in 3 s) ${busy.map((b) => `${b.pid}: ${b.ticks}`)
        .join(', ')}; sampling ${rendererPid}`);

    const sample = async (seconds) => {
        await session.send('HeapProfiler.collectGarbage');
        await page.evaluate(() => window.gc());
        const inPage = await page.evaluate(() => ({ heap: performance.memory.usedJSHeapSize,
            wasm: window.camduel.wasmMemoryBytes(), frames: window.camduel.framesProcessed,
            error: window.camduel.error }));
        if (inPage.error !== null) throw new Error(`the page failed: ${inPage.error}`);
        const { rss, anonymous } = residentSize(rendererPid);
        console.log(`${String(seconds).padStart(5)} s  frames ${String(inPage.frames).padStart(6)}  ` +
            `JS heap ${megabytes(inPage.heap)} MB  wasm memory ${megabytes(inPage.wasm)} MB  ` +
            `renderer RSS ${megabytes(rss)} MB (anonymous ${megabytes(anonymous)} MB)`);
        return { ...inPage, rss, anonymous };
    };

    const first = await sample(warmUpSeconds + 3);
    let last = first;
    for (let s = sampleSeconds; s <= minutes * 60; s += sampleSeconds) {
        await sleep(sampleSeconds * 1000);
        last = await sample(warmUpSeconds + 3 + s);
    }
    const growth = (key) => megabytes(last[key] - first[key]);
    console.log(`growth over ${minutes} min (${last.frames - first.frames} frames): JS heap ${growth('heap')} MB, ` +
        `wasm memory ${growth('wasm')} MB, renderer RSS ${growth('rss')} MB (anonymous ${growth('anonymous')} MB); ` +
        `target: under ${megabytes(targetBytes)} MB`);
} finally {
    await browser.close();
    site.close();
}
