// Capital A traced with the mouse in the taught order: three stars, kept in localStorage
// across a reload, B opened and C still locked; the sounds the first tap starts.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  analyse, boardRect, countGold, countPaint, events, FIRST_CELL, Geometry, openCapitalGrid,
  openGame, RED_PENCIL, sameOrigin, screenshot, starRows, storedValue, strokes, tap, tapToPlay,
  trace, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);

test("capital A traced in order earns three stars, is kept across a reload and opens B", async () => {
  const { context, page, errors, urls } = await openGame(env);

  // The tap starts the game, and with it the music and the greeting.
  await tapToPlay(page);
  await waitForEvent(page, { kind: "sound", file: "StartVocalMain.mp3" });
  await page.waitForFunction(() => window.tracegame.sounds().some((s) => s.file.endsWith("StartVocalMain.mp3")));
  const sounds = await page.evaluate(() => window.tracegame.sounds());
  assert.ok(sounds.some((s) => s.kind === "music" && s.file.endsWith("LEVEL SCREEN.mp3") && s.loop), JSON.stringify(sounds));
  await screenshot(page, "home");

  await openCapitalGrid(page, desk);
  await screenshot(page, "capitals-fresh");
  // The second screen asks the host for an ad; there is no Java host here, so the call is
  // logged as failed and the game goes on.
  const seen = await events(page);
  assert.ok(seen.some((e) => e.kind === "host" && e.method === "showAd"), "no host call");
  assert.ok(seen.some((e) => e.kind === "log" && e.text.includes("failed find class")), "no failure line");
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  await tap(page, desk, RED_PENCIL);
  await page.waitForTimeout(500);
  const board = await screenshot(page);

  const A = strokes("capital", 1);
  await trace(page, desk, A, { fraction: 0.5 });
  await page.waitForTimeout(300);
  const half = await screenshot(page, "capital-half");
  const { paint, onBoard } = await analyse(page, [board, half], countPaint, { rect: boardRect(desk) });
  assert.ok(paint > 5000, `paint pixels: ${paint}`);
  assert.ok(onBoard < paint * 0.005, `paint outside the glyph: ${onBoard} of ${paint}`);

  await trace(page, desk, A);
  await waitForEvent(page, { kind: "store", key: "StarRating_CapitalLetter_0", value: "3" }, { settle: 1200 });
  const popup = await screenshot(page, "popup-3-stars");
  const [starsBefore, starsShown] = await Promise.all([board, popup].map((png) =>
    analyse(page, [png], countGold, { rects: [{ x0: 560, x1: 1000, y0: 260, y1: 420 }] })));
  assert.ok(starsShown[0] > 3000 && starsBefore[0] < 200, `popup stars: ${starsBefore[0]} -> ${starsShown[0]}`);
  assert.equal(await storedValue(page, "StarRating_CapitalLetter_0"), "3");
  assert.equal(await storedValue(page, "CapitalLetter_Lock_1"), "1");
  assert.equal(await storedValue(page, "CapitalLetter_Lock_2"), "0");

  // Closing and coming back: the grid shows A's stars and B open, C still locked.
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready);
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  const grid = await screenshot(page, "capitals-progress");
  const [goldA, goldB, goldC] = await analyse(page, [grid], countGold, { rects: starRows(desk) });
  const gold = `gold in the star rows of A, B, C: ${[goldA, goldB, goldC]}`;
  assert.ok(goldA > 300, gold);  // three filled stars
  assert.ok(goldB < 50, gold);   // grey stars, no lock
  assert.ok(goldC > 100, gold);  // the lock
  await tap(page, desk, [FIRST_CELL.letters[0] + 500, FIRST_CELL.letters[1]]);  // C: locked
  await page.waitForTimeout(1500);
  assert.equal((await events(page)).filter((e) => e.kind === "scene" && e.name === "DrawCapitalA").length, 0);
  await tap(page, desk, [FIRST_CELL.letters[0] + 250, FIRST_CELL.letters[1]]);  // B: open
  await waitForScene(page, "DrawCapitalA");

  assert.deepEqual(errors, []);
  assert.deepEqual(sameOrigin(env, urls), []);
  await context.close();
});

test("unreadable progress is set aside, never deleted, and a fresh store starts", async () => {
  const { context, page, errors } = await openGame(env);
  await page.evaluate(() => localStorage.setItem("tracegame.progress", "{not json"));
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready);
  const lines = (await events(page)).filter((e) => e.kind === "log").map((e) => e.text);
  assert.ok(lines.some((l) => l.includes("moved it to tracegame.progress.corrupt-1")), lines.join("\n"));
  assert.equal(await page.evaluate(() => localStorage.getItem("tracegame.progress.corrupt-1")), "{not json");
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  assert.equal(await storedValue(page, "CapitalLetter_Lock_0"), "1");  // seeded afresh
  assert.equal(await storedValue(page, "FirstTimeRunApp"), "true");
  assert.deepEqual(errors, []);
  await context.close();
});
