// The game's service worker: keeps every file of one build in a cache of its own, so that the
// game plays offline, and serves only that build's files. The build writes the version and
// the file list (name, bytes, SHA-256) into this file (cmake/web_offline.cmake).
"use strict";
const VERSION = "@TRACEGAME_VERSION@";
const FILES = @TRACEGAME_FILES@;
const CACHE = "tracegame-" + VERSION;
const PREFIX = "tracegame-";

const scoped = (name) => new URL(name, self.registration.scope).href;
const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// Every file is checked against this build's hash. The HTTP cache is asked first (a host's
// "not modified" saves the download the page has just made); a copy that does not match is
// fetched again in full, since a host whose file times are coarse or copied may call an old
// copy current. A file that still does not match (a host caught half-way through an upload:
// new worker, some old files) fails the install, and the old version goes on playing until
// the next try.
async function fetchChecked(name, hash) {
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(scoped(name), { cache: mode });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", body)) === hash) {
      return new Response(body, { headers: { "Content-Type": response.headers.get("Content-Type") || "application/octet-stream" } });
    }
  }
  throw new Error(`${name} is not the file of version ${VERSION}`);
}

async function fillCache() {
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(FILES.map(async ([name, , hash]) => cache.put(scoped(name), await fetchChecked(name, hash))));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener("install", (event) => event.waitUntil(fillCache()));

// Active only once every file is in: the other versions' caches can go.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k)))));
});

// The page asks for the switch when nothing of the running game would be mixed with it.
self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

const known = new Set(FILES.map(([name]) => scoped(name)));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  // The page itself under any query (the tests' ?test among them); the other files as named.
  const url = new URL(request.url);
  let key = url.origin + url.pathname;
  if (request.mode === "navigate" && key === self.registration.scope) key = scoped("index.html");
  if (!known.has(key) || (url.search && request.mode !== "navigate")) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((cached) => cached || fetch(request)));
});
