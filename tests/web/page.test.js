// The page in chromium: keys give the desktop's console lines, Tab shows the
// calibration view with the page's words, the pointer reads out and picks
// pixels, lines are kept only when asked, camera failures and bad URL
// options are shown with their messages.

import assert from 'node:assert/strict';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import * as h from './harness.js';
import { typeKeyCases } from './keys.js';

const shared = h.siteAndBrowser();

test('keys give the desktop game\'s console lines', async () => {
    for (const c of await typeKeyCases((query) => h.openPage(shared.browser, shared.site, `?demo&frames=5${query}`))) {
        assert.deepEqual(c.lines, c.want, c.name);
    }
});

// The client position of the middle of logical pixel (x, y) on the scaled canvas.
async function clientPoint(page, x, y) {
    return page.evaluate((lx, ly) => {
        const box = document.getElementById('picture').getBoundingClientRect();
        return { x: box.left + (lx + 0.5) * box.width / 1024, y: box.top + (ly + 0.5) * box.height / 768 };
    }, x, y);
}

test('Tab shows the calibration view; hover reads out the pixel; clicks pick colours', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&record&frames=40');
    // A window smaller than the picture: the canvas is scaled, so positions
    // must be mapped back to the picture's pixels.
    await page.setViewport({ width: 900, height: 640 });
    await page.waitForFunction(() => window.camduel.framesProcessed >= 3);
    // The refit follows the stage's resize observer, which a busy machine
    // may run a few frames after the viewport changed.
    await page.waitForFunction(() => {
        const picture = document.getElementById('picture').getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return picture.height <= stage.height + 0.5 && picture.width <= stage.width + 0.5;
    }, { timeout: 10000 });
    // Scaled to the space below the bar, 4:3, centred.
    const fit = await page.evaluate(() => {
        const picture = document.getElementById('picture').getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return { width: picture.width, height: picture.height, left: picture.left - stage.left,
            right: stage.right - picture.right, top: picture.top - stage.top, bottom: stage.bottom - picture.bottom,
            stageHeight: stage.height };
    });
    assert.ok(Math.abs(fit.width * 3 - fit.height * 4) <= 4, JSON.stringify(fit));
    assert.equal(fit.height, fit.stageHeight, JSON.stringify(fit));
    assert.ok(Math.abs(fit.left - fit.right) <= 1 && fit.left > 0, JSON.stringify(fit));
    await page.screenshot({ path: path.join(h.shotsDir, 'web-scaled-window.png') });
    const before = await page.evaluate(() => window.camduel.texts());
    assert.deepEqual(before, [], 'no text in the game view');
    await page.evaluate(() => {
        window.tabPrevented = null;
        window.addEventListener('keydown', (event) => { if (event.key === 'Tab') window.tabPrevented = event.defaultPrevented; });
    });
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => window.tabPrevented), true, 'Tab does not move the focus');
    await h.waitUntilDone(page);
    const shown = await page.evaluate(() => window.camduel.texts());
    assert.ok(shown.some((line) => line.startsWith('red: ')), shown.join('\n'));
    assert.ok(shown.some((line) => /^page: step \d+\.\d\d ms/.test(line)), 'the page\'s step time is in the panel');
    // The panel names the page's keys (the desktop's) and its URL option.
    for (const line of ['keys 1 2 3 4 5 6 up, q w e r t y down', 'keys a s d f g h up, z x c v b n down',
        'point at the picture to read a pixel; Tab returns to the game',
        'to start with these offsets: ?offsets=0,0,0,0,0,0:0,0,0,0,0,0; press 0 to reset them all']) {
        assert.ok(shown.includes(line), `${line} not in\n${shown.join('\n')}`);
    }
    h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), path.join(h.shotsDir, 'web-calibration.png'));

    // Hover over camera pixel (160, 62) of the last frame: logical (512, 200).
    const at = await clientPoint(page, 513, 200);
    await page.mouse.move(at.x, at.y);
    const rgb = await page.evaluate(() => {
        const frame = window.camduel.recorded[39];
        const i = 3 * (62 * 320 + 160);
        return [frame[i], frame[i + 1], frame[i + 2]];
    });
    const readOut = `pixel (160, 62): R ${rgb[0]} G ${rgb[1]} B ${rgb[2]}; left click widens red, right click blue`;
    const hovered = await page.evaluate(() => window.camduel.texts());
    assert.ok(hovered.includes(readOut), `${readOut} not in\n${hovered.join('\n')}`);
    h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), path.join(h.shotsDir, 'web-hover.png'));

    // Left click: the red rule widens to the pixels there (grey background).
    await page.evaluate(() => {
        window.menuPrevented = null;
        window.addEventListener('contextmenu', (event) => { window.menuPrevented = event.defaultPrevented; });
    });
    await page.mouse.click(at.x, at.y, { button: 'left' });
    const afterLeft = await page.evaluate(() => window.camduel.console.slice());
    assert.ok(afterLeft.length > 0 && afterLeft.every((line) => /^redAdj\[\d\]: -?\d+$/.test(line)), afterLeft.join('\n'));
    await page.mouse.click(at.x, at.y, { button: 'right' });
    const afterRight = await page.evaluate(() => window.camduel.console.slice());
    const blueLines = afterRight.slice(afterLeft.length);
    assert.ok(blueLines.length > 0 && blueLines.every((line) => /^bluAdj\[\d\]: -?\d+$/.test(line)), blueLines.join('\n'));
    assert.equal(await page.evaluate(() => window.menuPrevented), true, 'no context menu');
    // "p" asks for the camera's settings: the browser's own apply.
    await page.keyboard.press('p');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent),
        /browser's own camera settings/);
    // The pointer leaving the window clears the read-out.
    await page.mouse.move(1, 1);
    await page.evaluate(() => document.getElementById('stage').dispatchEvent(new MouseEvent('mouseleave')));
    const left = await page.evaluate(() => window.camduel.texts());
    assert.ok(!left.some((line) => line.startsWith('pixel (')), left.join('\n'));
    await page.close();
});

