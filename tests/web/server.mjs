// Serves build-web/ on 127.0.0.1 at a free port, as `make play-web` does (the types a real
// host sends, revalidated caching), and lists every request so that the tests can see what
// the page fetches. `root` may be changed between requests: a new build put on the host.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

export async function serve(root) {
  const requests = [];
  const state = { root };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    requests.push(url.pathname);
    const base = state.root;
    const file = path.join(base, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ""));
    const target = url.pathname.endsWith("/") ? path.join(file, "index.html") : file;
    if (!target.startsWith(base) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const stat = fs.statSync(target);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { "Content-Type": TYPES[path.extname(target)] || "application/octet-stream", "Cache-Control": "no-cache", ETag: tag };
    if (req.headers["if-none-match"] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    fs.createReadStream(target).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`, requests,
    get root() { return state.root; },
    set root(dir) { state.root = dir; },
    close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
  };
}
