// The first visit's download: a loading bar with the size and the progress over the "tap to
// play" screen, and a clear message with a retry when a file does not arrive.
import assert from "node:assert/strict";
import { test } from "node:test";

import { screenshot, tapToPlay, waitForScene, withBrowser } from "./harness.mjs";

const env = withBrowser();

async function newPage() {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
  });
  return { context, page, errors };
}

test("the loading bar shows the size and the progress while the assets arrive, and goes", async () => {
  const { context, page, errors } = await newPage();
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route("**/tracegame.data", async (route) => { await held; await route.continue(); });
  await page.goto(env.server.url + "?test");
  await page.locator("#start .bar").waitFor({ state: "visible" });
  await page.waitForFunction(() => window.tracegame.progress.some(([loaded]) => loaded > 0));  // the code is in
  const during = await page.evaluate(() => ({
    label: document.querySelector("#start .label").textContent,
    note: document.querySelector("#start .note").textContent,
    fill: document.querySelector("#start .bar .fill").getBoundingClientRect().width,
    bar: document.querySelector("#start .bar").getBoundingClientRect().width,
    sizes: JSON.parse(document.body.dataset.downloads),
  }));
  const total = during.sizes["tracegame.wasm"] + during.sizes["tracegame.data"];
  assert.ok(during.sizes["tracegame.wasm"] > 5e5 && during.sizes["tracegame.data"] > 5e5, `download sizes ${total}`);
  // With the assets held, the bar shows at most the code's part.
  const codeShare = during.sizes["tracegame.wasm"] / total;
  assert.equal(during.label, "Loading…");
  assert.match(during.note, new RegExp(`^\\d+\\.\\d of ${(total / 1e6).toFixed(1)} MB$`));
  assert.ok(during.fill > 0 && during.fill <= during.bar * codeShare + 1, `bar ${during.fill} of ${during.bar}`);
  await screenshot(page, "loading");

  release();
  await page.waitForFunction(() => window.tracegame.ready);
  assert.equal(await page.locator("#start .bar").isVisible(), false);
  assert.equal(await page.locator("#start .label").textContent(), "Tap to play");
  const progress = await page.evaluate(() => window.tracegame.progress);
  assert.deepEqual(progress.at(-1), [total, total]);
  assert.ok(progress.every(([loaded], i) => i === 0 || loaded >= progress[i - 1][0]), "the bar went back");
  assert.deepEqual(errors, []);
  await context.close();
});

for (const file of ["tracegame.data", "tracegame.js"]) {
  test(`${file} failing to download shows the message, and "Try again" starts the game`, async () => {
    const { context, page, errors } = await newPage();
    let failures = 0;
    await page.route(`**/${file}`, (route) => (failures++ === 0 ? route.abort("internetdisconnected") : route.continue()));
    await page.goto(env.server.url + "?test");
    await page.locator("#start .retry").waitFor({ state: "visible" });
    assert.equal(await page.locator("#start .label").textContent(), "The game could not be downloaded");
    assert.equal(await page.locator("#start .note").textContent(), "Check the internet connection, then try again.");
    if (file === "tracegame.data") await screenshot(page, "download-failed");
    await page.click("#start");  // not the button: nothing happens
    assert.equal(await page.evaluate(() => window.tracegame.started), false);

    await page.click("#start .retry");
    await page.waitForFunction(() => window.tracegame.ready);
    assert.equal(await page.locator("#start .retry").isVisible(), false);
    assert.equal(await page.evaluate(() => window.tracegame.loadFailures), 1);
    await tapToPlay(page);
    await waitForScene(page, "HomeScrean");
    assert.equal(failures, 2);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
