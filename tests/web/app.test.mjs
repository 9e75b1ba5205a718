// The browser game as an installed app: a valid manifest with real icons, Chromium's own
// installability check, and offline play that keeps the child's stars, with durable storage
// asked for once the first star is earned.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  countGold, analyse, FIRST_CELL, Geometry, openCapitalGrid, openGame, RED_PENCIL, screenshot,
  starRows, storedValue, strokes, tap, tapToPlay, trace, waitForEvent, waitForOfflineCopy,
  startWithProfile, waitForScene, withBrowser,
} from "./harness.mjs";

const env = withBrowser();
const desk = new Geometry(1280, 720);

test("the manifest is valid, its icons decode at their sizes, and Chromium finds the page installable", async () => {
  const profile = await startWithProfile({ viewport: { width: 1280, height: 720 } });
  const { context } = profile;
  const { page, errors } = await openGame(env, { context, plain: true });
  await waitForOfflineCopy(page);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    const json = await response.json();
    const icons = [];
    for (const icon of json.icons) {
      const src = new URL(icon.src, link.href).href;
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      icons.push({ ...icon, decoded: `${bitmap.width}x${bitmap.height}` });
    }
    return {
      json, icons, type: response.headers.get("Content-Type"),
      start: new URL(json.start_url, link.href).href, scope: new URL(json.scope, link.href).href,
    };
  });
  const { json } = manifest;
  assert.equal(manifest.type, "application/manifest+json");
  assert.equal(json.name, "Trace the Letters");
  assert.ok(json.short_name && json.short_name.length <= 12, json.short_name);
  assert.equal(json.display, "fullscreen");
  assert.equal(json.orientation, "landscape");
  assert.match(json.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(json.background_color, /^#[0-9a-f]{6}$/);
  assert.ok(manifest.start.startsWith(manifest.scope), `${manifest.start} outside ${manifest.scope}`);
  for (const icon of manifest.icons) assert.equal(icon.decoded, icon.sizes, icon.src);
  const sizes = manifest.icons.map((i) => i.sizes);
  for (const wanted of ["192x192", "512x512"]) assert.ok(sizes.includes(wanted), `no ${wanted} icon`);
  assert.ok(manifest.icons.some((i) => i.purpose === "maskable"), "no maskable icon");

  const cdp = await context.newCDPSession(page);
  const parsed = await cdp.send("Page.getAppManifest");
  assert.deepEqual(parsed.errors, []);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  assert.deepEqual(errors, []);
  await profile.close();
});

test("offline after the first visit: the game plays, and a letter's three stars are kept across reloads", async () => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  // The browser's answer to the request for durable storage: refused, as a browser that
  // does not know the site yet answers.
  await context.addInitScript(() => {
    window.persistAsked = 0;
    if (navigator.storage) navigator.storage.persist = async () => { ++window.persistAsked; return false; };
  });
  const { page, errors } = await openGame(env, { context });
  await waitForOfflineCopy(page);

  await context.setOffline(true);
  assert.equal(await page.evaluate(() => fetch("tracegame.js").then(() => "online", () => "offline")), "offline",
    "the test's offline switch does not stop the page's own requests");
  errors.length = 0;  // that probe's failed request
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready || window.tracegame.loadFailures > 0);
  assert.equal(await page.evaluate(() => window.tracegame.loadFailures), 0);
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  await tap(page, desk, RED_PENCIL);
  assert.equal(await page.evaluate(() => window.persistAsked), 0, "asked before any star was earned");
  await trace(page, desk, strokes("capital", 1));
  await waitForEvent(page, { kind: "store", key: "StarRating_CapitalLetter_0", value: "3" }, { settle: 1200 });
  assert.equal(await page.evaluate(() => window.persistAsked), 1);

  // The refusal changed nothing: the stars are there after a second offline reload.
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready);
  assert.equal(await storedValue(page, "StarRating_CapitalLetter_0"), "3");
  await tapToPlay(page);
  await openCapitalGrid(page, desk);
  const grid = await screenshot(page);
  const [goldA] = await analyse(page, [grid], countGold, { rects: starRows(desk) });
  assert.ok(goldA > 300, `gold in A's star row: ${goldA}`);
  assert.deepEqual(errors, []);
  await context.close();
});
