// A hidden page is the app in the background: the game pauses and is silent; shown again, it
// goes on with the volumes back. Backspace and Escape are the back key. (Headless Chromium never hides a page by itself, so the
// page's visibility is set as a browser sets it when its tab goes away.)
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  CAPITALS, events, Geometry, openGame, tap, tapToPlay, waitForEvent, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

test("a hidden page is the background and a shown one the foreground", async () => {
  const { context, page, errors } = await openGame(env);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  const frames = () => page.evaluate(() => window.tracegame.frames().length);
  const volumes = async () => (await events(page)).filter((e) => e.kind === "volume").map((e) => [e.music, e.effects]);
  const before = (await volumes()).length;

  await setHidden(page, true);
  const hiddenAt = await frames();
  await page.waitForTimeout(500);
  assert.equal(await frames(), hiddenAt, "frames drawn while hidden");
  assert.deepEqual((await volumes()).slice(before), [[0, 1], [0, 0]]);

  await setHidden(page, false);
  await page.waitForTimeout(300);
  assert.ok((await frames()) > hiddenAt, "no frames once shown again");
  assert.deepEqual((await volumes()).slice(before + 2), [[1, 0], [1, 1]]);
  assert.deepEqual(errors, []);
  await context.close();
});

test("Backspace leaves the level screen, Escape on the home screen ends the game", async () => {
  const { context, page, errors } = await openGame(env);
  await tapToPlay(page);
  await waitForScene(page, "HomeScrean");
  await tap(page, new Geometry(1280, 720), CAPITALS);
  await waitForScene(page, "LevelScreen");
  await page.keyboard.press("Backspace");
  await waitForScene(page, "HomeScrean", 2);
  assert.equal(new URL(page.url()).pathname, "/");  // the page did not navigate back
  await page.keyboard.press("Escape");
  await waitForEvent(page, { kind: "exit" });
  await page.waitForFunction(() => window.tracegame.ended);
  assert.equal(await page.locator("#start .label").textContent(), "Tap to play again");
  // Ended: the looping music and every effect have stopped, and nothing starts later.
  assert.equal(await page.evaluate(() => window.tracegame.playing()), 0);
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => window.tracegame.playing()), 0);

  // Play again: a new launch, with the music and the greeting, on the home screen.
  const soundsBefore = (await page.evaluate(() => window.tracegame.sounds())).length;
  await page.click("#start");
  await waitForScene(page, "HomeScrean", 3);
  await waitForEvent(page, { kind: "sound", file: "StartVocalMain.mp3" }, { count: 2 });
  await page.waitForFunction((n) => window.tracegame.sounds().slice(n).some((s) => s.file.endsWith("StartVocalMain.mp3")), soundsBefore);
  const again = (await page.evaluate(() => window.tracegame.sounds())).slice(soundsBefore);
  assert.ok(again.some((s) => s.kind === "music" && s.file.endsWith("LEVEL SCREEN.mp3") && s.loop), JSON.stringify(again));
  assert.equal(new URL(page.url()).pathname, "/");
  await page.keyboard.press("Escape");
  await waitForEvent(page, { kind: "exit" }, { count: 2 });
  await page.waitForFunction(() => window.tracegame.ended);
  assert.equal(await page.evaluate(() => window.tracegame.playing()), 0);
  assert.deepEqual(errors, []);
  await context.close();
});
