// A static server for build-web/: the browser test's (any free port on 127.0.0.1) and
// tools/web.sh serve's. A file with a pre-compressed copy beside it (.br, .gz, as the build
// writes them) is sent as that copy with its Content-Encoding when the browser accepts it.
//
//   node serve.mjs DIR [PORT [ADDR]]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// The encodings the build writes, in the order they are preferred.
const encodings = [['br', '.br'], ['gzip', '.gz']];

function accepted(header) {
  const names = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name.trim().toLowerCase());
  }
  return names;
}

async function firstReadable(paths) {
  for (const [encoding, path] of paths) {
    try {
      return { encoding, body: await readFile(path) };
    } catch {
      // Not written for this file (or not readable): the next one.
    }
  }
  return null;
}

// Resolves with { server, url }. Paths outside `root` are refused; `extra` maps more paths
// ('/native.png') to bytes. Options: `port` (0: any free one), `address`, and `onSent`, called
// with { path, status, encoding, bytes } for each answer (the test counts the download).
export function serve(root, extra = {}, { port = 0, address = '127.0.0.1', onSent } = {}) {
  root = resolve(root);
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let path;
    try {
      path = decodeURIComponent(url.pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const answer = (status, headers, body, encoding = null) => {
      response.writeHead(status, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
      if (onSent) onSent({ path, status, encoding, bytes: body ? body.length : 0 });
    };
    if (extra[path]) {
      answer(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' }, extra[path]);
      return;
    }
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) {
      answer(403, {});
      return;
    }
    const accepts = accepted(request.headers['accept-encoding']);
    const candidates = encodings.filter(([name]) => accepts.has(name))
      .map(([name, suffix]) => [name, file + suffix]);
    const found = await firstReadable([...candidates, [null, file]]);
    if (!found) {
      answer(404, {});
      return;
    }
    // A file named with its build (index.wasm?v=...) never changes; everything else, the page
    // and the worker that decides what the page loads among them, is asked for anew each time.
    const immutable = url.searchParams.has('v');
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': found.body.length,
      'Cache-Control': immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (found.encoding) headers['Content-Encoding'] = found.encoding;
    answer(200, headers, found.body, found.encoding);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, address, () => {
      const where = address.includes(':') ? `[${address}]` : address;
      done({ server, url: `http://${where}:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080', address = '127.0.0.1'] = process.argv.slice(2);
  if (!dir || !/^\d+$/.test(port)) {
    console.error('usage: node serve.mjs DIR [PORT [ADDR]]');
    process.exit(2);
  }
  const { url } = await serve(dir, {}, { port: Number(port), address });
  console.log(`Dockyard on ${url} (Ctrl-C stops)`);
}
