// The page's URL options: read as the replay tool reads its command line (an
// option given twice counts with its last value; demo takes no value), in
// node alone and in chromium against the replay tool's lines; the note when
// frames=N is reached and the demo's way back to the camera.

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as h from './harness.js';
import { cameraSearch, duelSearch, matchSearch, readOptions } from '../../web/options.js';

// A duel with another page: none unless asked.
const noDuel = { host: false, join: null, player: 'red', delay: 3, ice: null };
const optionCases = [
    { name: 'no options', search: '', want: { ...noDuel, demo: false, frames: -1, offsets: [], record: false, lines: false,
        match: 0, problem: null } },
    { name: 'demo', search: '?demo', want: { ...noDuel, demo: true, frames: -1, offsets: [], record: false, lines: false,
        match: 0, problem: null } },
    { name: 'demo with an empty value', search: '?demo=', want: { ...noDuel, demo: true, frames: -1, offsets: [],
        record: false, lines: false, match: 0, problem: null } },
    { name: 'demo=no is refused', search: '?demo=no', problem: "demo takes no value; drop '=no'" },
    { name: 'demo=1 after a bare demo is refused', search: '?demo&demo=1', problem: "demo takes no value; drop '=1'" },
    { name: 'frames twice: the last counts', search: '?demo&frames=400&frames=12', want: { ...noDuel, demo: true, frames: 12,
        offsets: [], record: false, lines: false, match: 0, problem: null } },
    { name: 'frames twice, the first bad: refused', search: '?frames=0&frames=12',
        problem: 'frames needs a whole number of at least 1' },
    { name: 'frames twice, the last bad: refused', search: '?frames=12&frames=x',
        problem: 'frames needs a whole number of at least 1' },
    { name: 'offsets twice: both kept in order for the game', search: '?offsets=5,0,0,0,0,0:0,0,0,0,0,0&offsets=0,0,0,0,0,0:0,0,0,0,0,10',
        want: { ...noDuel, demo: false, frames: -1, offsets: ['5,0,0,0,0,0:0,0,0,0,0,0', '0,0,0,0,0,0:0,0,0,0,0,10'],
            record: false, lines: false, match: 0, problem: null } },
    { name: 'record and lines', search: '?record&lines&frames=3', want: { ...noDuel, demo: false, frames: 3, offsets: [],
        record: true, lines: true, match: 0, problem: null } },
    { name: 'match twice: the last counts', search: '?demo&match=5&match=3', want: { ...noDuel, demo: true, frames: -1,
        offsets: [], record: false, lines: false, match: 3, problem: null } },
    { name: 'match=0 is refused', search: '?match=0', problem: 'match needs a whole number of at least 1' },
    { name: 'match with a sign is refused', search: '?match=-3', problem: 'match needs a whole number of at least 1' },
    { name: 'match without a number is refused', search: '?match', problem: 'match needs a whole number of at least 1' },
];

