// The browser game played in Debian's Chromium, headless, through puppeteer-core (which downloads
// nothing): the page loads and draws, a tap opens the level select, held touches move the
// fighter, a store write survives a reload and a killed browser, the console answers as the
// native build's does. With --shots DIR it also keeps phone-sized pictures of the game.
//
//   node browser.mjs SITE_DIR NATIVE_KICKBOUT [--shots DIR]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const [site, native] = process.argv.slice(2, 4);
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
const require = createRequire(path.join(process.env.KB_WEB_NODE || path.join(site, 'node'), 'x.js'));
const puppeteer = require('puppeteer-core');
const here = path.dirname(new URL(import.meta.url).pathname);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- A local server for the page, on a free port.
const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
  { stdio: ['ignore', 'pipe', 'pipe'] });
const port = await new Promise((resolve, reject) => {
  const seen = (d) => {
    const m = /port (\d+)/.exec(d.toString());
    if (m) resolve(Number(m[1]));
  };
  server.stdout.on('data', seen);
  server.stderr.on('data', seen);
  server.on('exit', () => reject(new Error('the web server did not start')));
});
const base = `http://127.0.0.1:${port}/`;

const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'kb-web-'));
async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.KB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(profiles, profile),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
}

const phone = (w, h) => ({ width: w, height: h, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: w > h });
const landscape = phone(844, 390), portrait = phone(390, 844);

// A page of the game: opened, its runtime ready, its console errors kept.
async function open(browser, viewport, query = '') {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (/kickbout: /.test(m.text())) page.errors.push(m.text()); });
  await page.setViewport(viewport);
  await page.goto(base + '?nocache&windowed' + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && (Module.kbFirstFrameAt || (Module.kbConsoleOnly && Module.calledRun)),
    { timeout: 60000 });
  return page;
}
const live = (page, cmd) => page.evaluate((c) => JSON.parse(Module.ccall('kb_live', 'string', ['string'], [c])), JSON.stringify(cmd));
async function waitScene(page, scene, ms = 15000) {
  const until = Date.now() + ms;
  for (;;) {
    const s = (await live(page, { cmd: 'status' })).scene;
    if (s === scene) return;
    if (Date.now() > until) throw new Error(`scene ${s}, not ${scene}, after ${ms} ms`);
    await sleep(100);
  }
}
// The centre of a UI object in page (CSS) pixels, from its rectangle in the canvas's pixels.
async function centreOf(page, selector) {
  return page.evaluate((sel) => {
    const r = JSON.parse(Module.ccall('kb_ui_rect', 'string', ['string'], [sel]));
    if (!r.ok) throw new Error(r.error);
    const c = Module.canvas, box = c.getBoundingClientRect();
    const sx = box.width / c.width, sy = box.height / c.height;
    return { x: box.left + (r.x + r.w / 2) * sx, y: box.top + (r.y + r.h / 2) * sy };
  }, selector);
}
// The drawn picture's pixels, read back from a screenshot.
async function picture(page, file) {
  const png = await page.screenshot({ path: file, type: 'png' });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let sum = 0, sq = 0, n = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 16) {
      const y = 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
      sum += y; sq += y * y; n++;
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    }
    return { variance: sq / n - (sum / n) ** 2, colours: colours.size };
  }, Buffer.from(png).toString('base64'));
}

