// After each link of the page: names the build, makes the page ask for its files by that name,
// writes the app's files beside it (manifest, icons, the offline worker) and a gzip and a
// brotli copy of each file worth compressing, which the server sends in their place.
//
//   node pack.mjs OUTPUT_DIR WEB_SOURCE_DIR
//
// The build's name is a hash of what the page loads, so the same files give the same name and
// any change gives a new one; running it again on its own output changes nothing.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync }
  from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [out, source] = process.argv.slice(2);
if (!out || !source) {
  console.error('usage: node pack.mjs OUTPUT_DIR WEB_SOURCE_DIR');
  process.exit(2);
}

function fail(message) {
  console.error(`pack.mjs: ${message}`);
  process.exit(1);
}

// Writes only what changed, so an unchanged file keeps its time and its compressed copies.
function writeIfChanged(path, bytes) {
  if (existsSync(path) && readFileSync(path).equals(Buffer.from(bytes))) return;
  writeFileSync(path, bytes);
}

const built = ['index.js', 'index.wasm', 'index.data'];
for (const f of ['index.html', ...built])
  if (!existsSync(join(out, f))) fail(`${join(out, f)} is missing: link the page first`);

const icons = readdirSync(join(source, 'icons')).filter((f) => f.endsWith('.png')).sort();
mkdirSync(join(out, 'icons'), { recursive: true });
for (const f of icons) copyFileSync(join(source, 'icons', f), join(out, 'icons', f));
// At the root too, where a browser looks for it unasked.
copyFileSync(join(source, 'icons', 'favicon.ico'), join(out, 'favicon.ico'));
copyFileSync(join(source, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));

// The page as linked: a packed one is turned back first, so that packing is repeatable.
const buildLine = /var dockyardBuild = .*;/;
const preloads = /\n<link rel="preload"[^\n]*/g;
const html = readFileSync(join(out, 'index.html'), 'utf8')
  .replace(/src="index\.js\?v=[0-9a-f]+"/, 'src="index.js"')
  .replace(buildLine, 'var dockyardBuild = null;')
  .replace(preloads, '');
if (!buildLine.test(html)) fail('index.html has no "var dockyardBuild = ...;" line (app/web/shell.html)');
if (!html.includes('src="index.js"')) fail('index.html does not load index.js');
const preloadsAfter = '<link rel="apple-touch-icon"';
if (!html.includes(preloadsAfter)) fail(`index.html has no ${preloadsAfter} line to put the downloads after`);
const worker = readFileSync(join(source, 'sw.js'), 'utf8');

const hash = createHash('sha256');
for (const part of [html, worker, ...built.map((f) => readFileSync(join(out, f))),
                    readFileSync(join(out, 'manifest.webmanifest')),
                    ...icons.map((f) => readFileSync(join(out, 'icons', f)))]) {
  hash.update(String(part.length)).update(part);
}
const id = hash.digest('hex').slice(0, 16);

// What the wire carries of each download (the brotli copy's size), for the loading bar's
// weights, and what the page gets once decoded.
const compressible = [...built, 'index.html', 'sw.js', 'manifest.webmanifest'];
const brotli = (bytes) => brotliCompressSync(bytes, { params: {
  [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
  [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  [constants.BROTLI_PARAM_LGWIN]: 24,
} });
function compress(name) {
  const path = join(out, name);
  const bytes = readFileSync(path);
  const time = statSync(path).mtimeMs;
  const fresh = (suffix) => existsSync(path + suffix) && statSync(path + suffix).mtimeMs >= time;
  if (!fresh('.gz')) writeFileSync(path + '.gz', gzipSync(bytes, { level: 9 }));
  if (!fresh('.br')) writeFileSync(path + '.br', brotli(bytes));
  return { raw: bytes.length, gzip: statSync(path + '.gz').size, brotli: statSync(path + '.br').size };
}

const sizes = {};
for (const f of built) sizes[f] = compress(f);
const build = { id, sizes: Object.fromEntries(built.map((f) => [f.slice(6), { raw: sizes[f].raw, wire: sizes[f].brotli }])) };
// The page starts the .wasm's and the .data's downloads as it parses, beside index.js's; the
// runtime's own requests (fetch for the .wasm, XMLHttpRequest for the .data, both same-origin
// with credentials) then take these responses. The .wasm first: it compiles as it arrives.
const early = ['index.wasm', 'index.data'].map((f) =>
  `<link rel="preload" href="${f}?v=${id}" as="fetch" crossorigin="anonymous">`).join('\n');
const packed = html.replace(buildLine, `var dockyardBuild = ${JSON.stringify(build)};`)
  .replace('src="index.js"', `src="index.js?v=${id}"`);
const line = packed.indexOf('\n', packed.indexOf(preloadsAfter));
writeIfChanged(join(out, 'index.html'), `${packed.slice(0, line)}\n${early}${packed.slice(line)}`);

// The worker keeps exactly the files of this build that a game needs, under the names the
// page asks for (the install icons the browser keeps itself).
const files = ['./', ...built.map((f) => `${f}?v=${id}`), 'manifest.webmanifest', 'favicon.ico'];
if (!worker.includes("'@BUILD@'") || !worker.includes('[/* files */]')) fail(`${join(source, 'sw.js')} has lost its placeholders`);
writeIfChanged(join(out, 'sw.js'), worker.replace("'@BUILD@'", `'${id}'`)
  .replace('[/* files */]', JSON.stringify(files)));

for (const f of ['index.html', 'sw.js', 'manifest.webmanifest']) sizes[f] = compress(f);
let raw = 0, gzip = 0, br = 0;
for (const [f, s] of Object.entries(sizes)) {
  console.log(`${f.padEnd(20)} ${String(s.raw).padStart(8)} bytes, ${String(s.gzip).padStart(8)} gzip, ${String(s.brotli).padStart(8)} brotli`);
  raw += s.raw; gzip += s.gzip; br += s.brotli;
}
console.log(`${'build ' + id} ${String(raw).padStart(8)} bytes, ${String(gzip).padStart(8)} gzip, ${String(br).padStart(8)} brotli`);
