// The offline cache: every file of one build, kept under that build's name, so the game starts
// with no network once it has been opened. scripts/web.sh writes the build's name and files in.
'use strict';
const BUILD = '@BUILD@';
const FILES = [@FILES@];
const CACHE = 'kickbout-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// A new build's cache replaces the old ones once it is complete.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('kickbout-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// This build's files from the cache (the page's address with its query left off); anything else,
// and a file the cache lost, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname))
      .then((hit) => hit || fetch(event.request)));
});
