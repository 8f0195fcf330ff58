// What the page tests and the page benchmark share: the command line, a
// static server for build/web, Debian's Chromium through puppeteer-core, a
// native headless run of the reader, a keyed run of the page, and the
// comparison of their snapshots.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createReadStream, existsSync } from 'node:fs';
import { cp, mkdtemp, readdir, readFile, rm, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { constants, tmpdir } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import puppeteer from 'puppeteer-core';

// --web DIR --native BINARY --issue DIR, plus --only TEXT (repeatable) to
// run the cases whose name contains TEXT.
export function parseCommandLine(argv, usage) {
  const options = { only: [] };
  for (let i = 0; i < argv.length; ++i) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (!['--web', '--native', '--issue', '--only'].includes(flag) || value === undefined) {
      console.error(usage);
      process.exit(2);
    }
    if (flag === '--only') options.only.push(value);
    else options[flag.slice(2)] = resolve(value);
    ++i;
  }
  for (const needed of ['web', 'native', 'issue']) {
    if (!options[needed]) {
      console.error(usage);
      process.exit(2);
    }
  }
  return options;
}

// Waits for a file the lead's build rewrites now and then to be there.
export async function waitForFile(path, what, timeoutMs = 120_000) {
  const end = Date.now() + timeoutMs;
  while (!existsSync(path)) {
    if (Date.now() > end) throw new Error(`${what} not found: ${path}`);
    await sleep(1000);
  }
}

// ---------------------------------------------------------------------------
// The static server: build/web as any plain static host would serve it.

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.map': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
};

