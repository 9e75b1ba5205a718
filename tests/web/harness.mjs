// What the browser tests share: Chromium, the served build, the game's geometry (design
// frame to page pixels), a tracing robot that follows the glyphs' stroke centre lines as the
// headless screenshot tool does, and pixel analysis of screenshots.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";

import { chromium } from "playwright-core";

import { serve } from "./server.mjs";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The browser tests keep their named screenshots in the build; the screenshot tool points
// SHOTS_DIR at docs/screens when it refreshes the project's pictures.
export const SCREENS = process.env.SHOTS_DIR || path.join(ROOT, "build-web", "screens");

// Users' browsers live in different places; CHROMIUM overrides the one found on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir, "chromium");
    if (fs.existsSync(candidate)) return candidate;
  }
  return "/usr/bin/chromium";
}

const LAUNCH = {
  headless: true,
  // Chromium's sandbox cannot run as root; everyone else keeps it.
  chromiumSandbox: process.getuid?.() !== 0,
  args: [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--no-first-run",
    "--disable-sync", "--disable-quic",
  ],
};

export async function start() {
  const server = await serve(path.join(ROOT, "build-web"));
  const browser = await chromium.launch({ executablePath: chromiumPath(), ...LAUNCH });
  return { server, browser, close: async () => { await browser.close(); await server.close(); } };
}

// A browser with a profile of its own on disk (gone when closed): what Chromium requires of
// a page before it offers to install it, which a test's private context never is.
export async function startWithProfile(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tracegame-profile-"));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), ...LAUNCH, ...options });
  return {
    context,
    close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); },
  };
}

// One Chromium and one server for the tests of a file.
export function withBrowser() {
  const env = {};
  before(async () => { Object.assign(env, await start()); });
  after(async () => { await env.close(); });
  return env;
}

// A page of the game in its own browser context, with its console errors and every URL it
// asked for recorded.
export async function openGame(env, options = {}) {
  const context = options.context ||
    (await env.browser.newContext({ viewport: options.viewport || { width: 1280, height: 720 }, hasTouch: !!options.hasTouch }));
  const page = await context.newPage();
  const errors = [];
  const urls = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("request", (r) => urls.push(r.url()));
  // ?test: the engine's events and frame times for the tests (they cost time of their own);
  // `query` adds the page's settings (letters=cursive).
  const query = [options.plain ? "" : "test", options.query || ""].filter(Boolean).join("&");
  await page.goto(env.server.url + (query ? "?" + query : ""));
  await page.waitForFunction(() => window.tracegame.ready || window.tracegame.failure);
  const failure = await page.evaluate(() => window.tracegame.failure);
  if (failure) throw new Error("the game did not start: " + failure);
  return { context, page, errors, urls };
}

export async function tapToPlay(page, { touch = false } = {}) {
  if (touch) await page.tap("#start");
  else await page.click("#start");
  await page.waitForFunction(() => window.tracegame.firstFrameAt() > 0);
}

export const events = (page) => page.evaluate(() => window.tracegame.events());

// Waits until the engine reports `kind` events matching `match` (count of them), then lets
// the scene's fade finish.
export async function waitForEvent(page, match, { count = 1, settle = 0, timeout = 15000 } = {}) {
  await page.waitForFunction(([m, n]) => window.tracegame.events().filter((e) =>
    Object.entries(m).every(([k, v]) => e[k] === v)).length >= n, [match, count], { timeout });
  if (settle) await page.waitForTimeout(settle);
}

export const waitForScene = (page, name, count = 1) =>
  waitForEvent(page, { kind: "scene", name }, { count, settle: 1000 });

export async function storedValue(page, key) {
  return page.evaluate((k) => JSON.parse(localStorage.getItem("tracegame.progress") || "{}")[k], key);
}

