// The page in Debian's headless Chromium against the native reader:
//   node tests/web/run_tests.mjs --web build/web --native build/vlma1 --issue build/issue [--only TEXT]
// One line per case, "ok" or "FAIL" with what differs, then "N passed, N failed";
// the exit status is 1 when a case failed.
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  compareRuns,
  compareSnapshot,
  launchBrowser,
  openPage,
  pageSnapshots,
  pageUrl,
  parseCommandLine,
  pollPage,
  runNative,
  runPage,
  screenText,
  startServer,
  waitForEnd,
  waitForFile,
  waitForScreenChanges,
  waitForStillScreen,
  watchExitCodes,
} from './harness.mjs';
import { kSnapshotScripts } from './scripts.mjs';

const kUsage = 'usage: node tests/web/run_tests.mjs --web build/web --native build/vlma1 --issue build/issue [--only TEXT]';

// ---------------------------------------------------------------------------
// Keyed runs: every snapshot the native run writes, the page stores alike.

async function sameSnapshotsAsNative({ browser, server, options }, script) {
  const native = await runNative({ binary: options.native, issue: options.issue, args: script.args, keys: script.keys });
  const page = await runPage(browser, server, { keys: script.keys, args: script.args });
  try {
    const problems = compareRuns(native, page);
    return { problems: problems.length ? [...problems, ...page.log] : [], detail: `${native.snapshots.size} snapshot${native.snapshots.size === 1 ? "" : "s"}, exit ${native.exitCode}` };
  } finally {
    await page.close();
  }
}

// ---------------------------------------------------------------------------
// Real time: the music reaches the page's audio output only after a device
// is chosen, never with Silent.

const audioFrames = () => window.vlma1?.audioFrames;

// Loads the page without a script and waits for the sound-device menu to
// stand still, waiting for a key.
async function openSoundMenu(browser, server) {
  const opened = await openPage(browser);
  await opened.page.goto(pageUrl(server), { waitUntil: 'load' });
  const menu = await waitForStillScreen(opened.page);
  return { ...opened, menu };
}

async function aDevicePlays({ browser, server }) {
  const { page, log, close } = await openSoundMenu(browser, server);
  try {
    const problems = [];
    const before = await page.evaluate(audioFrames);
    if (before !== 0) problems.push(`window.vlma1.audioFrames is ${JSON.stringify(before)} on the sound menu, before any device is chosen; 0 expected`);
    await page.keyboard.press('Enter');
    try {
      await pollPage(page, () => window.vlma1?.audioFrames > 0, { timeoutMs: 20_000, what: 'window.vlma1.audioFrames past 0 after Enter on the first device' });
    } catch (error) {
      problems.push(`${error.message} (it is ${JSON.stringify(await page.evaluate(audioFrames))})`);
    }
    return problems.length ? [...problems, ...log] : [];
  } finally {
    await close();
  }
}

async function silentStaysSilent({ browser, server }) {
  const { page, log, close, menu } = await openSoundMenu(browser, server);
  try {
    for (const key of ['ArrowUp', 'ArrowUp', 'Enter']) await page.keyboard.press(key);
    // The marker moves, the menu fades out, the opening piece comes with its
    // marquee: many pictures, none of them the menu at rest.
    await waitForScreenChanges(page, menu.digest, { changes: 8 });
    const seen = [];
    for (let i = 0; i < 15; ++i) {
      seen.push(await page.evaluate(audioFrames));
      await sleep(200);
    }
    if (seen.some((frames) => frames !== 0)) {
      return [`with Silent, window.vlma1.audioFrames was ${JSON.stringify(seen)} while the opening piece played; 0 throughout expected`, ...log];
    }
    return [];
  } finally {
    await close();
  }
}

// ---------------------------------------------------------------------------
// The keys the magazine reads do nothing else on the page; the browser's own
// shortcuts stay the browser's.

const kKeyDefaults = [
  { key: 'ArrowDown', prevented: true },
  { key: 'ArrowUp', prevented: true },
  { key: 'ArrowRight', prevented: true },
  { key: 'ArrowLeft', prevented: true },
  { key: 'PageDown', prevented: true },
  { key: 'PageUp', prevented: true },
  { key: 'KeyL', modifier: 'Control', prevented: false },
  { key: 'KeyT', modifier: 'Control', prevented: false },
  { key: 'KeyW', modifier: 'Control', prevented: false },
];

