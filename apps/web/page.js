// The page around the game: the first visit's downloads with their loading bar, the "tap to
// play" screen, pointer input, offline play through the service worker, durable progress,
// and a small hook the browser tests read (window.tracegame). It starts tracegame.js, which
// reads Module, once the code and the assets are in.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const start = document.getElementById("start");
  const label = start.querySelector(".label");
  const note = start.querySelector(".note");
  const params = new URLSearchParams(location.search);
  const testing = params.has("test");
  // letters=MODEL: the letter buttons open that handwriting model's letters (print,
  // slanted-print, exit-print, cursive); the game checks the name against its models.
  const letters = params.get("letters") || "";

  const hook = { ready: false, started: false, tappedAt: 0, failure: "" };
  window.tracegame = hook;

  const Module = {
    canvas: canvas,
    // The engine's log lines are information, not page errors.
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onGameReady: () => {
      hook.ready = true;
      hook.readyAt = performance.now();
      start.classList.remove("loading");
      label.textContent = "Tap to play";
      note.textContent = "";
      // The worker is registered once the later package is in, so that its own fetch of the
      // package finds the one just made in the browser's cache rather than downloading it again.
      fetchLater().finally(keepOffline);
    },
    onGameFailed: (why) => {
      hook.failure = why;
      label.textContent = "This browser cannot show the game";
      note.textContent = why;
    },
    onGameEnded: () => {
      // The back key on the home screen ends the game; a tap starts it again.
      hook.ended = true;
      start.classList.remove("hidden");
      label.textContent = "Tap to play again";
      start.onclick = () => {
        // A new launch, greeting and all, inside the gesture that lets the sound start.
        hook.ended = false;
        if (Module.tgAudio) Module.tgAudio.unlock();
        start.classList.add("hidden");
        Module._tracegame_restart();
        canvas.focus();
      };
    },
  };
  if (testing) {
    Module.tgEvents = [];
    Module.tgFrames = [];  // [start, milliseconds of work] of each frame
  }
  window.Module = Module;

  hook.events = () => Module.tgEvents || [];
  hook.sounds = () => (Module.tgAudio ? Module.tgAudio.started.slice() : []);
  hook.playing = () => (Module.tgAudio ? Module.tgAudio.playing.size : 0);
  hook.firstFrameAt = () => Module.tgFirstFrameAt || 0;
  hook.frames = () => Module.tgFrames || [];
  hook.contextRestores = () => Module.tgContextRestores || 0;
  start.onclick = () => {
    if (!hook.ready || hook.started) return;
    hook.started = true;
    hook.tappedAt = performance.now();
    // Inside the gesture: browsers only let sound start here.
    if (Module.tgAudio) Module.tgAudio.unlock();
    start.classList.add("hidden");
    Module.letters = letters;
    Module._tracegame_start();
    canvas.focus();
  };

  // Mouse, touch and pen are all the finger. Coordinates go in canvas pixels.
  const down = new Set();
  const PHASE = { down: 0, move: 1, up: 2, cancel: 3 };
  function send(phase, e) {
    const r = canvas.getBoundingClientRect();
    const x = ((e.clientX - r.left) * canvas.width) / r.width;
    const y = ((e.clientY - r.top) * canvas.height) / r.height;
    Module._tracegame_pointer(phase, e.pointerId, x, y);
  }
  canvas.addEventListener("pointerdown", (e) => {
    if (!hook.started || (e.pointerType === "mouse" && e.button !== 0)) return;
    down.add(e.pointerId);
    canvas.setPointerCapture(e.pointerId);
    send(PHASE.down, e);
    e.preventDefault();
  });
  canvas.addEventListener("pointermove", (e) => {
    if (!down.has(e.pointerId)) return;
    const all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const c of all.length ? all : [e]) send(PHASE.move, c);
    e.preventDefault();
  });
  for (const [type, phase] of [["pointerup", PHASE.up], ["pointercancel", PHASE.cancel]]) {
    canvas.addEventListener(type, (e) => {
      if (!down.delete(e.pointerId)) return;
      send(phase, e);
      e.preventDefault();
    });
  }
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The code and the assets, fetched here rather than by tracegame.js so that the family
  // sees how far the download is and can try again when it fails. The build writes their sizes
  // into the page; a host that compresses them changes what goes over the wire, not these.
  const bar = start.querySelector(".bar .fill");
  const retry = start.querySelector(".retry");
  const DOWNLOADS = ["tracegame.wasm", "tracegame.data"];
  const sizes = (() => {
    try { return JSON.parse(document.body.dataset.downloads); } catch (e) { return {}; }
  })();
  const pending = {};  // name: its download, kept across tries until it fails
  const loaded = {};  // name: bytes so far
  const total = DOWNLOADS.reduce((n, name) => n + (sizes[name] || 0), 0);
  hook.progress = [];
  hook.loadFailures = 0;

  async function download(name, progress = (got) => { loaded[name] = got; showProgress(); }) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      progress(got);
    }
    const whole = new Uint8Array(got);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole.buffer;
  }

  function showProgress() {
    if (!start.classList.contains("loading")) return;  // a failed try's other download
    const sum = Object.values(loaded).reduce((a, b) => a + b, 0);
    const megabytes = (n) => (n / 1e6).toFixed(1);
    bar.style.width = total ? `${Math.min(100, (100 * sum) / total).toFixed(1)}%` : "0";
    note.textContent = total ? `${megabytes(sum)} of ${megabytes(total)} MB` : `${megabytes(sum)} MB`;
    hook.progress.push([sum, total]);
  }

  function runScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => { script.remove(); reject(new Error(`${src} did not load`)); };
      document.body.appendChild(script);
    });
  }

  function fetchOnce(name) {
    if (!pending[name]) {
      loaded[name] = 0;
      pending[name] = download(name).catch((e) => {
        delete pending[name];
        throw e;
      });
    }
    return pending[name];
  }

  async function loadGame() {
    start.classList.remove("failed");
    start.classList.add("loading");
    label.textContent = "Loading…";
    showProgress();
    try {
      const [wasm, data] = await Promise.all(DOWNLOADS.map(fetchOnce));
      Module.wasmBinary = wasm;
      let assets = data;
      // The game's file system holds the assets from here on.
      Module.getPreloadedPackage = (name) => {
        const handed = name.endsWith("tracegame.data") ? assets : null;
        assets = null;
        delete pending["tracegame.data"];
        return handed;
      };
      await runScript("tracegame.js");
      delete pending["tracegame.wasm"];
    } catch (e) {
      ++hook.loadFailures;
      console.log(`download failed: ${e.message}`);
      start.classList.remove("loading");
      start.classList.add("failed");
      label.textContent = "The game could not be downloaded";
      note.textContent = "Check the internet connection, then try again.";
    }
  }
  retry.onclick = (e) => {
    e.stopPropagation();
    if (hook.started) awaitLater();
    else loadGame();
  };
  loadGame();

  // The later package: the board pictures of the families few children start with, fetched
  // once the game runs and written into its file system. A board that needs them before they
  // are in waits behind this screen's loading bar, which then counts the package's bytes.
  const LATER = "tracegame-later.data";
  let later = null;  // its download and mounting, kept unless it fails
  let laterGot = 0;
  let laterWanted = false;  // a board waits for it
  hook.laterIn = false;
  hook.laterProgress = [];

  function showLaterProgress() {
    if (!laterWanted || !start.classList.contains("loading")) return;
    const size = sizes[LATER] || 0;
    bar.style.width = size ? `${Math.min(100, (100 * laterGot) / size).toFixed(1)}%` : "0";
    note.textContent = size ? `${(laterGot / 1e6).toFixed(1)} of ${(size / 1e6).toFixed(1)} MB` : "";
    hook.laterProgress.push([laterGot, size]);
  }

  async function mountLater() {
    const indexResponse = await fetch("tracegame-later.json");
    if (!indexResponse.ok) throw new Error(`tracegame-later.json: HTTP ${indexResponse.status}`);
    const index = await indexResponse.json();
    const bytes = new Uint8Array(await download(LATER, (got) => { laterGot = got; showLaterProgress(); }));
    for (const file of index.files) {
      try {
        Module.FS_createDataFile(file.filename, null, bytes.subarray(file.start, file.end), true, false, false);
      } catch (e) {
        if (e.errno !== 20) throw e;  // EEXIST: written by a try that failed later on
      }
    }
    hook.laterIn = true;
    if (laterWanted) {
      laterWanted = false;
      start.classList.remove("loading");
      start.classList.add("hidden");
      canvas.focus();
    }
    Module._tracegame_late_assets_arrived();
  }

  function fetchLater() {
    if (!later) {
      laterGot = 0;
      later = mountLater().catch((e) => {
        later = null;
        console.log(`later download failed: ${e.message}`);
        if (laterWanted) {
          start.classList.remove("loading");
          start.classList.add("failed");
          label.textContent = "The letters could not be downloaded";
          note.textContent = "Check the internet connection, then try again.";
        }
      });
    }
    return later;
  }

  function awaitLater() {
    if (hook.laterIn) {
      Module._tracegame_late_assets_arrived();
      return;
    }
    laterWanted = true;
    start.classList.remove("hidden", "failed");
    start.classList.add("loading");
    label.textContent = "Loading…";
    showLaterProgress();
    fetchLater();
  }
  Module.onLateAssetsNeeded = awaitLater;

  // Offline play: the service worker keeps every file of this build. A new build's worker
  // waits until all of its files are cached, and takes over only here, on the "tap to play"
  // screen, with everything of the running page loaded and nothing played yet; once the child
  // is playing, the switch waits for the next start.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;  // a host without https: online only
    const updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (updating && !hook.started) location.reload();
    });
    const offer = (registration) => {
      if (updating && registration.waiting && !hook.started) registration.waiting.postMessage("activate");
    };
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const watch = (worker) => {
        if (worker) worker.addEventListener("statechange", () => offer(registration));
      };
      watch(registration.installing);
      registration.addEventListener("updatefound", () => watch(registration.installing));
      offer(registration);
    }, (e) => console.log(`no offline play: ${e.message}`));
  }

  // Durable progress: once the child has earned a first star, the page asks the browser not
  // to clear the site's storage under pressure. A refusal changes nothing: the store works
  // either way, and the child is never told.
  let askedToKeep = false;
  Module.onStoreWrite = (key, value) => {
    if (askedToKeep || !key.startsWith("StarRating_") || !["1", "2", "3"].includes(value)) return;
    askedToKeep = true;
    const storage = navigator.storage;
    if (!storage || !storage.persist) return;
    storage.persisted().then((kept) => kept || storage.persist()).catch(() => {});
  };
})();
