// Figures of the installed app (one run): bytes and requests that go over the network on a
// first visit, on a repeat visit and offline, and the time from navigation to the "tap to
// play" screen, on the loopback host and on a link throttled to 10 Mbit/s with 40 ms latency.
// Run after `make web`: node tests/web/measure-visits.mjs
import { start, waitForOfflineCopy } from "./harness.mjs";

const env = await start();
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;

async function visits(throttle) {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  let log = [];
  // The context sees the page's requests and its service worker's own.
  context.on("requestfinished", async (request) => {
    const response = await request.response();
    const sizes = await request.sizes();
    log.push({ path: new URL(request.url()).pathname, cached: response.fromServiceWorker(),
      bytes: sizes.responseBodySize + sizes.responseHeadersSize });
  });
  if (throttle) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
      downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 });
  }
  const visit = async (name, go) => {
    log = [];
    env.server.requests.length = 0;
    await go();
    await page.waitForFunction(() => window.tracegame.ready);
    const readyAt = await page.evaluate(() => window.tracegame.readyAt);
    if (name === "first visit") await waitForOfflineCopy(page);
    await page.waitForTimeout(1500);  // the browser's update check of the worker
    const network = log.filter((r) => !r.cached);
    const host = env.server.requests.map((r) => `${r.path} ${r.status}`);
    const bytes = network.reduce((n, r) => n + r.bytes, 0);
    console.log(`${throttle ? "10 Mbit/s" : "loopback"}, ${name}: "tap to play" after ${readyAt.toFixed(0)} ms; ` +
      `${network.length} requests over the network, ${kib(bytes)} (${network.map((r) => r.path).join(" ")}); ` +
      `${log.length - network.length} answered by the worker; the host answered ${host.length}: ${host.join(", ")}`);
  };
  await visit("first visit", () => page.goto(env.server.url));
  await visit("repeat visit", () => page.reload());
  await context.setOffline(true);
  await visit("offline", () => page.reload());
  await context.close();
}

try {
  await visits(false);
  await visits(true);
} finally {
  await env.close();
}
