import * as h from './harness.js';
const site = await h.serveSite();
const browser = await h.launchChromium();
const page = await h.openPage(browser, site, '?demo&frames=330');
const t0 = Date.now();
await h.waitUntilDone(page);
console.log('took', Date.now() - t0);
const lines = await page.evaluate(() => window.camduel.lines);
const want = h.desktopLines(['--demo', '--frames', '330']);
console.log(lines.length, want.length, lines.filter((l, i) => l !== want[i]).length);
for (let i = 0; i < lines.length; ++i) if (lines[i] !== want[i]) { console.log(i, lines[i], '\n', want[i]); break; }
console.log(await page.evaluate(() => [window.camduel.error, window.camduel.stepMsMean]));
h.writeDataUrl(await page.evaluate(() => window.camduel.snapshot()), '/work/shots/web-demo-end.png');
await browser.close(); site.close();
