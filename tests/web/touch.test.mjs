// A tablet's browser: touch events trace a number.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  FIRST_CELL, Geometry, NUMBERS, openGame, screenshot, storedValue, strokes, tap, tapToPlay, trace,
  waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();

test("a tablet traces the number 0 with touch", async () => {
  const tablet = new Geometry(1280, 800);
  const { context, page, errors } = await openGame(env, { viewport: { width: 1280, height: 800 }, hasTouch: true });
  await tapToPlay(page, { touch: true });
  await waitForScene(page, "HomeScrean");
  await tap(page, tablet, NUMBERS, { touch: true });
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1000);
  await tap(page, tablet, FIRST_CELL.numbers, { touch: true });
  await waitForScene(page, "Draw1");
  await trace(page, tablet, strokes("number", 1), { touch: true });
  await waitForEvent(page, { kind: "store", key: "StarRating_NumberLetter_0", value: "3" }, { settle: 1200 });
  await screenshot(page, "tablet-number-popup");
  assert.equal(await storedValue(page, "NumberLetter_Lock_1"), "1");
  assert.deepEqual(errors, []);
  await context.close();
});