// The layout-scale rule for the window classes these tests use: design points (1024 x 768,
// origin bottom left) to page pixels (origin top left).
// Where the game is shown on the page: a box of width x height CSS pixels at (left, top).
export class Geometry {
  constructor(width, height, left = 0, top = 0) {
    this.width = width;
    this.height = height;
    this.left = left;
    this.top = top;
  }
  view(x, y) {
    return [this.left + (x * this.width) / 1024, this.top + this.height - (y * this.height) / 768];
  }
}

export const CAPITALS = [512, 534];
export const NUMBERS = [762, 234];
export const FIRST_CELL = { letters: [135, 572], numbers: [135, 570] };
export const POPUP_MENU = [512 + 70, 384 + (400 / 4 - 200) * 1.15];
export const RED_PENCIL = [70 + 80 * 6, 70];
// Where the paint lands relative to the finger: the finger is held this far from the line.
const PAINT_OFFSET = [7.5, 15.0];

export function strokes(family, number) {
  const text = fs.readFileSync(path.join(ROOT, "tools", "assetgen", "strokes.txt"), "utf8");
  for (const line of text.split("\n")) {
    if (!line.trim() || line.startsWith("#")) continue;
    const [head, ...groups] = line.split("|");
    const [f, n] = head.trim().split(/\s+/);
    if (f !== family || Number(n) !== number) continue;
    return groups.map((g) => {
      const v = g.trim().split(/\s+/).map(Number);
      const points = [];
      for (let i = 0; i + 1 < v.length; i += 2) points.push([v[i], v[i + 1]]);
      return points;
    });
  }
  throw new Error(`no strokes for ${family} ${number}`);
}

// A finger: the mouse, or touch points through the DevTools protocol.
export async function finger(page, { touch = false } = {}) {
  if (!touch) {
    return {
      down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
      move: (x, y) => page.mouse.move(x, y),
      up: () => page.mouse.up(),
    };
  }
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    down: (x, y) => send("touchStart", [{ x, y, id: 1 }]),
    move: (x, y) => send("touchMove", [{ x, y, id: 1 }]),
    up: () => send("touchEnd", []),
  };
}

export async function tap(page, geometry, [x, y], options = {}) {
  const f = await finger(page, options);
  const [vx, vy] = geometry.view(x, y);
  await f.down(vx, vy);
  await f.up();
}

// Traces the strokes in their taught order; `fraction` of all points, from the start.
export async function trace(page, geometry, polylines, { fraction = 1, touch = false } = {}) {
  const f = await finger(page, { touch });
  let budget = Math.floor(polylines.reduce((n, p) => n + p.length, 0) * fraction);
  for (const poly of polylines) {
    if (budget <= 0) break;
    const points = poly.slice(0, budget);
    budget -= points.length;
    for (let i = 0; i < points.length; ++i) {
      const [vx, vy] = geometry.view(points[i][0] + PAINT_OFFSET[0], points[i][1] + PAINT_OFFSET[1]);
      if (i === 0) await f.down(vx, vy);
      else await f.move(vx, vy);
    }
    await f.up();
  }
}

export async function screenshot(page, name) {
  const png = await page.screenshot();
  if (name) {
    fs.mkdirSync(SCREENS, { recursive: true });
    fs.writeFileSync(path.join(SCREENS, `web-${name}.png`), png);
  }
  return png;
}

// Runs `analyse(images, args)` in the page on the decoded RGBA pixels of the screenshots
// (ImageData each), so that megabytes of pixels never cross the protocol.
export async function analyse(page, pngs, analyse, args = {}) {
  return page.evaluate(async ([b64s, source, a]) => {
    const images = [];
    for (const b64 of b64s) {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext("2d");
      ctx.drawImage(bitmap, 0, 0);
      images.push(ctx.getImageData(0, 0, bitmap.width, bitmap.height));
    }
    return (0, eval)("(" + source + ")")(images, a);
  }, [pngs.map((p) => p.toString("base64")), analyse.toString(), args]);
}