// Without the lines option the page keeps no JSON lines and only the last
// 200 console lines; without record no frames.
const keptCases = [
    { name: 'not asked', query: '?demo&frames=20', lines: 0, console: 200, recorded: 0 },
    { name: 'lines', query: '?demo&frames=20&lines', lines: 20, console: 210, recorded: 0 },
    { name: 'record', query: '?demo&frames=20&record', lines: 0, console: 200, recorded: 20 },
];

test('lines and frames are kept only when a URL option asks', async () => {
    for (const c of keptCases) {
        const page = await h.openPage(shared.browser, shared.site, c.query);
        await h.waitUntilDone(page);
        // 210 console lines, the last one "redAdj[0]: 0".
        for (let i = 0; i < 105; ++i) {
            await page.keyboard.press('1');
            await page.keyboard.press('q');
        }
        const kept = await page.evaluate(() => ({ lines: window.camduel.lines.length,
            console: window.camduel.console.length, last: window.camduel.console.at(-1),
            recorded: window.camduel.recorded.length }));
        assert.deepEqual(kept, { lines: c.lines, console: c.console, last: 'redAdj[0]: 0', recorded: c.recorded },
            c.name);
        await page.close();
    }
});

test('the sounds start with the first click', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&lines&frames=200');
    await page.waitForFunction(() => window.camduel.framesProcessed >= 30);
    const before = await page.evaluate(() => ({ on: window.camduel.soundOn, started: window.camduel.soundsStarted,
        note: !document.getElementById('sound-note').hidden }));
    assert.deepEqual(before, { on: false, started: 0, note: true });
    await page.mouse.click(5, 5);  // on the bar: no eyedropper
    await page.waitForFunction(() => window.camduel.soundOn, { timeout: 10000 });
    await h.waitUntilDone(page);
    const after = await page.evaluate(() => ({ started: window.camduel.soundsStarted,
        note: !document.getElementById('sound-note').hidden, lines: window.camduel.lines }));
    assert.equal(after.note, false);
    // Every sound the game started after the sounds came on was played.
    const soundsInLines = after.lines.reduce((n, line) => n + JSON.parse(line).sounds.length, 0);
    assert.ok(after.started > 0 && after.started <= soundsInLines, `${after.started} of ${soundsInLines}`);
    await page.close();
});

// Keeps every camera track the page gets, so a test can end one as an
// unplugged camera ends it.
function keepCameraTracks() {
    window.cameraTracks = [];
    const getUserMedia = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = async (constraints) => {
        const stream = await getUserMedia(constraints);
        window.cameraTracks.push(...stream.getVideoTracks());
        return stream;
    };
}

