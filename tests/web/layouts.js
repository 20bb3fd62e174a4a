// The page's layouts the tests look at: phones upright and sideways and a
// tablet (puppeteer's device descriptions: screen size, pixel ratio, touch)
// and desktop windows from the smallest the page is made for to full HD.

import { KnownDevices } from 'puppeteer-core';

export const layouts = [
    { name: 'phone-portrait', device: 'iPhone 13', touch: true },
    { name: 'phone-landscape', device: 'iPhone 13 landscape', touch: true },
    { name: 'phone2-portrait', device: 'Pixel 5', touch: true },
    { name: 'phone2-landscape', device: 'Pixel 5 landscape', touch: true },
    { name: 'tablet-portrait', device: 'iPad Mini', touch: true },
    { name: 'tablet-landscape', device: 'iPad Mini landscape', touch: true },
    { name: 'desktop-900x640', viewport: { width: 900, height: 640 }, touch: false },
    { name: 'desktop-1920x1080', viewport: { width: 1920, height: 1080 }, touch: false },
];

// Puts the page in the layout's screen (before it loads). Firefox takes the
// device's screen (size, pixel ratio, touch) but not its user agent.
export async function applyLayout(page, layout, browserName = 'chromium') {
    if (!layout.device) await page.setViewport(layout.viewport);
    else if (browserName === 'firefox') await page.setViewport(KnownDevices[layout.device].viewport);
    else await page.emulate(KnownDevices[layout.device]);
}

// Presses a control as the layout's user would: a tap on touch screens,
// else a click.
export async function press(page, layout, selector) {
    if (layout.touch) await page.tap(selector); else await page.click(selector);
}

// Client boxes of the elements (null for one not shown), for overlap checks.
export async function boxesOf(page, selectors) {
    return page.evaluate((list) => Object.fromEntries(list.map((s) => {
        const e = document.querySelector(s);
        if (e === null || e.getClientRects().length === 0) return [s, null];
        const b = e.getBoundingClientRect();
        return [s, { left: b.left, top: b.top, right: b.right, bottom: b.bottom }];
    })), selectors);
}

export function overlap(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
