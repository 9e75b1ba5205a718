// The page's storage filled to its quota by other data: the saved stars still show, and a
// rating earned meanwhile is saved once there is room again.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  countGold, analyse, events, FIRST_CELL, Geometry, NUMBERS, openGame, POPUP_MENU, screenshot,
  starRows, storedValue, strokes, tap, tapToPlay, trace, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);
const SECOND_NUMBER = [FIRST_CELL.numbers[0] + 250, FIRST_CELL.numbers[1]];

// Fills localStorage to the last character, halving the chunk each time one does not fit.
function fillStorage() {
  let chunk = "x".repeat(1 << 21);
  for (let n = 0; chunk.length > 0; ) {
    try {
      localStorage.setItem(`other-page-${n}`, chunk);
      ++n;
    } catch (e) {
      chunk = chunk.slice(0, chunk.length >> 1);
    }
  }
}

function freeStorage() {
  for (const key of Object.keys(localStorage)) if (key.startsWith("other-page-")) localStorage.removeItem(key);
}

test("full storage still shows the saved stars and saves a new rating once there is room", async () => {
  const { context, page, errors } = await openGame(env);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  // An earlier session: the number 0 with three stars, 1 open.
  await page.evaluate(() => {
    const saved = JSON.parse(localStorage.getItem("tracegame.progress"));
    Object.assign(saved, { StarRating_NumberLetter_0: "3", NumberLetter_Lock_1: "1" });
    localStorage.setItem("tracegame.progress", JSON.stringify(saved));
  });
  await page.evaluate(fillStorage);
  const oneMore = await page.evaluate(() => {
    try {
      // A key no shorter than the filler's: a shorter one may fit in the last few bytes.
      localStorage.setItem("other-page-probe", "x");
      return "kept";
    } catch (e) {
      return "refused";
    }
  });
  assert.equal(oneMore, "refused", "the storage is full");

  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  await tap(page, desk, NUMBERS);
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1000);
  const grid = await screenshot(page, "numbers-on-full-storage");
  const [gold0, gold1, gold2] = await analyse(page, [grid], countGold, { rects: starRows(desk) });
  const gold = `gold in the star rows of 0, 1, 2: ${[gold0, gold1, gold2]}`;
  assert.ok(gold0 > 300, gold);  // three filled stars
  assert.ok(gold1 < 50, gold);   // open
  assert.ok(gold2 > 100, gold);  // the lock
  assert.ok(!(await events(page)).some((e) => e.kind === "store"), "a launch with saved progress writes nothing");

  await tap(page, desk, SECOND_NUMBER);
  await waitForScene(page, "Draw1");
  await trace(page, desk, strokes("number", 2));
  await waitForEvent(page, { kind: "store", key: "StarRating_NumberLetter_1", value: "3" }, { settle: 1200 });

  // With room again, the next save carries the rating along.
  await page.evaluate(freeStorage);
  await tap(page, desk, POPUP_MENU);
  await waitForScene(page, "LevelScreen", 2);
  await tap(page, desk, SECOND_NUMBER);
  await waitForScene(page, "Draw1", 2);
  assert.equal(await storedValue(page, "StarRating_NumberLetter_1"), "3");
  assert.equal(await storedValue(page, "StarRating_NumberLetter_0"), "3");
  assert.equal(await storedValue(page, "NumberLetter_Lock_2"), "1");
  assert.deepEqual(errors, []);
  await context.close();
});
