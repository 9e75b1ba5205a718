// A new build on the host: its worker caches every file of it first, checks each against the
// build's hashes, and takes over only then; a host caught half-way through the upload keeps
// the old version playing whole. The second build is this one copied with one asset (the
// capital letters' card on the home screen) painted over and the code marked, and its page
// and worker written again by the build's own step.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { test } from "node:test";

import {
  analyse, CAPITALS, Geometry, openGame, ROOT, screenshot, tapToPlay, waitForOfflineCopy,
  waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);
const SERVED = ["index.html", "page.js", "sw.js", "tracegame.js", "tracegame.wasm", "tracegame.data", "tracegame-later.data",
  "tracegame-later.json", "manifest.webmanifest", "icons"];
const MARK = "\n// the second build\n";

function copyBuild(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of SERVED) fs.cpSync(path.join(from, name), path.join(to, name), { recursive: true });
}

// An upload later than the first: file times the host's "not modified" answers can tell
// apart (they count whole seconds).
function uploadedLater(dir, seconds) {
  const when = new Date(Date.now() + seconds * 1000);
  for (const name of SERVED) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isFile()) fs.utimesSync(file, when, when);
  }
}

function stamp(dir) {
  execFileSync("cmake", [`-DWEB_SOURCE=${path.join(ROOT, "apps", "web")}`, `-DWEB_DIR=${dir}`, "-P",
    path.join(ROOT, "cmake", "web_offline.cmake")]);
}

const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  let c = 0xffffffff;
  for (const b of body) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE((c ^ 0xffffffff) >>> 0, body.length + 4);
  return out;
}

// A one-colour RGBA picture of exactly `length` bytes (a text chunk pads it), so that it can
// take another picture's place inside the packed assets.
function solidPng(width, height, [r, g, b], length) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 4);
  for (let x = 0; x < width; ++x) row.set([r, g, b, 255], 1 + x * 4);
  const pixels = zlib.deflateSync(Buffer.concat(Array(height).fill(row)), { level: 9 });
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", pixels)];
  const end = chunk("IEND", Buffer.alloc(0));
  const used = parts.reduce((n, p) => n + p.length, 0) + end.length + 12;
  assert.ok(used + 4 <= length, `no room for the picture: ${used} of ${length}`);
  parts.push(chunk("tEXt", Buffer.from("pad\0" + " ".repeat(length - used - 4), "latin1")), end);
  return Buffer.concat(parts);
}

function replaceAsset(dir, name, colour) {
  const loader = fs.readFileSync(path.join(dir, "tracegame.js"), "utf8");
  const [, start, end] = loader.match(new RegExp(`"/assets/${name}","start":(\\d+),"end":(\\d+)`)).map(Number);
  const data = fs.readFileSync(path.join(dir, "tracegame.data"));
  const old = data.subarray(start, end);
  solidPng(old.readUInt32BE(16), old.readUInt32BE(20), colour, end - start).copy(data, start);
  fs.writeFileSync(path.join(dir, "tracegame.data"), data);
}

const workerOf = (dir) => {
  const source = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
  return {
    cache: "tracegame-" + source.match(/const VERSION = "([0-9a-f]+)"/)[1],
    files: JSON.parse(source.match(/const FILES = (\[[\s\S]*?\n\]);/)[1]),
  };
};

// Every file of `files` as the page gets it now (through its worker): its SHA-256.
const servedHashes = (page, files) => page.evaluate(async (names) => {
  const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, "0")).join("");
  const out = {};
  for (const name of names) out[name] = hex(await crypto.subtle.digest("SHA-256", await (await fetch(name)).arrayBuffer()));
  return out;
}, files.map((f) => f[0]));

// Waits out any install already under way: a reload makes the browser look for a new worker by
// itself, and that one, fetched from the host as it was then, must not be taken for the next.
const settleUpdates = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  const worker = registration && registration.installing;
  if (!worker) return;
  await new Promise((resolve) => {
    const check = () => { if (worker.state !== "installing") resolve(); };
    worker.addEventListener("statechange", check);
    check();
  });
});