// In page pixels: the tracing board's canvas (475 x 420 design units around (512, 475)).
export function boardRect(geometry) {
  const [x0, y0] = geometry.view(512 - 237.5, 475 + 210);
  const [x1, y1] = geometry.view(512 + 237.5, 475 - 210);
  return { x0: Math.round(x0), y0: Math.round(y0), x1: Math.round(x1), y1: Math.round(y1) };
}

// Paint: pixels of the board that turned clearly red between `before` and `after`. Every
// painted pixel must have been glyph, not the board's cream, in `before`.
export function countPaint([before, after], { rect }) {
  let paint = 0, onBoard = 0;
  const w = before.width;
  for (let y = rect.y0; y < rect.y1; ++y) {
    for (let x = rect.x0; x < rect.x1; ++x) {
      const i = (y * w + x) * 4;
      const [r, g, b] = [after.data[i], after.data[i + 1], after.data[i + 2]];
      const red = r > 150 && g < 90 && b < 90;
      const changed = Math.abs(r - before.data[i]) + Math.abs(g - before.data[i + 1]) + Math.abs(b - before.data[i + 2]) > 90;
      if (!red || !changed) continue;
      ++paint;
      const [br, bg, bb] = [before.data[i], before.data[i + 1], before.data[i + 2]];
      if (br > 235 && bg > 235 && bb < br - 4) ++onBoard;  // the board's cream
    }
  }
  return { paint, onBoard };
}

// Gold: the filled stars (and the locks) of the game.
export function countGold([image], { rects }) {
  return rects.map((rect) => {
    let n = 0;
    for (let y = rect.y0; y < rect.y1; ++y) {
      for (let x = rect.x0; x < rect.x1; ++x) {
        const i = (y * image.width + x) * 4;
        const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
        if (r > 220 && g > 150 && g < 215 && b < 90) ++n;
      }
    }
    return n;
  });
}

// Requests that left the page's own origin.
export const sameOrigin = (env, urls) => urls.filter((u) => !u.startsWith(env.server.url) && !u.startsWith("data:"));

export async function openCapitalGrid(page, geometry) {
  await waitForScene(page, "HomeScrean");
  await tap(page, geometry, CAPITALS);
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1000);  // the grid scrolls to its first rows
}

// Star rows of the first three cells of the capital grid, in page pixels.
export function starRows(geometry) {
  return [0, 1, 2].map((k) => {
    const [cx, cy] = geometry.view(FIRST_CELL.letters[0] + 250 * k, FIRST_CELL.letters[1]);
    return { x0: Math.round(cx - 80), x1: Math.round(cx + 80), y0: Math.round(cy + 10), y1: Math.round(cy + 58) };
  });
}

// Waits until the page's service worker is active with every file of its version cached;
// returns that cache's name.
export async function waitForOfflineCopy(page) {
  return page.evaluate(async () => {
    // A new registration has no worker at all while its script is being fetched.
    let registration;
    for (;;) {
      registration = await navigator.serviceWorker.getRegistration();
      if (registration && (registration.installing || registration.waiting || registration.active)) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    const pending = registration.installing || registration.waiting;
    if (pending && !registration.active) {
      await new Promise((resolve, reject) => {
        const check = () => {
          if (pending.state === "activated") resolve();
          if (pending.state === "redundant") reject(new Error("the service worker did not install"));
        };
        pending.addEventListener("statechange", check);
        check();
      });
    }
    const worker = registration.active || pending;
    const source = await (await fetch(worker.scriptURL, { cache: "no-store" })).text();
    const version = source.match(/const VERSION = "([0-9a-f]+)"/)[1];
    const cache = await caches.open("tracegame-" + version);
    const names = JSON.parse(source.match(/const FILES = (\[[\s\S]*?\n\]);/)[1]).map((f) => f[0]);
    for (const name of names) {
      if (!(await cache.match(new URL(name, registration.scope).href))) throw new Error(`${name} is not cached`);
    }
    return "tracegame-" + version;
  });
}
