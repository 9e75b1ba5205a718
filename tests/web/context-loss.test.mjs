// A WebGL context lost in the middle of a tracing: the paint is still there after the restore,
// and a glyph traced while it is lost counts as traced.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  analyse, boardRect, countPaint, FIRST_CELL, Geometry, openCapitalGrid, openGame, RED_PENCIL,
  screenshot, strokes, tap, tapToPlay, trace, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);

test("paint survives a lost and restored WebGL context during tracing", async () => {
  const { context, page, errors } = await openGame(env);
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  await tap(page, desk, RED_PENCIL);
  await page.waitForTimeout(500);
  const board = await screenshot(page);
  const A = strokes("capital", 1);
  await trace(page, desk, A, { fraction: 0.5 });
  await page.waitForTimeout(300);
  const painted = await screenshot(page);

  await page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl");
    const ext = gl.getExtension("WEBGL_lose_context");
    window.tracegameLoseContext = ext;
    ext.loseContext();
  });
  await page.waitForFunction(() => document.getElementById("canvas").getContext("webgl").isContextLost());
  await page.evaluate(() => window.tracegameLoseContext.restoreContext());
  await page.waitForFunction(() => window.tracegame.contextRestores() === 1);
  await page.waitForTimeout(500);
  const restored = await screenshot(page, "capital-after-context-loss");
  const rect = boardRect(desk);
  const before = await analyse(page, [board, painted], countPaint, { rect });
  const afterLoss = await analyse(page, [board, restored], countPaint, { rect });
  assert.ok(before.paint > 5000, `paint before: ${before.paint}`);
  assert.ok(Math.abs(afterLoss.paint - before.paint) < before.paint * 0.02,
    `paint before ${before.paint}, after the restore ${afterLoss.paint}`);

  // The rest of the glyph traced while the context is lost again: every checkpoint counts, and
  // the paint shows once the context is back.
  await page.evaluate(() => window.tracegameLoseContext.loseContext());
  await page.waitForFunction(() => document.getElementById("canvas").getContext("webgl").isContextLost());
  await trace(page, desk, A);
  await page.evaluate(() => window.tracegameLoseContext.restoreContext());
  await page.waitForFunction(() => window.tracegame.contextRestores() === 2);
  // The finished glyph, filled, before the popup comes over it 0.4 s on.
  const finished = await screenshot(page, "capital-traced-across-context-loss");
  const filled = await analyse(page, [board, finished], countPaint, { rect });
  assert.ok(filled.paint > before.paint * 1.5, `paint of the half ${before.paint}, of the whole ${filled.paint}`);
  await waitForEvent(page, { kind: "store", key: "StarRating_CapitalLetter_0", value: "3" });
  assert.deepEqual(errors, []);
  await context.close();
});
