// The bar's and the offset editor's buttons in chromium and firefox: each
// case presses the buttons that stand for the keys of one of the key
// table's cases (keys.js) on a demo page and must write the same console
// lines, the desktop game's; the Sound button mutes and unmutes.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as h from './harness.js';
import { keyCases } from './keys.js';

const offsetButton = (player, index, step) =>
    `#offset-editor button[data-player="${player}"][data-index="${index}"][data-step="${step}"]`;

const calibrate = '#calibrate-button';

// Buttons pressed in order, for the key case of the same name. The editor
// shows only in the calibration view, so its cases open the view first with
// its button (Tab writes nothing).
const buttonCases = [
    { name: 'raise and lower', buttons: [calibrate, offsetButton('red', 0, 'raise'), offsetButton('red', 0, 'lower'),
        offsetButton('red', 0, 'lower')] },
    { name: 'blue offsets', buttons: [calibrate, offsetButton('blue', 0, 'raise'), offsetButton('blue', 5, 'lower'),
        offsetButton('blue', 5, 'raise')] },
    { name: 'print all', buttons: [calibrate, offsetButton('red', 5, 'raise'), '#print-button'] },
    { name: '0 in the view resets', buttons: [calibrate, offsetButton('blue', 1, 'raise'), '#reset-button', calibrate,
        '#reset-button'] },
    { name: 'u takes back one change at a time, back to the start', buttons: [calibrate,
        offsetButton('red', 0, 'raise'), offsetButton('red', 0, 'raise'), offsetButton('blue', 0, 'raise'),
        '#undo-button', '#undo-button', '#undo-button', '#undo-button'] },
];

// Clicks each button; after the calibration view's button, waits until the
// page shows the view changed.
async function pressAll(page, buttons) {
    for (const selector of buttons) {
        const was = await page.evaluate(() => document.body.classList.contains('calibrating'));
        await page.click(selector);
        if (selector === calibrate) {
            await page.waitForFunction((w) => document.body.classList.contains('calibrating') !== w, {}, was);
        }
    }
}

for (const browserName of ['chromium', 'firefox']) {
    test(`${browserName}: buttons write the lines of their keys`, async () => {
        const site = await h.serveSite();
        const browser = browserName === 'chromium' ? await h.launchChromium() : await h.launchFirefox();
        try {
            for (const c of buttonCases) {
                const keys = keyCases.find((k) => k.name === c.name);
                const page = await h.openPage(browser, site, '?demo&frames=5');
                await pressAll(page, c.buttons);
                const lines = await page.evaluate(() => window.camduel.console);
                assert.deepEqual(lines, keys.lines, `${browserName}: ${c.name}`);
                await page.close();
            }
        } finally {
            await browser.close();
            site.close();
        }
    });
}

// The Sound button: its first press is a gesture that lets the sound start;
// once on, a press mutes the game's sounds (none start while the demo plays
// on) and the next one lets them play again.
test('chromium: the Sound button mutes and unmutes the game\'s sounds', async () => {
    const site = await h.serveSite();
    const browser = await h.launchChromium();
    try {
        const page = await h.openPage(browser, site, '?demo');
        const pressed = () => page.evaluate(() => document.getElementById('sound-button').getAttribute('aria-pressed'));
        const started = () => page.evaluate(() => window.camduel.soundsStarted);
        await page.click('#sound-button');
        await page.waitForFunction(() => window.camduel.soundOn && window.camduel.soundsStarted > 0, { timeout: 30000 });
        // The button follows the sound's state within half a second.
        await page.waitForFunction(() => document.getElementById('sound-button').getAttribute('aria-pressed') === 'true',
            { timeout: 5000 });
        await page.click('#sound-button');
        assert.equal(await pressed(), 'false');
        const mutedAt = await started();
        const framesAt = await page.evaluate(() => window.camduel.framesProcessed);
        // Ten seconds of the demo start several sounds when not muted.
        await page.waitForFunction((n) => window.camduel.framesProcessed >= n + 300, { timeout: 60000 }, framesAt);
        assert.equal(await started(), mutedAt, 'no sound starts while muted');
        await page.click('#sound-button');
        assert.equal(await pressed(), 'true');
        await page.waitForFunction((n) => window.camduel.soundsStarted > n, { timeout: 30000 }, mutedAt);
    } finally {
        await browser.close();
        site.close();
    }
});

// Keyboard focus: from the game, Shift+Tab reaches the first control; with
// a control focused Tab moves the focus (the view stays as it was), Enter
// presses it and Escape gives the keys back to the game, where Tab is the
// calibration key again; a control pressed with the mouse hands the keys
// straight back.
for (const browserName of ['chromium', 'firefox']) {
    test(`${browserName}: the keyboard reaches the controls and comes back to the game`, async () => {
        const site = await h.serveSite();
        const browser = browserName === 'chromium' ? await h.launchChromium() : await h.launchFirefox();
        try {
            const page = await h.openPage(browser, site, '?demo&frames=5');
            const now = () => page.evaluate(() => ({ focused: document.activeElement.id || document.activeElement.tagName,
                calibrating: document.body.classList.contains('calibrating'), lines: window.camduel.console.length }));
            const steps = [
                { keys: [['Shift', 'Tab']], want: { focused: 'calibrate-button', calibrating: false, lines: 0 } },
                { keys: [['Tab']], want: { focused: 'pick-red', calibrating: false, lines: 0 } },
                { keys: [['Shift', 'Tab'], ['Enter']], want: { focused: 'calibrate-button', calibrating: true, lines: 0 } },
                { keys: [['Escape']], want: { focused: 'BODY', calibrating: true, lines: 0 } },
                { keys: [['Tab']], want: { focused: 'BODY', calibrating: false, lines: 0 } },
                { click: '#print-button', keys: [['Tab']], want: { focused: 'BODY', calibrating: true, lines: 6 } },
            ];
            for (const [i, step] of steps.entries()) {
                if (step.click) await page.click(step.click);
                for (const chord of step.keys) {
                    for (const key of chord) await page.keyboard.down(key);
                    for (const key of chord.slice().reverse()) await page.keyboard.up(key);
                }
                await page.waitForFunction((want) => document.body.classList.contains('calibrating') === want.calibrating,
                    { timeout: 5000 }, step.want).catch(() => {});
                assert.deepEqual(await now(), step.want, `${browserName}: step ${i}: ${JSON.stringify(step)}`);
            }
            await page.close();
        } finally {
            await browser.close();
            site.close();
        }
    });
}
