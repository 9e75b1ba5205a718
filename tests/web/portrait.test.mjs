// A phone held upright shows the landscape game in a band across the width, with a picture in
// the band below asking for the phone to be turned, while the game plays on in its band.
// Turning it keeps the launch's shape: the largest box of it, centred, with black bands.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  analyse, CAPITALS, Geometry, openGame, screenshot, tap, tapToPlay, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();

test("an upright window plays the game in a band, asks to turn the phone, and keeps the shape when turned", async () => {
  const { context, page, errors } = await openGame(env, { viewport: { width: 390, height: 844 } });
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [390, 844]);
  // The band: 390 x 292, centred (the design frame's 4:3 across the width).
  const band = { top: 276, height: 292 };
  const [sky, above, picture] = await analyse(page, [await screenshot(page, "portrait-home")], ([img]) => {
    const at = (x, y) => Array.from(img.data.slice((y * img.width + x) * 4, (y * img.width + x) * 4 + 3));
    let lit = 0;
    for (let y = 600; y < 844; y += 2)
      for (let x = 0; x < 390; x += 2) if (at(x, y).some((c) => c > 120)) lit++;
    return [at(20, 300), at(195, 100), lit];
  });
  assert.ok(sky[2] > 200 && sky[0] < sky[2], `sky in the band: ${sky}`);
  assert.deepEqual(above, [0, 0, 0]);
  assert.ok(picture > 200, `the turn-the-phone picture below the band: ${picture} lit pixels`);
  assert.ok(await page.locator("#turn").isVisible());
  // The game plays on in its band.
  await tap(page, new Geometry(390, band.height, 0, band.top), CAPITALS);
  await waitForScene(page, "LevelScreen");

  // Turned: the launch's shape, as large as fits and centred (520 x 390 at x 162), no picture.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => canvas.width === 844 && canvas.height === 390);
  await page.waitForTimeout(300);
  assert.ok(!(await page.locator("#turn").isVisible()));
  const [left, inside, right] = await analyse(page, [await screenshot(page, "turned-level")], ([img]) => {
    const at = (x, y) => Array.from(img.data.slice((y * img.width + x) * 4, (y * img.width + x) * 4 + 3));
    return [at(80, 200), at(422, 200), at(780, 200)];
  });
  assert.deepEqual([left, right], [[0, 0, 0], [0, 0, 0]]);
  assert.ok(inside.some((c) => c > 60), `the level screen in its box: ${inside}`);
  assert.equal(await page.evaluate(() => window.tracegame.contextRestores()), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a resized window keeps the launch's shape: filled at that shape, else its largest centred box", async () => {
  const { context, page, errors } = await openGame(env, { viewport: { width: 1280, height: 720 } });
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  const pixels = async (name, points) =>
    analyse(page, [await screenshot(page, name)], ([img], pts) =>
      pts.map(([x, y]) => Array.from(img.data.slice((y * img.width + x) * 4, (y * img.width + x) * 4 + 3))), points);
  const lit = (p) => p.some((c) => c > 40);

  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.waitForFunction(() => canvas.width === 1920);
  await page.waitForTimeout(300);
  const wide = await pixels("resized-wide", [[2, 540], [1917, 540], [960, 2]]);
  assert.ok(wide.every(lit), `the same shape fills the window to its edges: ${JSON.stringify(wide)}`);

  await page.setViewportSize({ width: 1281, height: 720 });
  await page.waitForFunction(() => canvas.width === 1281);
  await page.waitForTimeout(300);
  const [edge] = await pixels("resized-pixel", [[1278, 360]]);
  assert.ok(lit(edge), `a pixel wider keeps 1280 of 1281 columns: ${edge}`);

  await page.setViewportSize({ width: 720, height: 1280 });
  await page.waitForFunction(() => canvas.width === 720);
  await page.waitForTimeout(300);
  // 720 x 405 at y 437: black above and below (below, beside the turn-the-phone picture).
  const [top, inBox, bottom] = await pixels("resized-upright", [[360, 200], [360, 445], [4, 1276]]);
  assert.deepEqual([top, bottom], [[0, 0, 0], [0, 0, 0]]);
  assert.ok(inBox[2] > 200, `the sky at the box's top: ${inBox}`);
  const box = new Geometry(720, 405, 0, 437);
  await page.mouse.click(360, 150); // a band: nothing
  await page.waitForTimeout(1500);
  const scenes = await page.evaluate(() => window.tracegame.events().filter((e) => e.kind === "scene").map((e) => e.name));
  assert.deepEqual(scenes, ["HomeScrean"]);
  await tap(page, box, CAPITALS);
  await waitForScene(page, "LevelScreen");
  assert.deepEqual(errors, []);
  await context.close();
});
