// Figures of the browser build in headless Chromium (one run): time to the first frame,
// frame times over 5 s of tracing moves, download sizes and what the page fetches first.
// Run after `make web`: node tests/web/measure.mjs
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import {
  FIRST_CELL, Geometry, ROOT, openCapitalGrid, openGame, start, strokes, tap, waitForOfflineCopy, waitForScene,
} from "./harness.mjs";

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
};
const ms = (v) => `${v.toFixed(1)} ms`;

const env = await start();
try {
  const desk = new Geometry(1280, 720);
  // Without the test hook first: it costs time of its own at launch.
  const first = await openGame(env, { plain: true });
  const { page, urls } = first;
  // The tap comes as soon as the page offers it.
  await page.click("#start");
  await page.waitForFunction(() => window.tracegame.firstFrameAt() > 0);
  const t = await page.evaluate(() => ({
    navigation: performance.timeOrigin,
    ready: performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd,
    tapped: window.tracegame.tappedAt,
    readyAt: window.tracegame.readyAt,
    resources: performance.getEntriesByType("resource").map((r) => `${new URL(r.name).pathname} ${r.startTime.toFixed(0)}-${r.responseEnd.toFixed(0)}`),
    firstFrame: window.tracegame.firstFrameAt(),
  }));
  const fetchedFirst = [...new Set(urls.map((u) => new URL(u).pathname))];
  console.log(`navigation to "tap to play" offered: ${ms(t.readyAt)}, tapped: ${ms(t.tapped)}`);
  console.log(`resources (start-end ms): ${t.resources.join(", ")}`);
  console.log(`tap to the first drawn frame: ${ms(t.firstFrame - t.tapped)}`);
  console.log(`navigation to the first drawn frame: ${ms(t.firstFrame)}`);
  console.log(`fetched before the first frame: ${fetchedFirst.join(", ")}`);

  const size = (f) => fs.statSync(path.join(ROOT, "build-web", f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(ROOT, "build-web", f)), { level: 9 }).length;
  const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
  console.log(`tracegame.wasm ${kb(size("tracegame.wasm"))} (gzip ${kb(gz("tracegame.wasm"))}), ` +
    `tracegame.js ${kb(size("tracegame.js"))} (gzip ${kb(gz("tracegame.js"))}), ` +
    `together gzipped ${kb(gz("tracegame.wasm") + gz("tracegame.js"))}; ` +
    `tracegame.data (the first screens' assets) ${kb(size("tracegame.data"))}, page ${kb(size("index.html") + size("page.js"))}`);
  const beforeTap = ["index.html", "page.js", "tracegame.wasm", "tracegame.data", "tracegame.js"].reduce((n, f) => n + size(f), 0);
  const site = fs.readdirSync(path.join(ROOT, "build-web", "icons")).reduce((n, f) => n + size(path.join("icons", f)),
    ["sw.js", "manifest.webmanifest", "tracegame-later.data", "tracegame-later.json"].reduce((n, f) => n + size(f), beforeTap));
  console.log(`before "tap to play" ${kb(beforeTap)} (the page's icon aside); later package ${kb(size("tracegame-later.data"))} ` +
    `with its index ${kb(size("tracegame-later.json"))}; the whole site ${kb(site)}`);
  // The repeat visit: every file from the worker's copy.
  await waitForOfflineCopy(page);
  await page.reload();
  await page.waitForFunction(() => window.tracegame.ready);
  await page.click("#start");
  await page.waitForFunction(() => window.tracegame.firstFrameAt() > 0);
  const repeat = await page.evaluate(() => window.tracegame.firstFrameAt() - window.tracegame.tappedAt);
  console.log(`repeat visit, tap to the first drawn frame: ${ms(repeat)}`);
  await first.context.close();
  const { page: tracing } = await openGame(env);
  await tracing.click("#start");
  await tracePage(tracing, desk);
} finally {
  await env.close();
}

async function tracePage(page, desk) {
  await openCapitalGrid(page, desk);
  await tap(page, desk, FIRST_CELL.letters);
  await waitForScene(page, "DrawCapitalA");
  // Up and down A's first stroke for 5 s: moves all the time, never a finished glyph.
  const leg = strokes("capital", 1)[0];
  const from = (await page.evaluate(() => window.tracegame.frames())).length;
  const startAt = Date.now();
  await page.mouse.move(...desk.view(...leg[0]));
  await page.mouse.down();
  for (let i = 0; Date.now() - startAt < 5000; ++i) {
    const k = i % (2 * leg.length);
    const p = leg[k < leg.length ? k : 2 * leg.length - 1 - k];
    await page.mouse.move(...desk.view(p[0] + 7.5, p[1] + 15));
  }
  await page.mouse.up();
  const frames = (await page.evaluate(() => window.tracegame.frames())).slice(from);
  const intervals = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
  const work = frames.map((f) => f[1]);
  console.log(`tracing, ${frames.length} frames in 5 s: frame interval median ${ms(quantile(intervals, 0.5))}, ` +
    `p95 ${ms(quantile(intervals, 0.95))}; work per frame median ${ms(quantile(work, 0.5))}, p95 ${ms(quantile(work, 0.95))}`);
}
