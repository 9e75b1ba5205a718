// The first visit fetches only what the first screens need; the boards of the families few
// children start with, and those past the first few of the others, come after "tap to play",
// in a later package. A board opened before that package is in (from the level screen or by
// the board's own next button) waits behind the loading bar, then opens with its pictures;
// once the worker has kept the package, the same board opens offline.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  CAPITALS, FIRST_CELL, Geometry, ROOT, openCapitalGrid, openGame, screenshot, tap, tapToPlay, waitForOfflineCopy,
  waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);

// The engine's lines about assets it could not read.
function unreadAssets(page) {
  const lines = [];
  page.on("console", (m) => { if (m.text().includes("assets: cannot read")) lines.push(m.text()); });
  return lines;
}

async function openCursiveA(page) {
  await tap(page, desk, CAPITALS);
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1000);  // the grid scrolls to its first rows
  await tap(page, desk, FIRST_CELL.letters);
}

test("before tap to play only the first package comes; a cursive board waits for the later one with the bar", async () => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route("**/tracegame-later.data", async (route) => { await held; await route.continue(); });
  const { page, errors } = await openGame(env, { context, query: "letters=cursive" });
  const unread = unreadAssets(page);

  const before = await page.evaluate(() => ({
    progress: window.tracegame.progress.at(-1),
    sizes: JSON.parse(document.body.dataset.downloads),
    asked: performance.getEntriesByType("resource").filter((r) => r.startTime <= window.tracegame.readyAt)
      .map((r) => new URL(r.name).pathname),
  }));
  const asked = before.asked;
  assert.ok(asked.includes("/tracegame.data") && !asked.includes("/tracegame-later.data"),
    `asked for before "tap to play": ${asked.join(" ")}`);
  // The bar counted what really came before "tap to play", and all of it.
  const first = before.sizes["tracegame.wasm"] + before.sizes["tracegame.data"];
  assert.deepEqual(before.progress, [first, first]);

  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  await openCursiveA(page);
  await page.waitForFunction(() => document.getElementById("start").classList.contains("loading"));
  const waiting = await page.evaluate(() => ({
    note: document.querySelector("#start .note").textContent,
    scenes: window.tracegame.events().filter((e) => e.kind === "scene").map((e) => e.name),
  }));
  const later = before.sizes["tracegame-later.data"];
  assert.equal(waiting.note, `0.0 of ${(later / 1e6).toFixed(1)} MB`);
  assert.ok(!waiting.scenes.includes("DrawCursiveCapitalA"), "the board opened before its pictures");
  await screenshot(page, "later-package-waiting");

  release();
  await waitForScene(page, "DrawCursiveCapitalA");
  assert.ok(await page.evaluate(() => document.getElementById("start").classList.contains("hidden")));
  assert.deepEqual((await page.evaluate(() => window.tracegame.laterProgress)).at(-1), [later, later]);
  await screenshot(page, "later-package-board");
  assert.deepEqual(unread, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a first visit, then offline: a cursive board opens from the worker's copy", async () => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, errors } = await openGame(env, { context });
  await waitForOfflineCopy(page);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready || window.tracegame.loadFailures > 0);
  const unread = unreadAssets(page);
  await page.goto(env.server.url + "?test&letters=cursive");
  await page.waitForFunction(() => window.tracegame.ready || window.tracegame.loadFailures > 0);
  assert.equal(await page.evaluate(() => window.tracegame.loadFailures), 0);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  await openCursiveA(page);
  await waitForScene(page, "DrawCursiveCapitalA");
  assert.deepEqual(unread, []);
  assert.deepEqual(errors, []);
  await context.close();
});

// The board's next button (design points).
const NEXT_BOARD = [970, 720];

test("the print capitals' first boards are in the first package; the next button waits for the later one past them", async () => {
  // The first capital whose pictures the build put into the later package.
  const index = JSON.parse(fs.readFileSync(path.join(ROOT, "build-web", "tracegame-later.json"), "utf8"));
  const later = new Set(index.files.map((f) => path.basename(f.filename)));
  let firstLater = 1;
  while (!later.has(`ph2_alphabet_Arraw_${firstLater}.png`)) ++firstLater;
  assert.ok(firstLater >= 2 && firstLater <= 26, `first capital in the later package: ${firstLater}`);

  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route("**/tracegame-later.data", async (route) => { await held; await route.continue(); });
  const { page, errors } = await openGame(env, { context });
  const unread = unreadAssets(page);
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  for (let n = 2; n < firstLater; ++n) {
    await tap(page, desk, NEXT_BOARD);
    await waitForScene(page, "DrawCapitalA", n);
  }
  await tap(page, desk, NEXT_BOARD);
  await page.waitForFunction(() => document.getElementById("start").classList.contains("loading"));
  await page.waitForTimeout(1500);
  const boards = await page.evaluate(() =>
    window.tracegame.events().filter((e) => e.kind === "scene" && e.name === "DrawCapitalA").length);
  assert.equal(boards, firstLater - 1, "the board opened before its pictures");

  release();
  await waitForScene(page, "DrawCapitalA", firstLater);
  assert.ok(await page.evaluate(() => document.getElementById("start").classList.contains("hidden")));
  assert.deepEqual(unread, []);
  assert.deepEqual(errors, []);
  await context.close();
});