let failures = 0;
const results = {};
async function test(name, body) {
  const t0 = Date.now();
  try {
    await body();
    console.log(`ok - ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures++;
    console.log(`not ok - ${name}: ${e.stack || e}`);
  }
}
function check(cond, what) { if (!cond) throw new Error(what); }
const tmp = (f) => path.join(profiles, f);

let browser = await launch('main');

await test('the page loads, draws the splash and then the main menu', async () => {
  const page = await open(browser, landscape);
  results.firstFrameMs = await page.evaluate(() => Module.kbFirstFrameAt);
  const splash = await picture(page, tmp('splash.png'));
  check((await live(page, { cmd: 'status' })).scene === 'Splash', 'the first scene is not the splash');
  check(splash.variance > 50 && splash.colours > 4, `the splash looks blank: ${JSON.stringify(splash)}`);
  await waitScene(page, 'MainMenu');
  await sleep(300);
  const menu = await picture(page, tmp('menu.png'));
  check(menu.variance > 100 && menu.colours > 20, `the main menu looks blank: ${JSON.stringify(menu)}`);
  check(page.errors.length === 0, 'errors: ' + page.errors.join('; '));
  await page.close();
});

await test('a tap on "Career" opens the level select', async () => {
  const page = await open(browser, landscape);
  await waitScene(page, 'MainMenu');
  const at = await centreOf(page, 'text=Career');
  await page.touchscreen.tap(at.x, at.y);
  await waitScene(page, 'World1', 5000);
  await page.close();
});

// Raw touch points on one protocol session, so two fingers can be down at once: touchStart lists
// every finger down (the new ones press), touchEnd the fingers that lift.
async function touches(page, kind, points) {
  page.cdp = page.cdp || (await page.createCDPSession());
  await page.cdp.send('Input.dispatchTouchEvent', { type: kind, touchPoints: points });
}

await test('held touches on the hold controls move and guard the fighter in Match1 (two fingers at once)', async () => {
  const page = await open(browser, landscape);
  await live(page, { cmd: 'load', scene: 'Match1' });
  await waitScene(page, 'Match1');
  await sleep(1500);  // the bout starts
  const before = (await live(page, { cmd: 'get', target: 'Player', field: 'position' })).value;
  const walk = await centreOf(page, '#walkForwardController');
  const guard = await centreOf(page, '#Block');
  const flag = async (f) => (await live(page, { cmd: 'get', static: 'fighterController.' + f })).value;
  await touches(page, 'touchStart', [{ x: walk.x, y: walk.y, id: 1 }]);
  await sleep(200);
  // The flags as they stand once the game has had its frames to take the touches in (a slow
  // machine draws few frames a second): what `wanted` asks for, or what they were after 5 s.
  const flags = async (wanted) => {
    const until = Date.now() + 5000;
    for (;;) {
      const v = [await flag('forward'), await flag('Blocking')];
      if ((v[0] === wanted[0] && v[1] === wanted[1]) || Date.now() > until) return v;
      await sleep(100);
    }
  };
  await touches(page, 'touchStart', [{ x: walk.x, y: walk.y, id: 1 }, { x: guard.x, y: guard.y, id: 2 }]);
  const both = await flags([true, true]);
  await touches(page, 'touchEnd', [{ x: walk.x, y: walk.y, id: 1 }]);  // the guard finger stays
  const guardOnly = await flags([false, true]);
  await touches(page, 'touchEnd', [{ x: guard.x, y: guard.y, id: 2 }]);
  const none = await flags([false, false]);
  await touches(page, 'touchStart', [{ x: walk.x, y: walk.y, id: 3 }]);
  await sleep(1500);
  await touches(page, 'touchEnd', [{ x: walk.x, y: walk.y, id: 3 }]);
  await flags([false, false]);
  const after = (await live(page, { cmd: 'get', target: 'Player', field: 'position' })).value;
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  check(both[0] && both[1], `two fingers down: forward ${both[0]}, guard ${both[1]}`);
  check(!guardOnly[0] && guardOnly[1], `one finger lifted: forward ${guardOnly[0]}, guard ${guardOnly[1]}`);
  check(!none[0] && !none[1], `a flag is still raised after the fingers lifted: forward ${none[0]}, guard ${none[1]}`);
  check(moved > 0.3, `the fighter moved only ${moved.toFixed(2)} m`);
  results.walkedMetres = moved;
  await page.close();
});

// What changed between two screenshots of a page: how many pixels, and how many of those were, in
// the first, of each colour family asked for (a test of which channel dominates by how much).
async function changes(page, before, after, families) {
  return page.evaluate(async (a, b, fams) => {
    const decode = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const [p, q] = [await decode(a), await decode(b)];
    const out = { pixels: p.length / 4, changed: 0 };
    for (const f of Object.keys(fams)) out[f] = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) < 30) continue;
      out.changed++;
      for (const [f, [ch, by]] of Object.entries(fams)) {
        const others = [0, 1, 2].filter((k) => k !== ch).map((k) => p[i + k]);
        if (p[i + ch] > Math.max(...others) + by) out[f]++;
      }
    }
    return out;
  }, Buffer.from(before).toString('base64'), Buffer.from(after).toString('base64'), families);
}

await test('the skinned fighters draw in Match1: hiding their meshes takes their kit colours off the screen', async () => {
  const page = await open(browser, landscape);
  await live(page, { cmd: 'load', scene: 'Match1' });
  await waitScene(page, 'Match1');
  await sleep(1500);
  // Held still, so the only change between the pictures is the meshes going.
  await live(page, { cmd: 'set', static: 'Time.timeScale', value: 0 });
  await sleep(300);
  const shown = await page.screenshot({ path: tmp('fighters.png'), type: 'png' });
  for (const who of ['Player', 'Opponent'])
    for (const part of ['Body', 'Hair'])
      await live(page, { cmd: 'set', target: `${who}/${part}#SkinnedMesh`, field: 'visible', value: false });
  await sleep(300);
  const hidden = await page.screenshot({ path: tmp('no-fighters.png'), type: 'png' });
  // The player's shorts are blue, the first opponent's red.
  const d = await changes(page, shown, hidden, { blue: [2, 60], red: [0, 60] });
  results.fighterPixels = d;
  check(d.changed > d.pixels * 0.01, `hiding the fighters changed only ${d.changed} of ${d.pixels} pixels`);
  check(d.blue > 300 && d.red > 300, `the fighters' kit colours are missing: ${JSON.stringify(d)}`);
  check(page.errors.length === 0, 'errors: ' + page.errors.join('; '));
  await page.close();
});

await test('a landed blow vibrates the phone', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  await page.setViewport(landscape);
  await page.goto(base + '?nocache&windowed', { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.kbFirstFrameAt, { timeout: 60000 });
  await live(page, { cmd: 'load', scene: 'Match1' });
  for (const c of [{ cmd: 'step', seconds: 1.5 }, { cmd: 'press', target: '#walkForwardController' }, { cmd: 'step', seconds: 1.2 },
    { cmd: 'release', target: '#walkForwardController' }, { cmd: 'step', seconds: 0.3 }])
    await live(page, c);
  // (The opponent's own blows on the player buzz too.)
  const before = await page.evaluate(() => window.buzzes.length);
  const health = async () => (await live(page, { cmd: 'get', target: 'Opponent#enemyController', field: 'enemyHealth' })).value;
  const full = await health();
  // Jabs until one lands (the opponent moves in real time between the console's steps).
  for (let i = 0; i < 6 && (await health()) === full; i++) {
    await live(page, { cmd: 'click', target: 'binds=fighterController.Lpunch' });
    await live(page, { cmd: 'step', seconds: 0.5 });
  }
  check((await health()) < full, 'no jab landed');
  // The buzz goes out in one of the page's next frames, which a slow machine draws late.
  await page.waitForFunction((n) => window.buzzes.length > n, { timeout: 5000 }, before).catch(() => {});
  const buzzes = await page.evaluate(() => window.buzzes);
  check(buzzes.length > before && buzzes.every((ms) => ms >= 15 && ms <= 120), 'buzzes: ' + JSON.stringify(buzzes));
  await page.close();
});

await test('the game follows an orientation change at once', async () => {
  const page = await open(browser, portrait);
  await waitScene(page, 'MainMenu');
  const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const tall = await size();
  await page.setViewport(landscape);
  await sleep(100);
  const wide = await size();
  const at = await centreOf(page, 'text=Career');
  check(tall[1] > tall[0] && wide[0] > wide[1], `canvas ${tall} then ${wide}`);
  check(at.x < landscape.width && at.y < landscape.height, 'the menu is not laid out for the new screen');
  await page.touchscreen.tap(at.x, at.y);
  await waitScene(page, 'World1', 5000);
  await page.close();
});

await test('a store write survives a reload and a killed browser', async () => {
  let page = await open(browser, landscape);
  await live(page, { cmd: 'store_put', key: 'webTest', int: 41 });
  await page.waitForFunction(() => Module.kbStorage.flushedChanges === Module.kbStorage.changes && !Module.kbStorage.syncing);
  results.flushMs = await page.evaluate(() => Module.kbStorage.lastFlushMs);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.kbFirstFrameAt, { timeout: 60000 });
  const store = (await live(page, { cmd: 'store' })).store;
  check(JSON.stringify(store).includes('webTest'), 'the write is gone after a reload: ' + JSON.stringify(store));
  // Killed 300 ms after the write: well past the write-back.
  await live(page, { cmd: 'store_put', key: 'webKill', int: 42 });
  await sleep(300);
  browser.process().kill('SIGKILL');
  await sleep(500);
  browser = await launch('main');
  page = await open(browser, landscape);
  const kept = JSON.stringify((await live(page, { cmd: 'store' })).store);
  check(kept.includes('webKill'), 'the write is gone after the browser was killed: ' + kept);
  await page.close();
});

