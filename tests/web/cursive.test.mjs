// letters=MODEL, a setting of the page: the letter buttons open that handwriting model's letters
// (here cursive), which keep their stars on their own keys in localStorage.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  CAPITALS, FIRST_CELL, Geometry, events, openGame, screenshot, storedValue, strokes, tap, tapToPlay, trace, waitForEvent,
  waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();

test("letters=cursive opens the cursive capitals, rated on their own keys", async () => {
  const { context, page, errors } = await openGame(env, { query: "letters=cursive" });
  const geometry = new Geometry(1280, 720);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  await tap(page, geometry, CAPITALS);
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1000);  // the grid scrolls to its first rows
  await tap(page, geometry, FIRST_CELL.letters);
  await waitForScene(page, "DrawCursiveCapitalA");
  const a = strokes("capital-cursive", 1);
  await trace(page, geometry, a, { fraction: 0.5 });
  await screenshot(page, "cursive-half");
  await trace(page, geometry, a);
  await waitForEvent(page, { kind: "sound", file: "App_vocal_1.mp3" });
  assert.equal(await storedValue(page, "StarRating_CapitalLetter_Cursive_0"), "3");
  assert.equal(await storedValue(page, "CapitalLetter_Lock_Cursive_1"), "1");
  assert.equal(await storedValue(page, "StarRating_CapitalLetter_0"), "0");
  assert.equal(await storedValue(page, "CapitalLetter_Lock_1"), "0");
  assert.deepEqual(errors, []);
  await context.close();
});

// Any handwriting model by its id; a name the game has no model for plays the default model's
// letters and says so in the log.
test("letters=MODEL opens that model's capitals; an unknown model is print", async () => {
  const geometry = new Geometry(1280, 720);
  for (const [letters, board] of [["exit-print", "DrawExitCapitalA"], ["joined-up", "DrawCapitalA"]]) {
    const { context, page, errors } = await openGame(env, { query: "letters=" + letters });
    await tapToPlay(page);
    await waitForScene(page, "HomeScrean");
    await tap(page, geometry, CAPITALS);
    await waitForScene(page, "LevelScreen");
    await page.waitForTimeout(1000);  // the grid scrolls to its first rows
    await tap(page, geometry, FIRST_CELL.letters);
    await waitForScene(page, board);
    const lines = (await events(page)).filter((e) => e.kind === "log" && e.text.startsWith("letters:")).map((e) => e.text);
    assert.deepEqual(lines, letters === "joined-up" ? ['letters: no handwriting model "joined-up"; the default (print)'] : []);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