const plain = { demo: false, frames: -1, offsets: [], record: false, lines: false, match: 0, problem: null };
const turn = { urls: ['turn:10.0.0.1:3478'], username: 'u', credential: 'c' };
const duelCases = [
    { name: 'host as blue with a delay', search: '?host&player=blue&delay=5',
        want: { ...plain, ...noDuel, host: true, player: 'blue', delay: 5 } },
    { name: 'a room code in any case', search: '?join=k7qpmz', want: { ...plain, ...noDuel, join: 'K7QPMZ' } },
    { name: 'ICE servers as a list', search: `?host&ice=${encodeURIComponent(JSON.stringify([turn]))}`,
        want: { ...plain, ...noDuel, host: true, ice: { iceServers: [turn] } } },
    { name: 'ICE through TURN alone', search: `?ice=${encodeURIComponent(JSON.stringify({ iceServers: [turn], iceTransportPolicy: 'relay' }))}`,
        want: { ...plain, ...noDuel, ice: { iceServers: [turn], iceTransportPolicy: 'relay' } } },
    { name: 'delay 0', search: '?host&delay=0', want: { ...plain, ...noDuel, host: true, delay: 0 } },
    { name: 'a short room code', search: '?join=ABC', problem: 'join needs the six-character room code' },
    { name: 'a room code with other characters', search: '?join=AB%2FCDE', problem: 'join needs the six-character room code' },
    { name: 'host and join', search: '?host&join=ABCDEF', problem: 'host and join cannot both be given' },
    { name: 'another colour', search: '?host&player=green', problem: 'player needs red or blue' },
    { name: 'a delay over 10', search: '?host&delay=11', problem: 'delay needs a whole number of ticks from 0 to 10' },
    { name: 'a negative delay', search: '?host&delay=-1', problem: 'delay needs a whole number of ticks from 0 to 10' },
    { name: 'ICE that is not JSON', search: '?ice=stun', problem: 'ice needs a JSON list of ICE servers' },
    { name: 'an ICE server without urls', search: `?ice=${encodeURIComponent('[{"url":"stun:x"}]')}`,
        problem: 'ice needs a JSON list of ICE servers, each with urls' },
    { name: 'another ICE policy', search: `?ice=${encodeURIComponent(JSON.stringify({ iceServers: [], iceTransportPolicy: 'none' }))}`,
        problem: "ice's iceTransportPolicy is all or relay" },
    { name: 'a duel on the demo', search: '?demo&host', problem: 'a duel with another page needs the camera, not the demo' },
];

test('the options of a duel with another page are read and checked', () => {
    for (const c of duelCases) {
        const got = readOptions(c.search);
        if (c.want) assert.deepEqual(got, c.want, c.name);
        else assert.equal(got.problem, c.problem, c.name);
    }
});

test('URL options are read as the replay tool reads its command line', () => {
    for (const c of optionCases) {
        const got = readOptions(c.search);
        if (c.want) assert.deepEqual(got, c.want, c.name);
        else assert.equal(got.problem, c.problem, c.name);
    }
});

const cameraSearchCases = [
    { name: 'demo alone', search: '?demo', want: '' },
    { name: 'demo with frames', search: '?demo&frames=5', want: '?frames=5' },
    { name: 'demo in the middle, offsets kept', search: '?lines&demo=&offsets=5,0,0,0,0,0:0,0,0,0,0,0',
        want: '?lines=&offsets=5%2C0%2C0%2C0%2C0%2C0%3A0%2C0%2C0%2C0%2C0%2C0' },
];

test('the way back to the camera keeps every option but demo', () => {
    for (const c of cameraSearchCases) {
        assert.equal(cameraSearch(c.search), c.want, c.name);
        assert.equal(readOptions(cameraSearch(c.search)).demo, false, c.name);
    }
});

const matchSearchCases = [
    { name: 'a match added', search: '?demo&lines', hitsToWin: 5, want: '?demo&lines&match=5' },
    { name: 'a match changed', search: '?match=3&demo', hitsToWin: 10, want: '?demo&match=10' },
    { name: 'the match taken away', search: '?demo&match=3', hitsToWin: 0, want: '?demo' },
    { name: 'nothing left', search: '?match=3', hitsToWin: 0, want: '' },
];

test('the match chooser sets or drops the match option and keeps the others', () => {
    for (const c of matchSearchCases) {
        assert.equal(matchSearch(c.search, c.hitsToWin), c.want, c.name);
        assert.equal(readOptions(matchSearch(c.search, c.hitsToWin)).match, c.hitsToWin, c.name);
    }
});

const duelSearchCases = [
    { name: 'host as blue, a room left out', search: '?lines&join=ABCDEF', duel: { host: true, player: 'blue' },
        want: '?lines&host&player=blue' },
    { name: 'join, the demo and hosting left out', search: '?demo&host&match=3', duel: { join: 'K7QPMZ' },
        want: '?match=3&join=K7QPMZ' },
    { name: 'host as red: no player option', search: '', duel: { host: true, player: 'red' }, want: '?host' },
];

