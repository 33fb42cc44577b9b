// The page's offline worker. It keeps this build's files in a cache named after the build; the
// page asks for them by that name (index.wasm?v=BUILD), so a page never mixes two builds'
// files. The page itself comes from the network when there is one, so a new build is played on
// the next visit; without a connection the kept one is played. app/web/pack.mjs fills in the
// build and its files.
const kBuild = '@BUILD@';
const kCache = 'dockyard-' + kBuild;
const kFiles = [/* files */];
const kOwn = new Set(kFiles.map((file) => new URL(file, self.location.href).href));
// A network slower than this for the page itself counts as none.
const kPageTimeoutMs = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await Promise.all(kFiles.map(async (file) => {
      // The page has just downloaded these; force-cache takes them from the browser's cache
      // rather than downloading them twice.
      const response = await fetch(new Request(file, { cache: file === './' ? 'no-cache' : 'force-cache' }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      // A page of another build (one put up meanwhile) would name files this cache lacks.
      if (file === './' && !(await response.clone().text()).includes(kBuild))
        throw new Error('the page on the server is of another build');
      await cache.put(file, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('dockyard-') && name !== kCache) await caches.delete(name);
    // The browser asks for the page while this worker is still starting, so a warm start
    // does not wait for both in turn.
    if (self.registration.navigationPreload) await self.registration.navigationPreload.enable();
    await self.clients.claim();
  })());
});

async function page(event) {
  const network = Promise.resolve(event.preloadResponse)
    .then((response) => response || fetch(event.request));
  network.catch(() => {});
  const timeout = new Promise((done) => setTimeout(done, kPageTimeoutMs));
  try {
    const response = await Promise.race([network, timeout]);
    if (response) return response;
  } catch {
    // No connection: the kept page below.
  }
  const cache = await caches.open(kCache);
  const own = await cache.match('./');
  return own || network;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(event));
    return;
  }
  // Only this build's own files; anything else (a newer build's) goes to the network as if
  // there were no worker.
  const file = new URL(request.url).href;
  if (!kOwn.has(file)) return;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(file))
    .then((response) => response || fetch(request)));
});
