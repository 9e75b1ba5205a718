// Serves build-web/ with the server `make play-web` runs (scripts/serve-web), at a free port
// on 127.0.0.1. It serves a link to the build, so that `root` can be pointed at another
// build between requests: a new version put on the host. `requests` lists what it answered,
// from its log: the browser's own fetches too (a service worker's update check).
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";

const SERVE_WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../scripts/serve-web");

export async function serve(root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tracegame-host-"));
  const site = path.join(dir, "site");
  const point = (target) => {
    const next = path.join(dir, "next");
    fs.rmSync(next, { force: true });
    fs.symlinkSync(path.resolve(target), next);
    fs.renameSync(next, site);
  };
  point(root);
  let current = root;
  const child = spawn(SERVE_WEB, ["--port", "0", "--directory", site], { stdio: ["ignore", "pipe", "pipe"] });
  const requests = [];
  readline.createInterface({ input: child.stderr }).on("line", (line) => {
    const found = line.match(/"(\w+) (\S+) [^"]*" (\d{3})/);
    if (found) requests.push({ method: found[1], path: found[2], status: Number(found[3]) });
  });
  const url = await new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`scripts/serve-web ended (${code})`)));
    readline.createInterface({ input: child.stdout }).once("line", (line) => {
      const found = line.match(/http:\/\/\S+\//);
      if (found) resolve(found[0]);
      else reject(new Error(`scripts/serve-web said: ${line}`));
    });
  });
  return {
    url, requests,
    get root() { return current; },
    set root(target) { point(target); current = target; },
    close: async () => {
      const ended = new Promise((r) => child.once("exit", r));
      child.kill();
      await ended;
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
