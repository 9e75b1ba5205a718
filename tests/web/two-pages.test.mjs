// Two tabs of the game at once, as a family has them: page B opened first, page A earns a star
// on number 0, B goes back to its grid, sees it, and earns number 1, while A opens the corner and
// turns the music off. Neither page's save puts back what the other changed, and a third page
// shows both stars, both unlocks and the setting.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  analyse, countGold, events, FIRST_CELL, Geometry, NUMBERS, openGame, screenshot, starRows, storedValue, strokes,
  tap, tapToPlay, trace, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);
const SECOND_NUMBER = [FIRST_CELL.numbers[0] + 250, FIRST_CELL.numbers[1]];
const PARENTS_BUTTON = [984, 728];
const MUSIC_TOGGLE = [12 + 96, 61];  // the first of the settings, in the upper of their two rows
const gateDigit = (slot) => [212 + 150 * (slot % 5), 400 - 170 * Math.floor(slot / 5)];
// Every third point of the centre lines (and each line's end) is finger enough.
const sparse = (lines) => lines.map((line) => line.filter((_, i) => i % 3 === 0 || i === line.length - 1));

async function openNumbers(page, entry = 1) {
  await waitForScene(page, "HomeScrean", entry);
  await tap(page, desk, NUMBERS);
  await waitForScene(page, "LevelScreen", entry);
  await page.waitForTimeout(1000);  // the grid scrolls to its first rows
}

async function goldOfFirstNumbers(page, name) {
  return analyse(page, [await screenshot(page, name)], countGold, { rects: starRows(desk) });
}

test("two pages of one site keep each other's stars and settings", async () => {
  const { context, page: b, errors: errorsB } = await openGame(env);
  await tapToPlay(b);
  await openNumbers(b);
  const { page: a, errors: errorsA } = await openGame(env, { context });
  await tapToPlay(a);
  await openNumbers(a);

  await tap(a, desk, FIRST_CELL.numbers);
  await waitForScene(a, "Draw1");
  await trace(a, desk, sparse(strokes("number", 1)));
  await waitForEvent(a, { kind: "store", key: "NumberLetter_Lock_1", value: "1" }, { settle: 500 });

  // B, opened before that star, goes back to its grid: it shows the star, and 1 opens.
  await b.bringToFront();  // the keys go to the page in front
  await b.keyboard.press("Escape");
  await openNumbers(b, 2);
  const [gold0, gold1, gold2] = await goldOfFirstNumbers(b, "two-pages-b-grid");
  const shown = `gold in the star rows of 0, 1, 2 in page B: ${[gold0, gold1, gold2]}`;
  assert.ok(gold0 > 300, shown);  // three filled stars
  assert.ok(gold1 < 50, shown);   // open
  assert.ok(gold2 > 100, shown);  // the lock
  await tap(b, desk, SECOND_NUMBER);
  await waitForScene(b, "Draw1");

  // While B's board is open, A's grown-up turns the music off in the corner.
  await a.bringToFront();
  await a.keyboard.press("Escape");
  await waitForScene(a, "LevelScreen", 2);
  await a.keyboard.press("Escape");
  await waitForScene(a, "HomeScrean", 2);
  await tap(a, desk, PARENTS_BUTTON);
  await waitForEvent(a, { kind: "gate" }, { settle: 800 });
  const { answer, slots } = (await events(a)).find((e) => e.kind === "gate");
  for (const digit of answer) await tap(a, desk, gateDigit(slots.indexOf(digit)));
  await waitForScene(a, "ParentsCorner");
  await tap(a, desk, MUSIC_TOGGLE);
  await waitForEvent(a, { kind: "store", key: "Parents_Music", value: "0" });
  await b.bringToFront();
  await trace(b, desk, sparse(strokes("number", 2)));
  await waitForEvent(b, { kind: "store", key: "NumberLetter_Lock_2", value: "1" }, { settle: 500 });

  const { page: third, errors: errorsThird } = await openGame(env, { context });
  const stored = {};
  for (const key of ["StarRating_NumberLetter_0", "NumberLetter_Lock_1", "StarRating_NumberLetter_1",
    "NumberLetter_Lock_2", "Parents_Music"])
    stored[key] = await storedValue(third, key);
  assert.deepEqual(stored, {
    StarRating_NumberLetter_0: "3", NumberLetter_Lock_1: "1", StarRating_NumberLetter_1: "3",
    NumberLetter_Lock_2: "1", Parents_Music: "0",
  });
  await tapToPlay(third);
  await openNumbers(third);
  const gold = await goldOfFirstNumbers(third, "two-pages-third-grid");
  assert.ok(gold[0] > 300 && gold[1] > 300 && gold[2] < 50, `gold in the third page: ${gold}`);

  assert.deepEqual([...errorsA, ...errorsB, ...errorsThird], []);
  await context.close();
});
