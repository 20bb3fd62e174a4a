// Registers the site's service worker (sw.js), which keeps the site so the
// game starts offline after the first visit. Browsers allow service workers
// on localhost and https only; elsewhere the page simply goes without.

export function keepSiteOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
        console.warn(`camduel: the site will not be kept for offline play: ${error}`);
    });
}
