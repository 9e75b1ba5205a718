// A phone held upright shows the landscape game letterboxed across the width; turning it
// resizes the surface, which takes the native-initialisation path again.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  analyse, CAPITALS, Geometry, openGame, screenshot, tap, tapToPlay, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();

test("a portrait window shows the game letterboxed across its width, and follows a resize", async () => {
  const { context, page, errors } = await openGame(env, { viewport: { width: 390, height: 844 } });
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  const box = await page.locator("#canvas").boundingBox();
  assert.deepEqual([box.width, box.height, box.y], [390, 292, (844 - 292) / 2]);
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.deepEqual(size, [390, 292]);
  await screenshot(page, "portrait-home");
  // The home screen is drawn: its sky in the band, black bars above and below.
  const [band, bars] = await analyse(page, [await screenshot(page)], ([img]) => {
    const at = (x, y) => Array.from(img.data.slice((y * img.width + x) * 4, (y * img.width + x) * 4 + 3));
    return [at(20, 300), at(195, 100)];
  });
  assert.ok(band[2] > 200 && band[0] < band[2], `sky: ${band}`);
  assert.deepEqual(bars, [0, 0, 0]);

  // Turned to landscape: the canvas fills the window and the game draws in the new context.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => window.tracegame.contextRestores() === 1);
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [844, 390]);
  const turned = await analyse(page, [await screenshot(page, "turned-home")], ([img]) => {
    const i = (200 * img.width + 422) * 4;
    return Array.from(img.data.slice(i, i + 3));
  });
  assert.ok(turned[2] > 200, `sky after the resize: ${turned}`);
  // The game still takes input at the new size.
  await tap(page, new Geometry(844, 390), CAPITALS);
  await waitForScene(page, "LevelScreen");
  assert.deepEqual(errors, []);
  await context.close();
});