export function contentType(path) {
  return kTypes[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

// Serves `root` on 127.0.0.1 on a free port. Returns {url, root, served,
// close()}; `served` maps each path asked for to the last status answered,
// including what a browser fetches outside any page's sight (worklets).
export async function startServer(root) {
  const base = resolve(root);
  const served = new Map();
  const server = createServer(async (request, response) => {
    response.on('finish', () => served.set(new URL(request.url, 'http://127.0.0.1').pathname, response.statusCode));
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = resolve(base, `.${path}`);
      if (file !== base && !file.startsWith(base + sep)) {
        response.writeHead(403).end();
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info?.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
        return;
      }
      // Every load is a fresh one: the benchmark measures loads, not the cache.
      response.writeHead(200, {
        'Content-Type': contentType(file),
        'Content-Length': info.size,
        'Cache-Control': 'no-store',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch (error) {
      response.writeHead(500).end(String(error));
    }
  });
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', done);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    root: base,
    served,
    close: () => new Promise((done) => server.close(done)),
  };
}

// ---------------------------------------------------------------------------
// The browser: Debian's Chromium, headless, with a profile of its own.

export const kChromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

export async function launchBrowser() {
  const userDataDir = await mkdtemp(join(tmpdir(), 'vlma1-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: kChromiumArgs,
    defaultViewport: { width: 1024, height: 768 },
    protocolTimeout: 600_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    await rm(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A page in a browser context of its own (its own cache and storage), with
// what it says on its console kept for the report.
export async function openPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => {
    if (message.location()?.url?.endsWith('/favicon.ico')) return;
    if (['error', 'warn', 'warning'].includes(message.type())) log.push(`console.${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => log.push(`request failed: ${request.url()} ${request.failure()?.errorText ?? ''}`));
  page.on('response', (response) => {
    // A browser asks every site for its icon; the page has none to give.
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) log.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return { page, log, close: () => context.close().catch(() => {}) };
}

export function pageUrl(server, { keys, args } = {}) {
  const query = [];
  if (keys !== undefined) query.push(`keys=${encodeURIComponent(keys)}`);
  if (args !== undefined && args !== '') query.push(`args=${encodeURIComponent(args)}`);
  return `${server.url}index.html${query.length ? `?${query.join('&')}` : ''}`;
}

// Waits until the program on the page has ended; returns its exit code.
export async function waitForEnd(page, timeoutMs) {
  try {
    await page.waitForFunction(() => typeof window.vlma1?.exitCode === 'number', { timeout: timeoutMs, polling: 50 });
  } catch (error) {
    throw new Error(`the program did not end within ${timeoutMs / 1000} s (${error.message.split('\n')[0]})`);
  }
  return page.evaluate(() => window.vlma1.exitCode);
}

// The page's snapshots, decoded: name -> {mode, width, height, cursor, data, palette}.
export async function pageSnapshots(page) {
  const raw = await page.evaluate(() => {
    const out = {};
    for (const [name, s] of Object.entries(window.vlma1?.snapshots ?? {})) {
      out[name] = { mode: s?.mode, width: s?.width, height: s?.height, cursor: s?.cursor ?? null, data: s?.data, palette: s?.palette };
    }
    return out;
  });
  const snaps = new Map();
  for (const [name, s] of Object.entries(raw)) {
    snaps.set(name, {
      ...s,
      data: typeof s.data === 'string' ? Buffer.from(s.data, 'base64') : null,
      palette: typeof s.palette === 'string' ? Buffer.from(s.palette, 'base64') : null,
    });
  }
  return snaps;
}

// A keyed run of the page: loads it with the script, waits for the end and
// collects the exit code, the title and the snapshots.
export async function runPage(browser, server, { keys, args, timeoutMs = 300_000, prepare }) {
  const { page, log, close } = await openPage(browser);
  try {
    if (prepare) await prepare(page);
    await page.goto(pageUrl(server, { keys, args }), { waitUntil: 'load' });
    const exitCode = await waitForEnd(page, timeoutMs);
    const title = await page.title();
    const snapshots = await pageSnapshots(page);
    return { exitCode, title, snapshots, log, page, close };
  } catch (error) {
    error.log = log;
    await close();
    throw error;
  }
}

// ---------------------------------------------------------------------------
// The native reader, headless, in a fresh copy of the issue.

// `without` names data files left out of the copy.
export async function runNative({ binary, issue, args = '', keys, without = [] }) {
  const dir = await mkdtemp(join(tmpdir(), 'vlma1-native-'));
  const runDir = join(dir, 'run');
  const snapDir = join(dir, 'snaps');
  await cp(issue, runDir, { recursive: true });
  for (const name of without) await rm(join(runDir, name));
  const env = { ...process.env, VLMA1_VIDEO: 'headless', VLMA1_KEYS: keys, VLMA1_SNAP_DIR: snapDir };
  delete env.VLMA1_AUDIO;
  delete env.VLMA1_TRACE;
  const argv = args === '' ? [] : args.split(' ');
  const started = process.hrtime.bigint();
  const { code, stdout, stderr } = await new Promise((done, fail) => {
    const child = spawn(binary, argv, { cwd: runDir, env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('error', fail);
    child.on('close', (status, signal) => done({ code: status ?? 128 + (constants.signals[signal] ?? 0), stdout: out, stderr: err }));
  });
  const wallMs = Number(process.hrtime.bigint() - started) / 1e6;
  const snapshots = new Map();
  const files = existsSync(snapDir) ? await readdir(snapDir) : [];
  for (const file of files.filter((f) => f.endsWith('.json'))) {
    const name = file.slice(0, -'.json'.length);
    snapshots.set(name, await readNativeSnapshot(snapDir, name));
  }
  await rm(dir, { recursive: true, force: true });
  return { exitCode: code, stdout, stderr, snapshots, wallMs };
}

async function readNativeSnapshot(dir, name) {
  const json = JSON.parse(await readFile(join(dir, `${name}.json`), 'utf8'));
  const optional = (file) => readFile(join(dir, file)).catch(() => null);
  const palette = await optional(`${name}.pal`);
  if (json.mode === 'text') {
    const { column, row, visible } = json.cursor;
    return { mode: 'text', width: 80, height: 25, cursor: { column, row, visible }, data: await optional(`${name}.scr`), palette };
  }
  return { mode: json.mode, width: json.width, height: json.height, cursor: null, data: await optional(`${name}.raw`), palette };
}

// ---------------------------------------------------------------------------
// Comparing snapshots.

// Code page 437 as Unicode, for showing rows of video memory in a report.
const kCp437 =
  ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼' +
  ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' +
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»' +
  '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ';

export function screenRowText(video, row) {
  let text = '';
  for (let column = 0; column < 80; ++column) text += kCp437[video[(row * 80 + column) * 2]];
  return text;
}

// The characters of the whole text screen, row after row, in code page 437.
export function screenText(video) {
  let text = '';
  for (let row = 0; row < 25; ++row) text += `${screenRowText(video, row)}\n`;
  return text;
}

function hex(byte) {
  return `0x${byte.toString(16).padStart(2, '0')}`;
}

function firstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  let first = -1;
  let count = 0;
  for (let i = 0; i < length; ++i) {
    if (a[i] !== b[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return { first, count };
}

// What differs between the native snapshot and the page's, as report lines;
// none when they are equal.
export function compareSnapshot(name, native, page) {
  const problems = [];
  for (const field of ['mode', 'width', 'height']) {
    if (native[field] !== page[field]) problems.push(`${name}: ${field} native ${JSON.stringify(native[field])}, page ${JSON.stringify(page[field])}`);
  }
  const cursor = (c) => (c === null || c === undefined ? null : { column: c.column, row: c.row, visible: c.visible });
  if (JSON.stringify(cursor(native.cursor)) !== JSON.stringify(cursor(page.cursor))) {
    problems.push(`${name}: cursor native ${JSON.stringify(cursor(native.cursor))}, page ${JSON.stringify(cursor(page.cursor))}`);
  }
  if (native.data === null) problems.push(`${name}: the native run wrote no video memory or pixels`);
  else if (page.data === null) problems.push(`${name}: the page's snapshot has no data`);
  else problems.push(...compareBytes(name, 'data', native.data, page.data, native));
  if (native.palette === null) problems.push(`${name}: the native run wrote no ${name}.pal (a native build from before text-mode palettes?)`);
  else if (page.palette === null) problems.push(`${name}: the page's snapshot has no palette`);
  else problems.push(...compareBytes(name, 'palette', native.palette, page.palette, native));
  return problems;
}

function compareBytes(name, what, expected, actual, shape) {
  const problems = [];
  if (expected.length !== actual.length) problems.push(`${name}: ${what} is ${actual.length} bytes on the page, ${expected.length} natively`);
  const { first, count } = firstDifference(expected, actual);
  if (first < 0) return problems;
  const values = `native ${hex(expected[first])}, page ${hex(actual[first])}; ${count} byte(s) differ`;
  if (what === 'palette') {
    problems.push(`${name}: palette differs at byte ${first} (entry ${Math.floor(first / 3)}, ${'RGB'[first % 3]}): ${values}`);
  } else if (shape.mode === 'text') {
    const cell = first >> 1;
    const row = Math.floor(cell / 80);
    problems.push(
      `${name}: video memory differs at byte ${first} (row ${row + 1}, column ${(cell % 80) + 1}, ${first % 2 ? 'attribute' : 'character'}): ${values}`,
      `    native row ${row + 1}: |${screenRowText(expected, row)}|`,
      `    page   row ${row + 1}: |${screenRowText(actual, row)}|`,
    );
  } else {
    problems.push(`${name}: pixels differ at byte ${first} (x ${first % shape.width}, y ${Math.floor(first / shape.width)}): ${values}`);
  }
  return problems;
}

// Compares every snapshot of two runs and their exit codes.
export function compareRuns(native, page) {
  const problems = [];
  if (native.exitCode !== page.exitCode) problems.push(`exit code: native ${native.exitCode}, page ${page.exitCode}`);
  if (typeof page.exitCode === 'number' && !page.title.endsWith(` - ended ${page.exitCode}`)) {
    problems.push(`document.title ${JSON.stringify(page.title)} does not end with " - ended ${page.exitCode}"`);
  }
  const missing = [...native.snapshots.keys()].filter((name) => !page.snapshots.has(name));
  const extra = [...page.snapshots.keys()].filter((name) => !native.snapshots.has(name));
  if (missing.length) problems.push(`snapshots missing on the page: ${missing.join(' ')}`);
  if (extra.length) problems.push(`snapshots only on the page: ${extra.join(' ')}`);
  for (const [name, snap] of native.snapshots) {
    if (page.snapshots.has(name)) problems.push(...compareSnapshot(name, snap, page.snapshots.get(name)));
  }
  return problems;
}

// ---------------------------------------------------------------------------
// Watching a page that runs in real time.

async function screenDigest(page, clip) {
  const png = await page.screenshot({ clip, encoding: 'binary', optimizeForSpeed: true });
  return createHash('sha1').update(png).digest('hex');
}

export async function screenClip(page) {
  const box = await (await page.waitForSelector('#screen', { timeout: 60_000 })).boundingBox();
  if (!box || box.width < 1 || box.height < 1) throw new Error('#screen has no size on the page');
  return { x: box.x, y: box.y, width: box.width, height: box.height };
}

// Waits until the canvas has gone through at least `changes` different
// pictures and then stayed the same for `stillMs`: a menu waiting for a key
// after the fades that bring it (the system lines before them have the
// blinking cursor, and every fade step is a different picture). Returns the
// time, in ms since `since`, of the last change.
export async function waitForStillScreen(page, { changes = 6, stillMs = 700, timeoutMs = 60_000, since = Date.now() } = {}) {
  const clip = await screenClip(page);
  const seen = new Set();
  let last = null;
  let changedAt = Date.now();
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const digest = await screenDigest(page, clip);
    if (digest !== last) {
      last = digest;
      changedAt = Date.now();
      seen.add(digest);
    } else if (seen.size >= changes && Date.now() - changedAt >= stillMs) {
      return { digest, changedAtMs: changedAt - since };
    }
    await sleep(40);
  }
  throw new Error(`the screen did not come to rest on a menu within ${timeoutMs / 1000} s (${seen.size} different pictures seen)`);
}

// Waits until the canvas has shown `changes` pictures other than `from`.
export async function waitForScreenChanges(page, from, { changes, timeoutMs = 30_000 }) {
  const clip = await screenClip(page);
  const seen = new Set();
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const digest = await screenDigest(page, clip);
    if (digest !== from) seen.add(digest);
    if (seen.size >= changes) return;
    await sleep(40);
  }
  throw new Error(`the screen showed ${seen.size} new picture(s) in ${timeoutMs / 1000} s, ${changes} awaited`);
}

// Polls `fn` in the page until it returns something truthy; returns it.
export async function pollPage(page, fn, { timeoutMs, intervalMs = 100, what }) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(fn);
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(intervalMs);
  }
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs in the page: records in window.__vlma1ExitCodes every value
// window.vlma1.exitCode takes, with the page's clock when it took it,
// whether the page sets it on window.vlma1 or replaces window.vlma1. Works
// before the page has loaded (evaluateOnNewDocument) and after.
export function watchExitCodes() {
  const watch = { values: [], notes: [] };
  window.__vlma1ExitCodes = watch;
  const record = (value) => watch.values.push({ value, at: performance.now() });
  const hook = (object) => {
    if (!object || typeof object !== 'object') return;
    let value = object.exitCode;
    try {
      Object.defineProperty(object, 'exitCode', {
        configurable: true,
        enumerable: true,
        get: () => value,
        set: (v) => {
          value = v;
          record(v);
        },
      });
    } catch (error) {
      watch.notes.push(`exitCode not watchable: ${error.message}`);
    }
  };
  let current = window.vlma1;
  hook(current);
  try {
    Object.defineProperty(window, 'vlma1', {
      configurable: true,
      enumerable: true,
      get: () => current,
      set: (object) => {
        if (current !== undefined) record(object?.exitCode);
        current = object;
        hook(object);
      },
    });
  } catch (error) {
    watch.notes.push(`window.vlma1 not watchable: ${error.message}`);
  }
}
