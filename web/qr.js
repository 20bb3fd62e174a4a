// A QR code of a connection code, as SVG text to put in the page: dark
// modules on white with the standard quiet zone of four modules, error
// correction level M, the smallest QR version the text fits.
//
// Relies on Debian's qrcode-generator (node-qrcode-generator), which the site
// build copies beside this file as qrcode-generator.js with an ES module
// export added (web/CMakeLists.txt; the library itself is a classic script).
// Limits: byte mode only, so text up to 2331 bytes (version 40 at level M);
// the connection codes are 90-380 characters.

import qrcode from './qrcode-generator.js';

const QUIET_ZONE_MODULES = 4;

// The SVG of `text`, scalable (a viewBox of modules, no fixed size), with
// `title` as its accessible name.
export function qrSvg(text, { title = 'connection code' } = {}) {
    const qr = qrOf(text);
    return qr.createSvgTag({ cellSize: 1, margin: QUIET_ZONE_MODULES, scalable: true, title });
}

// The modules along a side of the QR code of `text`, quiet zone left out
// (17 + 4 x version).
export function qrModuleCount(text) {
    return qrOf(text).getModuleCount();
}

function qrOf(text) {
    // Type 0: the library picks the smallest version that holds the text.
    const qr = qrcode(0, 'M');
    qr.addData(text, 'Byte');
    qr.make();
    return qr;
}