await test('the console answers as the native build does over a recorded session', async () => {
  const session = fs.readFileSync(path.join(here, 'session.jsonl'), 'utf8').split('\n').filter((l) => l.trim());
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kb-web-native-'));
  const nativeAnswers = execFileSync(native, ['automate', '--data-dir', dataDir], { input: session.join('\n') + '\n' })
    .toString().split('\n').filter((l) => l.trim());
  fs.rmSync(dataDir, { recursive: true, force: true });
  const page = await open(await launch('console'), landscape, '&console');
  const webAnswers = await page.evaluate((lines) => lines.map((l) => Module.ccall('kb_console', 'string', ['string'], [l])), session);
  check(nativeAnswers.length === session.length, `native gave ${nativeAnswers.length} answers to ${session.length} lines`);
  // Sounds that end in the same frame are listed in the order of their sources' addresses,
  // which differ between the two builds' allocators: compare each frame's events as a set.
  const canonical = (answer) => {
    const a = JSON.parse(answer);
    if (Array.isArray(a.events))
      a.events = a.events.map((e) => JSON.stringify(e)).sort((x, y) => JSON.parse(x).time - JSON.parse(y).time || (x < y ? -1 : x > y));
    return JSON.stringify(a);
  };
  const same = (x, y) => x === y || (() => { try { return canonical(x) === canonical(y); } catch { return false; } })();
  const differ = session.filter((l, i) => !same(nativeAnswers[i], webAnswers[i]));
  results.consoleLines = session.length;
  check(differ.length === 0, `${differ.length} answers differ, first: ${differ[0]}\n native: ${nativeAnswers[session.indexOf(differ[0])]}\n web:    ${webAnswers[session.indexOf(differ[0])]}`);
  await page.browser().close();
});

if (shots) {
  await test('phone-sized pictures of the game', async () => {
    for (const [name, vp] of [['portrait', portrait], ['landscape', landscape]]) {
      const page = await open(browser, vp);
      await waitScene(page, 'MainMenu');
      await sleep(400);
      await page.screenshot({ path: path.join(shots, `phone-${name}-menu.png`) });
      await live(page, { cmd: 'load', scene: 'Match1' });
      await sleep(2500);
      await page.screenshot({ path: path.join(shots, `phone-${name}-bout.png`) });
      await page.close();
    }
  });
}

await browser.close();
server.kill();
try { fs.rmSync(profiles, { recursive: true, force: true }); } catch { /* a killed browser's leftovers */ }
console.log('figures: ' + JSON.stringify(results));
process.exit(failures ? 1 : 0);
