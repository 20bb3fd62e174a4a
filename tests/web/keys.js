// The calibration keys' cases shared by the chromium and firefox tests: the
// keys typed on a demo page and the console lines the desktop game writes
// for them (its key table: each change prints the offset's new value; undo
// prints the offset pairs it changed back).

const resetLines = ['redAdj[0]: 0\tbluAdj[0]: 0', 'redAdj[1]: 0\tbluAdj[1]: 0', 'redAdj[2]: 0\tbluAdj[2]: 0',
    'redAdj[3]: 0\tbluAdj[3]: 0', 'redAdj[4]: 0\tbluAdj[4]: 0', 'redAdj[5]: 0\tbluAdj[5]: 0'];

// Keys typed (on a page with the URL options of `query`, when given) and the
// lines the desktop game writes for them, in order.
export const keyCases = [
    { name: 'raise and lower', keys: ['1', 'q', 'q'], lines: ['redAdj[0]: 5', 'redAdj[0]: 0', 'redAdj[0]: -5'] },
    { name: 'blue offsets', keys: ['a', 'n', 'h'], lines: ['bluAdj[0]: 5', 'bluAdj[5]: -5', 'bluAdj[5]: 0'] },
    { name: 'upper case, 0 outside the view and other keys do nothing', keys: ['Q', 'A', '0', '7', 'F1', 'ArrowUp'],
        lines: [] },
    { name: 'print all', keys: ['6', '['], lines: ['redAdj[5]: 5', 'redAdj[0]: 0\tbluAdj[0]: 0',
        'redAdj[1]: 0\tbluAdj[1]: 0', 'redAdj[2]: 0\tbluAdj[2]: 0', 'redAdj[3]: 0\tbluAdj[3]: 0',
        'redAdj[4]: 0\tbluAdj[4]: 0', 'redAdj[5]: 5\tbluAdj[5]: 0'] },
    { name: '0 in the view resets', keys: ['s', 'Tab', '0', 'Tab', '0'], lines: ['bluAdj[1]: 5', ...resetLines] },
    { name: 'u takes back one change at a time, back to the start', keys: ['1', '1', 'a', 'u', 'u', 'u', 'u'],
        lines: ['redAdj[0]: 5', 'redAdj[0]: 10', 'bluAdj[0]: 5', 'redAdj[0]: 10\tbluAdj[0]: 0',
            'redAdj[0]: 5\tbluAdj[0]: 0', 'redAdj[0]: 0\tbluAdj[0]: 0'] },
    { name: 'u takes back a reset whole', keys: ['s', 'd', 'Tab', '0', 'u'], lines: ['bluAdj[1]: 5', 'bluAdj[2]: 5',
        ...resetLines, 'redAdj[1]: 0\tbluAdj[1]: 5', 'redAdj[2]: 0\tbluAdj[2]: 5'] },
    { name: 'u stops at the start-up offsets', query: '&offsets=5,0,0,0,0,0:0,0,0,0,0,-10', keys: ['q', 'u', 'u'],
        lines: ['redAdj[0]: 0', 'redAdj[0]: 5\tbluAdj[0]: 0'] },
    { name: 'upper-case U does not undo', keys: ['1', 'U'], lines: ['redAdj[0]: 5'] },
];

// Types each case's keys on a fresh demo page, opened by openDemo(query);
// returns the console lines.
export async function typeKeyCases(openDemo) {
    const seen = [];
    for (const c of keyCases) {
        const page = await openDemo(c.query || '');
        for (const key of c.keys) await page.keyboard.press(key);
        const lines = await page.evaluate(() => window.camduel.console);
        seen.push({ name: c.name, lines, want: c.lines });
        await page.close();
    }
    return seen;
}

