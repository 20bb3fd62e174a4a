// A static server for the built page (build-web/site/ unless told), on
// localhost unless a caller names another address: browsers give a page the
// camera on localhost or https.
// It names each file's type (the module needs application/wasm, the
// manifest application/manifest+json) and asks browsers to check for a newer
// file on every load. The same server, on the same port, carries the
// signalling relay two pages meet through (scripts/relay.mjs, at /relay),
// which needs Debian's node-ws.
//
//   node scripts/serve-site.mjs SITE_FOLDER [PORT]   (PORT 8080 unless given; 0: any free one)

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { attachRelay } from './relay.mjs';

export const contentTypes = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
    '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm', '.wav': 'audio/wav', '.png': 'image/png', '.ico': 'image/x-icon',
};

// Starts serving `site` and the relay on host:port (127.0.0.1 unless told);
// resolves to { url, port, relay, close } where relay is attachRelay's handle
// and close() also ends the relay's sockets and the connections browsers keep
// open, so the site is really gone.
export function serveSite(site, port, host = '127.0.0.1') {
    const root = path.resolve(site);
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            name = '';
        }
        const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
        if (name === '' || !file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found\n');
            return;
        }
        response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-cache' });
        if (request.method === 'HEAD') response.end(); else fs.createReadStream(file).pipe(response);
    });
    const relay = attachRelay(server);
    return new Promise((resolve, reject) => {
        server.once('error', (error) => {
            relay.close();
            reject(error);
        });
        server.listen(port, host, () => {
            const bound = server.address().port;
            // 127.0.0.1 is named localhost, where browsers give a page the camera.
            const name = host === '127.0.0.1' ? 'localhost' : host.includes(':') ? `[${host}]` : host;
            resolve({ url: `http://${name}:${bound}/`, port: bound, relay, close: () => {
                relay.close();
                server.close();
                server.closeAllConnections();
            } });
        });
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [site, portText = '8080'] = process.argv.slice(2);
    if (!site || !/^[0-9]+$/.test(portText) || Number(portText) > 65535 || !fs.existsSync(path.join(site, 'index.html'))) {
        console.error('usage: node serve-site.mjs SITE_FOLDER [PORT]  (SITE_FOLDER holds index.html)');
        process.exit(2);
    }
    serveSite(site, Number(portText)).then((served) => {
        console.log(`camduel in a browser: ${served.url} (Ctrl+C stops)`);
    }, (error) => {
        console.error(`serve-site: port ${portText}: ${error.message}`);
        process.exit(1);
    });
}
