// The service worker, sw.js: keeps every file of this version of the site in
// a cache of its own, named after the version, and serves the page from it,
// so that after the first visit the page loads and computes with no network.
// A new version is taken in whole and checked file by file against the
// SHA-256 above before it replaces the old one, whose cache it then deletes:
// the page never mixes the files of two versions.

async function hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The file at PATH whose content has the SHA-256 DIGEST: from the browser's
// HTTP cache where it holds that file, otherwise from the server.
async function fetchChecked(path, digest) {
  for (const cache of ['default', 'reload']) {
    const response = await fetch(path, { cache });
    if (response.ok && (await hex(await response.clone().arrayBuffer())) === digest) {
      return [path, response];
    }
  }
  throw new Error(`${path} is not the file of ${version}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.entries(files).map((entry) => fetchChecked(...entry)));
    const cache = await caches.open(version);
    await Promise.all(responses.map(([path, response]) => cache.put(path, response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('velmora-') && name !== version) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page under either of its addresses, and each of its files, from the
// cache; anything else from the network.
self.addEventListener('fetch', (event) => {
  const index = new URL('index.html', self.registration.scope).href;
  const request = event.request.url === index ? new URL('./', index).href : event.request;
  event.respondWith((async () => {
    const cache = await caches.open(version);
    return (await cache.match(request, { ignoreSearch: true })) ?? fetch(event.request);
  })());
});