// Asks the browser to look for a new worker now; what became of it once installed or not.
const checkForUpdate = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  const worker = registration.installing || registration.waiting;
  if (!worker) return "no new worker";
  return new Promise((resolve) => {
    const check = () => { if (worker.state !== "installing") resolve(worker.state); };
    worker.addEventListener("statechange", check);
    check();
  });
});

function magentaShare([image], { rect }) {
  let n = 0;
  for (let y = rect.y0; y < rect.y1; ++y) {
    for (let x = rect.x0; x < rect.x1; ++x) {
      const i = (y * image.width + x) * 4;
      if (image.data[i] > 220 && image.data[i + 1] < 40 && image.data[i + 2] > 220) ++n;
    }
  }
  return n / ((rect.x1 - rect.x0) * (rect.y1 - rect.y0));
}

async function homeScreenCard(page) {
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  const [x, y] = desk.view(CAPITALS[0] - 120, CAPITALS[1] - 60).map(Math.round);
  const rect = { x0: x, y0: y, x1: x + 60, y1: y + 40 };
  return analyse(page, [await screenshot(page)], magentaShare, { rect });
}

test("a new build takes over whole, after a half-uploaded one was refused", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tracegame-builds-"));
  const oldDir = path.join(work, "old"), newDir = path.join(work, "new"), halfDir = path.join(work, "half");
  try {
    copyBuild(path.join(ROOT, "build-web"), oldDir);
    copyBuild(oldDir, newDir);
    replaceAsset(newDir, "Select_A.png", [255, 0, 255]);
    fs.appendFileSync(path.join(newDir, "tracegame.js"), MARK);
    stamp(newDir);
    copyBuild(newDir, halfDir);
    fs.copyFileSync(path.join(oldDir, "tracegame.data"), path.join(halfDir, "tracegame.data"));
    uploadedLater(halfDir, 10);
    uploadedLater(newDir, 20);
    const [before, after] = [workerOf(oldDir), workerOf(newDir)];
    assert.notEqual(before.cache, after.cache);

    env.server.root = oldDir;
    const { context, page, errors } = await openGame(env);
    assert.equal(await waitForOfflineCopy(page), before.cache);

    // The host gets the new worker and code but still the old assets: that worker is
    // refused, and the old version plays on, all of it.
    env.server.root = halfDir;
    const outcome = await checkForUpdate(page);
    assert.equal(outcome, "redundant", "the half-uploaded build's worker");
    await page.reload();
    await page.waitForFunction(() => window.tracegame.ready);
    assert.deepEqual(await page.evaluate(() => caches.keys()), [before.cache]);
    assert.deepEqual(await servedHashes(page, before.files), Object.fromEntries(before.files.map(([n, , h]) => [n, h])));
    assert.ok(await homeScreenCard(page) < 0.05, "the new asset shows with the old version");

    // The whole new build, found while the child plays: it is cached and waits, and the
    // game goes on undisturbed.
    await settleUpdates(page);
    env.server.root = newDir;
    await page.evaluate(() => { window.samePage = true; });
    const waiting = await checkForUpdate(page);
    assert.equal(waiting, "installed");
    await page.waitForTimeout(500);
    assert.deepEqual(await page.evaluate(() => [window.samePage, window.tracegame.started]), [true, true]);
    assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [before.cache, after.cache].sort());

    // The next start switches on the "tap to play" screen, by itself.
    await page.reload();
    const deadline = Date.now() + 20000;
    for (;;) {
      const keys = await page.evaluate(async () => window.tracegame.ready && caches.keys()).catch(() => null);
      if (Array.isArray(keys) && keys.length === 1 && keys[0] === after.cache) break;
      assert.ok(Date.now() < deadline, `the new version did not take over: ${JSON.stringify(keys)}`);
      await page.waitForTimeout(200);
    }
    await page.waitForFunction(() => window.tracegame.ready && navigator.serviceWorker.controller);
    assert.deepEqual(await servedHashes(page, after.files), Object.fromEntries(after.files.map(([n, , h]) => [n, h])));
    assert.ok(await homeScreenCard(page) > 0.9, "the new asset is not shown");
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    env.server.root = path.join(ROOT, "build-web");
    fs.rmSync(work, { recursive: true, force: true });
  }
});
