// How heavy and how quick the page is, in Debian's headless Chromium on
// 127.0.0.1:
//   node bench/web/run_bench.mjs --web build/web --native build/vlma1 --issue build/issue
// 1. what the page transfers (each file gzipped at level 9; goal at most 1.5 MB),
// 2. the first frame and the sound menu after a fresh load (median of 5; goal
//    for the first frame at most 1 s),
// 3. CPU while the sound menu waits for a key (goal under 1 % of a core),
// 4. the tour's run time on the page against the native headless reader.
// It reports; it never fails on a number. Exit status 1 only when it could
// not measure.
import { readFile } from 'node:fs/promises';
import { join, resolve, sep } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';

import {
  launchBrowser,
  median,
  openPage,
  pageUrl,
  parseCommandLine,
  pollPage,
  runNative,
  startServer,
  waitForEnd,
  waitForFile,
  waitForStillScreen,
  watchExitCodes,
} from '../../tests/web/harness.mjs';
import { kTimedTour } from '../../tests/web/scripts.mjs';

const kUsage = 'usage: node bench/web/run_bench.mjs --web build/web --native build/vlma1 --issue build/issue';
const kTransferGoal = 1_500_000;
const kFirstFrameGoalMs = 1000;
const kIdleGoalPercent = 1;
const kLoads = 5;
const kTourRuns = 3;
const kIdleSeconds = 10;

function table(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => String(row[column]).length)));
  for (const row of rows) {
    console.log(row.map((cell, column) => (typeof cell === 'number' ? String(cell).padStart(widths[column]) : String(cell).padEnd(widths[column]))).join('  ').trimEnd());
  }
}

const verdict = (met) => (met ? 'goal met' : 'OVER GOAL');

// Every file a page asked for, path -> status, into `requested`.
function recordRequests(page, requested) {
  page.on('response', (response) => requested.set(new URL(response.url()).pathname, response.status()));
}

// 4: the tour, timed.
async function tourOnPage(browser, server, requested) {
  const { page, close } = await openPage(browser);
  recordRequests(page, requested);
  try {
    await page.evaluateOnNewDocument(watchExitCodes);
    const started = Date.now();
    await page.goto(pageUrl(server, { keys: kTimedTour, args: '1' }), { waitUntil: 'load' });
    const exitCode = await waitForEnd(page, 600_000);
    const polledMs = Date.now() - started;
    const times = await page.evaluate(() => ({
      exitAt: window.__vlma1ExitCodes.values.find((entry) => typeof entry.value === 'number')?.at,
      // The run starts once the page has everything it loads before it.
      loadedAt: Math.max(0, ...performance.getEntriesByType('resource').map((entry) => entry.responseEnd)),
    }));
    const endMs = times.exitAt ?? polledMs;
    return { exitCode, totalMs: endMs, runMs: endMs - times.loadedAt, clock: times.exitAt === undefined ? 'polled' : 'page clock' };
  } finally {
    await close();
  }
}

async function transferSizes(server, requested) {
  const rows = [['file', 'status', 'bytes', 'gzip -9']];
  let total = 0;
  let raw = 0;
  for (const [path, status] of [...requested].sort()) {
    let file = decodeURIComponent(path);
    if (file.endsWith('/')) file += 'index.html';
    const onDisk = resolve(server.root, `.${file}`);
    const body = status === 200 && onDisk.startsWith(server.root + sep) ? await readFile(onDisk).catch(() => null) : null;
    if (!body) {
      rows.push([path, status, '-', '-']);
      continue;
    }
    const packed = gzipSync(body, { level: 9 }).length;
    total += packed;
    raw += body.length;
    rows.push([path, status, body.length, packed]);
  }
  rows.push(['total', '', raw, total]);
  return { rows, total };
}

// 2 and 3: fresh loads in real time, each in a browser context of its own.
// The last one waits on the sound menu for the idle measure, then chooses
// the first device so that what the page loads for the sound is counted too.
async function freshLoad(browser, server, requested, { last }) {
  const { page, close } = await openPage(browser);
  recordRequests(page, requested);
  try {
    const started = Date.now();
    await page.goto(pageUrl(server), { waitUntil: 'load' });
    const menu = await waitForStillScreen(page, { since: started });
    const firstFrameMs = await page.evaluate(() => window.vlma1?.firstFrameMs);
    let idle = null;
    if (last) {
      idle = await idleCpu(browser, page);
      await page.keyboard.press('Enter');
      await pollPage(page, () => window.vlma1?.audioFrames > 0, { timeoutMs: 30_000, what: 'sound after choosing a device' });
      await sleep(1000);
    }
    return { firstFrameMs, menuMs: menu.changedAtMs, idle };
  } finally {
    await close();
  }
}

