// Keeps the site for offline use: every file of files.json is cached on install, and requests for
// them are answered from the cache first. The cache's name carries the site's version, so a new
// build replaces the old files.

const version = new URL(self.location).searchParams.get('v') || 'dev';
const cacheName = 'ledgerlens-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const files = await (await fetch('files.json', { cache: 'no-store' })).json();
      const cache = await caches.open(cacheName);
      await cache.addAll(['./', 'files.json', ...files]);
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) if (name !== cacheName) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => (await caches.match(event.request, { ignoreSearch: true })) || fetch(event.request))(),
  );
});