async function keyDefaults({ browser, server }) {
  const { page, log, close } = await openPage(browser);
  try {
    // Registered before the page's own scripts, so that nothing the page
    // does keeps the events from us; read once their dispatch is over.
    await page.evaluateOnNewDocument(() => {
      window.__vlma1KeyEvents = [];
      window.addEventListener('keydown', (event) => window.__vlma1KeyEvents.push(event), true);
    });
    await page.goto(pageUrl(server), { waitUntil: 'load' });
    await pollPage(page, () => typeof window.vlma1?.firstFrameMs === 'number', { timeoutMs: 60_000, what: 'the first frame' });
    // A page taller than the window that lets itself be scrolled (the
    // page's own style keeps it from scrolling), so that a key whose default
    // is left to the browser shows as a scroll.
    const scrollable = await page.evaluate(() => {
      document.documentElement.style.overflow = 'auto';
      document.body.style.overflow = 'visible';
      document.body.style.height = 'auto';
      const spacer = document.createElement('div');
      spacer.style.cssText = 'flex: none; height: 5000px';
      document.body.appendChild(spacer);
      window.scrollTo(0, 0);
      return document.scrollingElement.scrollHeight > window.innerHeight + 1000;
    });
    const problems = scrollable ? [] : ['the page could not be made taller than the window, so a scroll would not show'];
    for (const { key, modifier, prevented } of kKeyDefaults) {
      const label = modifier ? `${modifier}+${key}` : key;
      await page.evaluate(() => (window.__vlma1KeyEvents.length = 0));
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      if (modifier) await page.keyboard.up(modifier);
      // Two frames and a little more for a scroll the key may have started.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      await sleep(300);
      const seen = await page.evaluate(() => ({
        events: window.__vlma1KeyEvents.filter((e) => e.type === 'keydown').map((e) => ({ code: e.code, defaultPrevented: e.defaultPrevented })),
        scrollY: window.scrollY,
      }));
      const event = seen.events.find((e) => e.code === key);
      if (!event) problems.push(`${label}: no keydown event reached the window`);
      else if (event.defaultPrevented !== prevented) problems.push(`${label}: keydown defaultPrevented is ${event.defaultPrevented}, ${prevented} expected`);
      if (prevented && seen.scrollY !== 0) problems.push(`${label}: the page scrolled to ${seen.scrollY}`);
      await page.evaluate(() => window.scrollTo(0, 0));
    }
    return problems.length ? [...problems, ...log] : [];
  } finally {
    await close();
  }
}

// ---------------------------------------------------------------------------
// A data file that does not load ends the program as a missing file does
// natively: run-time error 2, its report on the DOS screen.

async function missingDataFile({ browser, server, options }) {
  const missing = 'VLMA1ANS.DAT';
  const keys = 'snap:menu up up enter snap:never enter';
  const native = await runNative({ binary: options.native, issue: options.issue, keys, without: [missing] });
  const report = native.stdout.trim();
  if (native.exitCode !== 2 || !report.startsWith('Runtime error 2 at ')) {
    return [`the native run without ${missing} exited ${native.exitCode} printing ${JSON.stringify(native.stdout)}; the case expects run-time error 2`];
  }
  let asked = 0;
  const page = await runPage(browser, server, {
    keys,
    prepare: async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith(`/issue/${missing}`)) {
          ++asked;
          request.respond({ status: 404, contentType: 'text/plain', body: 'not found\n' });
        } else {
          request.continue();
        }
      });
    },
  });
  try {
    const problems = [];
    if (asked === 0) problems.push(`the page never requested issue/${missing}`);
    if (page.exitCode !== 2) problems.push(`exit code: native 2, page ${page.exitCode}`);
    if (!page.title.endsWith(` - ended ${page.exitCode}`)) problems.push(`document.title ${JSON.stringify(page.title)} does not end with " - ended ${page.exitCode}"`);
    const names = (snaps) => [...snaps.keys()].sort().join(' ');
    if (names(page.snapshots) !== names(native.snapshots)) problems.push(`snapshots: native ${names(native.snapshots)}, page ${names(page.snapshots)}`);
    if (page.snapshots.has('menu')) problems.push(...compareSnapshot('menu', native.snapshots.get('menu'), page.snapshots.get('menu')));
    const exit = page.snapshots.get('exit');
    if (exit?.mode === 'text' && exit.data?.length === 4000) {
      const text = screenText(exit.data);
      if (!text.replaceAll('\n', '').includes(report)) {
        problems.push(`the exit screen does not show ${JSON.stringify(report)}; its rows:`);
        problems.push(...text.split('\n').filter((row) => row.trim()).map((row) => `    |${row}|`));
      }
    } else if (exit) {
      problems.push(`the exit snapshot is not an 80x25 text screen (mode ${JSON.stringify(exit.mode)})`);
    }
    return problems.length ? [...problems, ...page.log] : [];
  } finally {
    await page.close();
  }
}

// ---------------------------------------------------------------------------
// "Read again" starts the program afresh on the same page.

