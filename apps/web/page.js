// The page around the game: the "tap to play" screen, pointer input, and a small hook the
// browser tests read (window.tracegame). Loaded before tracegame.js, which reads Module.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const start = document.getElementById("start");
  const label = start.querySelector(".label");
  const note = start.querySelector(".note");
  const params = new URLSearchParams(location.search);
  const testing = params.has("test");
  // letters=cursive: the letter buttons open the cursive letters (a setting of the page).
  const cursive = params.get("letters") === "cursive";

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
      start.onclick = () => location.reload();
    },
  };
  if (testing) {
    Module.tgEvents = [];
    Module.tgFrames = [];  // [start, milliseconds of work] of each frame
  }
  window.Module = Module;

  hook.events = () => Module.tgEvents || [];
  hook.sounds = () => (Module.tgAudio ? Module.tgAudio.started.slice() : []);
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
    Module._tracegame_start(cursive ? 1 : 0);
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
})();
