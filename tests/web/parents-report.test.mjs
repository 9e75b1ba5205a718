// The parents' report in the browser: capital A traced to three stars, the gate passed as a
// grown-up reads it, and "Save a report" in the corner offers a PNG download of the report of
// every family whose pixels show A's stars.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import {
  analyse, countGold, events, FIRST_CELL, Geometry, openCapitalGrid, openGame, strokes, tap, tapToPlay,
  trace, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);
const PARENTS_BUTTON = [984, 728];
const REPORT_BUTTON = [883, 25];
const gateDigit = (slot) => [212 + 150 * (slot % 5), 400 - 170 * Math.floor(slot / 5)];

// The report's first page (A4, 1240 x 1754): 20 of margin, the child's name and the period (250)
// and the totals (120) on top, then the capital letters' section 16 lower, centred (seven 160 x 92
// cells a row on a pitch of 165 x 97 under its 80 of titles, each cell's stars 26 apart from
// (66, 64) of its lower left).
const REPORT_SIZE = [1240, 1754];
const SECTION_TOP = 20 + 250 + 120 + 16, SECTION_LEFT = (1240 - (1000 + 165)) / 2;
function starBox(glyph, star) {
  const x = SECTION_LEFT + 10 + 165 * (glyph % 7) + 66 + 26 * star;
  const y = SECTION_TOP + 80 + 97 * (Math.floor(glyph / 7) + 1) - 64;
  return { x0: Math.round(x - 11), x1: Math.round(x + 11), y0: y - 11, y1: y + 11 };
}

test("the corner's report is offered as a PNG download that shows the stars", async () => {
  const { context, page, errors } = await openGame(env);
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  // Every third point of the centre lines (and each line's end) is finger enough, in a third of the time.
  const sparse = strokes("capital", 1).map((line) => line.filter((_, i) => i % 3 === 0 || i === line.length - 1));
  await trace(page, desk, sparse);
  await waitForEvent(page, { kind: "store", key: "StarRating_CapitalLetter_0", value: "3" });
  await page.keyboard.press("Escape");
  await waitForScene(page, "LevelScreen");
  await page.keyboard.press("Escape");
  await waitForScene(page, "HomeScrean", 2);

  await tap(page, desk, PARENTS_BUTTON);
  await waitForEvent(page, { kind: "gate" }, { settle: 800 });
  const { answer, slots } = (await events(page)).find((e) => e.kind === "gate");
  for (const digit of answer) await tap(page, desk, gateDigit(slots.indexOf(digit)));
  await waitForScene(page, "ParentsCorner");

  const offered = page.waitForEvent("download");
  await tap(page, desk, REPORT_BUTTON);
  const download = await offered;
  assert.match(download.suggestedFilename(), /^progress-report-\d{4}-\d\d-\d\d-\d\d-\d\d\.png$/);
  const png = fs.readFileSync(await download.path());
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], "a PNG");

  const [size] = await analyse(page, [png], ([image]) => [[image.width, image.height]]);
  assert.deepEqual(size, REPORT_SIZE, "a page of A4's shape");
  const stars = [0, 1].flatMap((glyph) => [0, 1, 2].map((star) => starBox(glyph, star)));
  const gold = await analyse(page, [png], countGold, { rects: stars });
  const shown = `gold in A's and B's stars: ${gold}`;
  assert.ok(gold.slice(0, 3).every((n) => n > 30), shown);  // A: three filled
  assert.ok(gold.slice(3).every((n) => n < 5), shown);  // B: not traced, grey

  assert.deepEqual(errors, []);
  await context.close();
});