async function readAgain({ browser, server, options }) {
  const keys = 'snap:menu esc snap:closing enter';
  const native = await runNative({ binary: options.native, issue: options.issue, keys });
  const first = await runPage(browser, server, { keys });
  const { page } = first;
  try {
    const problems = compareRuns(native, first).map((problem) => `first run: ${problem}`);
    const visible = await page.$eval('#read-again', (button) => {
      const style = getComputedStyle(button);
      const box = button.getBoundingClientRect();
      return style.display !== 'none' && style.visibility !== 'hidden' && box.width > 0 && box.height > 0;
    }).catch((error) => `missing (${error.message.split('\n')[0]})`);
    if (visible !== true) return [...problems, `#read-again is not visible after the program ended: ${visible}`, ...first.log];

    // Every value exitCode takes from now on, whether the page sets it on
    // window.vlma1 or replaces window.vlma1; and a snapshot of our own that
    // a fresh run must not keep.
    await page.evaluate(watchExitCodes);
    await page.evaluate(() => {
      window.vlma1.snapshots.__before_read_again = {};
    });
    await page.click('#read-again');
    try {
      await page.waitForFunction(
        () => {
          const snaps = window.vlma1?.snapshots ?? {};
          return !('__before_read_again' in snaps) && 'exit' in snaps && typeof window.vlma1.exitCode === 'number';
        },
        { timeout: 120_000, polling: 50 },
      );
    } catch {
      const state = await page.evaluate(() => ({
        exitCode: window.vlma1?.exitCode,
        snapshots: Object.keys(window.vlma1?.snapshots ?? {}),
        watch: window.__vlma1ExitCodes,
      }));
      return [...problems, `after #read-again no second run ended with fresh snapshots within 120 s: ${JSON.stringify(state)}`, ...first.log];
    }
    const watch = await page.evaluate(() => window.__vlma1ExitCodes);
    watch.values = watch.values.map((entry) => entry.value);
    const reset = watch.values.indexOf(null);
    if (reset < 0 || !watch.values.slice(reset + 1).some((v) => typeof v === 'number')) {
      const notes = watch.notes.length ? ` (${watch.notes.join('; ')})` : '';
      problems.push(`exitCode after #read-again took the values ${JSON.stringify(watch.values)}; null while running, then the exit code, expected${notes}`);
    }
    const second = { exitCode: await waitForEnd(page, 1000), title: await page.title(), snapshots: await pageSnapshots(page), log: first.log };
    problems.push(...compareRuns(native, second).map((problem) => `second run: ${problem}`));
    for (const [name, snap] of first.snapshots) {
      if (second.snapshots.has(name)) problems.push(...compareSnapshot(name, snap, second.snapshots.get(name)).map((p) => `second run against the first: ${p}`));
    }
    return problems.length ? [...problems, ...first.log] : [];
  } finally {
    await first.close();
  }
}

// ---------------------------------------------------------------------------

const kCases = [
  ...kSnapshotScripts.map((script) => ({ name: `same snapshots as natively: ${script.name}`, run: (context) => sameSnapshotsAsNative(context, script) })),
  { name: 'audio: a sound device chosen in real time hands frames to the audio output', run: aDevicePlays },
  { name: 'audio: Silent hands none while the opening piece plays', run: silentStaysSilent },
  { name: 'keys: the magazine keys do not act on the page, browser shortcuts are left alone', run: keyDefaults },
  { name: 'a data file that fails to load: run-time error 2 on the DOS screen', run: missingDataFile },
  { name: 'Read again runs the program afresh with the same snapshots', run: readAgain },
];

async function main() {
  const options = parseCommandLine(process.argv.slice(2), kUsage);
  const cases = kCases.filter((c) => options.only.length === 0 || options.only.some((text) => c.name.includes(text)));
  await waitForFile(join(options.web, 'index.html'), 'the page');
  await waitForFile(options.native, 'the native reader');
  await waitForFile(join(options.issue, 'VLMA1ANS.DAT'), 'the issue');
  const server = await startServer(options.web);
  const browser = await launchBrowser();
  let passed = 0;
  let failed = 0;
  try {
    for (const c of cases) {
      const started = Date.now();
      // A case answers its problems, or {problems, detail} to say what it compared.
      let problems;
      let detail = '';
      try {
        const result = await c.run({ browser, server, options });
        problems = Array.isArray(result) ? result : result.problems;
        if (!Array.isArray(result)) detail = `${result.detail}, `;
      } catch (error) {
        problems = [error.message, ...(error.log ?? [])];
      }
      const seconds = `${detail}${((Date.now() - started) / 1000).toFixed(1)} s`;
      if (problems.length === 0) {
        ++passed;
        console.log(`ok   ${c.name} (${seconds})`);
      } else {
        ++failed;
        console.log(`FAIL ${c.name} (${seconds})`);
        const shown = problems.slice(0, 24);
        for (const problem of shown) console.log(`     ${problem}`);
        if (problems.length > shown.length) console.log(`     ... and ${problems.length - shown.length} more`);
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

await main();
