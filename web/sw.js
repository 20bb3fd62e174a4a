// The site's service worker: keeps every file of the site so the game starts
// offline after one visit. Files come from the network first (so a new
// version is what the next load gets) and from the kept copy when the
// network fails. The build writes the list of the site's files and a stamp
// of their contents below; a new stamp makes the browser install this
// worker again, which takes over at once and drops the older copy. It never
// reloads a page itself.

const siteStamp = '@SITE_STAMP@';
const siteFiles = '@SITE_FILES@'.split(' ');
const cacheName = `camduel-site-${siteStamp}`;

self.addEventListener('install', (event) => {
    // 'reload': the files as the server has them now, not the HTTP cache's.
    event.waitUntil(caches.open(cacheName)
        .then((cache) => cache.addAll(['./', ...siteFiles].map((file) => new Request(file, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('camduel-site-') && name !== cacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The kept copy of a request: a page with URL options is the site's page.
async function keptCopy(request) {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    if (request.mode === 'navigate') return cache.match('./');
    return undefined;
}

async function networkFirst(request) {
    try {
        const response = await fetch(request);
        if (response.status === 200 && response.type === 'basic') {
            const copy = response.clone();
            caches.open(cacheName).then((cache) => cache.put(request, copy));
        }
        return response;
    } catch (error) {
        const kept = await keptCopy(request);
        if (kept) return kept;
        throw error;
    }
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    // The site's own files only; the camera and anything else go their way.
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(networkFirst(request));
});
