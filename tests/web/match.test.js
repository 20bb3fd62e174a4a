// A match on the page (the URL option match=N, the bar's chooser, the
// Rematch button and the m key) over the demo in chromium: the same JSON
// lines as the desktop replay's --match N, the score and the winner drawn
// in the game view, and a rematch that starts the scores over.

import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import * as h from './harness.js';

const shared = h.siteAndBrowser();
const frames = 330;

test('a match to 3 gives the desktop replay\'s lines, its score and its winner', async () => {
    const page = await h.openPage(shared.browser, shared.site, `?demo&lines&frames=${frames}&match=3`);
    await h.waitUntilDone(page);
    const result = await page.evaluate(() => ({ lines: window.camduel.lines, error: window.camduel.error,
        match: window.camduel.match(), texts: window.camduel.texts(),
        chosen: document.getElementById('match-choice').value,
        rematchShown: !document.getElementById('rematch-button').hidden }));
    assert.equal(result.error, null);
    const want = h.desktopLines(['--demo', '--frames', String(frames), '--match', '3']);
    assert.equal(result.lines.length, want.length);
    const first = result.lines.findIndex((line, i) => line !== want[i]);
    assert.equal(first, -1, `frame ${first} differs:\n${result.lines[first]}\n${want[first]}`);
    const last = JSON.parse(result.lines.at(-1));
    assert.notEqual(last.winner, 'none', 'the demo decides a match to 3');
    assert.deepEqual(result.match, { on: true, hitsToWin: 3, redScore: last.redScore, blueScore: last.blueScore,
        winner: last.winner });
    assert.ok(result.texts.includes(`red ${last.redScore} : ${last.blueScore} blue   first to 3`), result.texts.join(' | '));
    assert.ok(result.texts.includes(`${last.winner} wins; press m or Rematch for a rematch`), result.texts.join(' | '));
    assert.deepEqual([result.chosen, result.rematchShown], ['3', true]);
    await page.screenshot({ path: path.join(h.shotsDir, 'web-match-won.png') });

    // The m key, then the button: the scores start over, the winner goes.
    for (const press of [() => page.keyboard.press('m'), () => page.click('#rematch-button')]) {
        await press();
        const after = await page.evaluate(() => ({ match: window.camduel.match(), texts: window.camduel.texts() }));
        assert.deepEqual(after.match, { on: true, hitsToWin: 3, redScore: 0, blueScore: 0, winner: 'none' });
        assert.ok(after.texts.includes('red 0 : 0 blue   first to 3'), after.texts.join(' | '));
    }
    await page.close();
});

test('without a match the page draws no score, and the chooser starts one', async () => {
    const page = await h.openPage(shared.browser, shared.site, '?demo&lines&frames=30');
    await h.waitUntilDone(page);
    const plain = await page.evaluate(() => ({ match: window.camduel.match(), texts: window.camduel.texts(),
        line: JSON.parse(window.camduel.lines[0]), rematchShown: !document.getElementById('rematch-button').hidden }));
    assert.equal(plain.match.on, false);
    assert.deepEqual(plain.texts, []);
    assert.equal('winner' in plain.line, false);
    assert.equal(plain.rematchShown, false);
    await Promise.all([page.waitForNavigation(), page.select('#match-choice', '5')]);
    await page.waitForFunction(() => window.camduel !== undefined && window.camduel.ready);
    assert.equal(new URL(page.url()).search, '?demo&lines&frames=30&match=5');
    assert.deepEqual(await page.evaluate(() => window.camduel.match()),
        { on: true, hitsToWin: 5, redScore: 0, blueScore: 0, winner: 'none' });
    await page.close();
});
