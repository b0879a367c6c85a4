// The game's files kept for offline play: one cache per version of the
// whole set, filled all or nothing when a new version is installed, and the
// old one dropped whole when it takes over, so a page never mixes two builds.
// The build writes the version (a hash of every file) and the file list.
'use strict';
const VERSION = '@PLOVARIN_FILES_VERSION@';
const FILES = @PLOVARIN_FILES_LIST@;
const CACHE = 'plovarin-' + VERSION;
const PREFIX = 'plovarin-';

self.addEventListener('install', (event) => {
  // cache: 'reload' goes past the browser's HTTP cache: the copy is the server's.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A new version waits until the page lets it in (when the page goes away),
// so a game already running keeps the files it started with.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  // The page under any query (?seed=3...) is the one page; any other page of
  // the site (one the host serves beside the game) is not the game's to answer.
  if (name === '') name = 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((kept) => kept || fetch(request)));
});