test('a denied, missing or stopping camera shows its message and the demo button', async () => {
    const camera = path.join(h.scratchDir('stopping'), 'grey.y4m');
    h.writeY4m(camera, 320, 240, 10, (k, rgb) => rgb.fill(100));
    const cases = [
        { name: 'denied', launch: { deny: true }, message: /permission was denied/, shot: 'web-camera-denied.png' },
        { name: 'missing', launch: { camera: '/nonexistent/camera.y4m' }, message: /No camera was found/,
            shot: 'web-no-camera.png' },
        { name: 'stopping', launch: { camera }, message: /The camera stopped/, shot: 'web-camera-stopped.png',
            stop: true },
    ];
    for (const c of cases) {
        const failing = await h.launchChromium(c.launch);
        try {
            const page = await failing.newPage();
            await page.evaluateOnNewDocument(keepCameraTracks);
            await page.goto(`${shared.site.url}`);
            if (c.stop) {
                await page.waitForFunction(() => window.camduel && window.camduel.framesProcessed >= 5);
                await page.evaluate(() => window.cameraTracks[0].dispatchEvent(new Event('ended')));
            }
            await page.waitForFunction(() => window.camduel.error !== null, { timeout: 30000 });
            const state = await page.evaluate(() => ({ error: window.camduel.error, done: window.camduel.done,
                button: !document.getElementById('demo-button').hidden,
                message: document.getElementById('message-text').textContent }));
            assert.match(state.error, c.message, c.name);
            assert.equal(state.message, state.error, c.name);
            assert.equal(state.done, true, c.name);
            assert.equal(state.button, true, c.name);
            await page.screenshot({ path: path.join(h.shotsDir, c.shot) });
            // The button plays the demo.
            await Promise.all([page.waitForNavigation(), page.click('#demo-button')]);
            await page.waitForFunction(() => window.camduel && window.camduel.framesProcessed >= 3);
            assert.equal(await page.evaluate(() => window.camduel.error), null, c.name);
        } finally {
            await failing.close();
        }
    }
});

// The replay tool's words for a bad --frames or --offsets value, with the
// URL option's name in place of the command-line option's.
function replayProblem(option, value) {
    const result = spawnSync(h.replayTool, ['--demo', '--headless', `--${option}`, value], { encoding: 'utf8' });
    assert.equal(result.status, 2, `camduel-replay --${option} ${value}`);
    const first = result.stderr.split('\n')[0];
    assert.ok(first.startsWith('camduel-replay: --'), first);
    return first.slice('camduel-replay: --'.length);
}

test('bad frames and offsets are refused with the replay tool\'s words', async () => {
    const cases = [
        ['frames', '0'], ['frames', 'abc'], ['frames', '-3'], ['frames', '5x'], ['frames', ''],
        ['offsets', '1,2,3'], ['offsets', '5,0,0,0,0,0:0,0,0,0,0,3'], ['offsets', '0,0,0,0,0,0:0,0,0,0,0,2000'],
    ];
    for (const [option, value] of cases) {
        const page = await h.openPage(shared.browser, shared.site, `?demo&${option}=${encodeURIComponent(value)}`);
        await page.waitForFunction(() => window.camduel.error !== null, { timeout: 10000 });
        const state = await page.evaluate(() => ({ error: window.camduel.error, done: window.camduel.done,
            frames: window.camduel.framesProcessed, shown: !document.getElementById('message').hidden }));
        assert.equal(state.error, replayProblem(option, value), `${option}=${value}`);
        assert.equal(state.done, true);
        assert.equal(state.shown, true);
        await new Promise((resolve) => setTimeout(resolve, 200));
        assert.equal(await page.evaluate(() => window.camduel.framesProcessed), 0, `${option}=${value}: no frames`);
        await page.close();
    }
});

// Once frames=N has ended, the calibration view opened afterwards shows the
// last frame stepped: the pointer reads out its pixels and a click picks
// from them.
test('after frames=N ends the calibration view shows the last frame and picks from it', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&record&frames=5');
    await h.waitUntilDone(page);
    await page.keyboard.press('Tab');
    const at = await h.clientPointOfCameraPixel(page, 10, 12);
    await page.mouse.move(at.x, at.y);
    const rgb = await page.evaluate(() => Array.from(window.camduel.recorded[4].slice(3 * (12 * 320 + 10), 3 * (12 * 320 + 10) + 3)));
    const texts = await page.evaluate(() => window.camduel.texts());
    const readOut = `pixel (10, 12): R ${rgb[0]} G ${rgb[1]} B ${rgb[2]}; left click widens red, right click blue`;
    assert.ok(texts.includes(readOut), `${readOut} not in\n${texts.join('\n')}`);
    await page.mouse.click(at.x, at.y);
    assert.ok((await page.evaluate(() => window.camduel.console)).some((line) => line.startsWith('redAdj[')),
        'the click widened the red rule');
    await page.close();
});