// The page's main thread (DevTools' TaskDuration) and every renderer process
// of the browser (its CPU time), over kIdleSeconds of waiting on a menu.
async function idleCpu(browser, page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const browserSession = await browser.target().createCDPSession();
  const rendererCpu = async () => {
    try {
      const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
      return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
    } catch {
      return null;
    }
  };
  const before = await metrics();
  const cpuBefore = await rendererCpu();
  await sleep(kIdleSeconds * 1000);
  const after = await metrics();
  const cpuAfter = await rendererCpu();
  const wall = after.Timestamp - before.Timestamp;
  await browserSession.detach();
  await session.detach();
  return {
    mainThreadPercent: (100 * (after.TaskDuration - before.TaskDuration)) / wall,
    scriptPercent: (100 * (after.ScriptDuration - before.ScriptDuration)) / wall,
    rendererPercent: cpuBefore === null || cpuAfter === null ? null : (100 * (cpuAfter - cpuBefore)) / wall,
  };
}

async function main() {
  const options = parseCommandLine(process.argv.slice(2), kUsage);
  await waitForFile(join(options.web, 'index.html'), 'the page');
  await waitForFile(options.native, 'the native reader');
  const server = await startServer(options.web);
  const browser = await launchBrowser();
  try {
    const requested = new Map();
    const tours = [];
    for (let i = 0; i < kTourRuns; ++i) tours.push(await tourOnPage(browser, server, requested));
    const natives = [];
    for (let i = 0; i < kTourRuns; ++i) natives.push(await runNative({ binary: options.native, issue: options.issue, args: '1', keys: kTimedTour }));
    if (tours.some((t) => t.exitCode !== 1) || natives.some((n) => n.exitCode !== 1)) {
      console.log(`note: the tour ended with ${tours.map((t) => t.exitCode)} on the page, ${natives.map((n) => n.exitCode)} natively; 1 expected`);
    }

    const loads = [];
    for (let i = 0; i < kLoads; ++i) loads.push(await freshLoad(browser, server, requested, { last: i === kLoads - 1 }));

    // The worklet that plays the sound is fetched outside the page's
    // response events; the server saw it.
    for (const [path, status] of server.served) if (!requested.has(path)) requested.set(path, status);
    const transfer = await transferSizes(server, requested);
    console.log('What the page transfers, the tour and a real-time run with sound together (files as served, sizes gzipped at level 9):');
    table(transfer.rows);
    console.log('');

    const firstFrame = median(loads.map((l) => l.firstFrameMs));
    const menu = median(loads.map((l) => l.menuMs));
    const { idle } = loads[kLoads - 1];

    const pageRun = median(tours.map((t) => t.runMs));
    const pageTotal = median(tours.map((t) => t.totalMs));
    const nativeRun = median(natives.map((n) => n.wallMs));
    const percent = (value) => (value === null ? 'n/a' : `${value.toFixed(2)} %`);

    table([
      ['measure', 'value', 'goal', ''],
      ['transfer, gzip -9, total', `${(transfer.total / 1e6).toFixed(3)} MB`, '<= 1.5 MB', verdict(transfer.total <= kTransferGoal)],
      [`first frame after navigation (median of ${kLoads})`, `${firstFrame.toFixed(0)} ms`, '<= 1000 ms', verdict(firstFrame <= kFirstFrameGoalMs)],
      [`sound menu at rest on screen (median of ${kLoads})`, `${menu.toFixed(0)} ms`, '', 'of it 2260 ms are the start-up\'s own waits and fades'],
      [`idle on the sound menu: page main thread (${kIdleSeconds} s)`, percent(idle.mainThreadPercent), '< 1 %', verdict(idle.mainThreadPercent < kIdleGoalPercent)],
      ['idle on the sound menu: of it script', percent(idle.scriptPercent), '', ''],
      ['idle on the sound menu: renderer processes', percent(idle.rendererPercent), '< 1 %', idle.rendererPercent === null ? '' : verdict(idle.rendererPercent < kIdleGoalPercent)],
      [`tour, page: files loaded -> exit (median of ${kTourRuns})`, `${pageRun.toFixed(0)} ms`, '', `exit seen on the ${tours[0].clock}`],
      ['tour, page: navigation -> exit', `${pageTotal.toFixed(0)} ms`, '', ''],
      [`tour, native headless: process wall time (median of ${kTourRuns})`, `${nativeRun.toFixed(0)} ms`, '', ''],
      ['tour, page run / native', `${(pageRun / nativeRun).toFixed(1)} x`, '', ''],
    ]);
  } finally {
    await browser.close();
    await server.close();
  }
}

try {
  await main();
} catch (error) {
  console.error(`could not measure: ${error.stack ?? error}`);
  process.exitCode = 1;
}