test('the duel panel\'s ways keep the other options and set only the duel\'s', () => {
    for (const c of duelSearchCases) {
        assert.equal(duelSearch(c.search, c.duel), c.want, c.name);
        assert.equal(readOptions(c.want).problem, null, c.name);
    }
});

let site, browser;
before(async () => {
    site = await h.serveSite();
    const camera = path.join(h.scratchDir('options-camera'), 'grey.y4m');
    h.writeY4m(camera, 320, 240, 30, (k, rgb) => rgb.fill(90 + k));
    browser = await h.launchChromium({ camera });
});
after(async () => {
    await browser.close();
    site.close();
});

const offsetsA = '-60,0,40,-25,0,0:0,-30,0,0,10,-20';
const offsetsB = '0,0,0,0,0,0:0,0,0,0,0,0';
// Each case: the page's lines against the replay tool's with the same
// options given twice, and against the tool with only the first value (the
// case is only worth having when the two differ).
const repeatedCases = [
    { name: 'frames', query: '?demo&lines&frames=400&frames=12', args: ['--demo', '--frames', '400', '--frames', '12'],
        firstOnly: ['--demo', '--frames', '400'] },
    { name: 'offsets', query: `?demo&lines&frames=330&offsets=${offsetsA}&offsets=${offsetsB}`,
        args: ['--demo', '--frames', '330', '--offsets', offsetsA, '--offsets', offsetsB],
        firstOnly: ['--demo', '--frames', '330', '--offsets', offsetsA] },
];

test('chromium: an option given twice counts with its last value, as in the replay tool', async () => {
    for (const c of repeatedCases) {
        const page = await h.openPage(browser, site, c.query);
        await h.waitUntilDone(page);
        const result = await page.evaluate(() => ({ lines: window.camduel.lines, error: window.camduel.error }));
        await page.close();
        assert.equal(result.error, null, c.name);
        assert.deepEqual(result.lines, h.desktopLines(c.args), c.name);
        assert.notDeepEqual(result.lines, h.desktopLines(c.firstOnly), `${c.name}: the first value alone`);
    }
});

test('chromium: demo with a value is refused on the page', async () => {
    const page = await h.openPage(browser, site, '?demo=no&frames=30');
    const state = await page.evaluate(() => ({ error: window.camduel.error, frames: window.camduel.framesProcessed,
        shown: document.getElementById('message-text').textContent }));
    await page.close();
    assert.deepEqual(state, { error: "demo takes no value; drop '=no'", frames: 0,
        shown: "demo takes no value; drop '=no'" });
});

test('chromium: frames=N ends with a note, and the demo leads back to the camera', async () => {
    const page = await h.openPage(browser, site, '?demo&frames=12');
    await h.waitUntilDone(page);
    const ended = await page.evaluate(() => ({ status: document.getElementById('status').textContent,
        processed: window.camduel.framesProcessed, camera: !document.getElementById('camera-button').hidden }));
    assert.deepEqual(ended, { status: 'Ended after 12 frames (frames=12).', processed: 12, camera: true });
    await page.screenshot({ path: path.join(h.shotsDir, 'web-demo-ended.png') });

    await Promise.all([page.waitForNavigation(), page.click('#camera-button')]);
    await page.waitForFunction(() => window.camduel && window.camduel.done, { timeout: 30000 });
    const onCamera = await page.evaluate(() => ({ search: window.location.search, error: window.camduel.error,
        processed: window.camduel.framesProcessed, delivered: window.camduel.framesDelivered > 0,
        status: document.getElementById('status').textContent }));
    await page.close();
    assert.deepEqual(onCamera, { search: '?frames=12', error: null, processed: 12, delivered: true,
        status: 'Ended after 12 frames (frames=12).' });
});
