// The browser build's budgets, measured here against the native build in one run:
//   node bench.mjs SITE_DIR NATIVE_KICKBOUT
// prints the download size (gzip -9 of wasm + js + data), start to the first drawn frame (median
// of five fresh loads, with where the time goes), a simulation frame of Match1 through the console
// (browser and native, ms) and a 1280x720 rendered frame of Match1 on the software renderers
// (SwiftShader in Chromium, llvmpipe natively).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const [site, native] = process.argv.slice(2, 4);
const require = createRequire(path.join(process.env.KB_WEB_NODE || path.join(site, 'node'), 'x.js'));
const puppeteer = require('puppeteer-core');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
const size = { wasm: gz('kickbout.wasm'), js: gz('kickbout.js'), data: gz('kickbout.data') };
size.total = size.wasm + size.js + size.data;

const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site], { stdio: ['ignore', 'pipe', 'pipe'] });
const port = await new Promise((resolve) => {
  const seen = (d) => { const m = /port (\d+)/.exec(d.toString()); if (m) resolve(Number(m[1])); };
  server.stdout.on('data', seen);
  server.stderr.on('data', seen);
});
const base = `http://127.0.0.1:${port}/?nocache&windowed`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kb-web-bench-'));
const browser = await puppeteer.launch({ executablePath: process.env.KB_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: profile, args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
async function page(query) {
  const p = await browser.newPage();
  await p.setViewport({ width: 1280, height: 720 });
  await p.goto(base + query, { waitUntil: 'load' });
  await p.waitForFunction((q) => window.Module && (q ? Module.calledRun : Module.kbFirstFrameAt), { timeout: 60000 }, query);
  return p;
}

const starts = [];
for (let i = 0; i < 5; i++) {
  const p = await page('');
  starts.push(await p.evaluate(() => ({ first: Module.kbFirstFrameAt, ...Module.kbStartup })));
  await p.close();
}
const start = starts.find((s) => s.first === median(starts.map((x) => x.first)));

// A minute of warm-up first, so the browser's optimising compiler has taken over the hot code.
const steps = ['{"cmd":"load","scene":"Match1"}', '{"cmd":"step","frames":3600}', '{"cmd":"step","frames":600}'];
const con = await page('&console');
const webSim = await con.evaluate((lines) => {
  const t = [];
  for (const l of lines) {
    const t0 = performance.now();
    Module.ccall('kb_console', 'string', ['string'], [l]);
    t.push(performance.now() - t0);
  }
  return t[2] / 600;
}, steps);
await con.close();
// Natively: the same console lines, the last one timed from its line going in to its answer.
const nativeSim = await new Promise((resolve) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kb-web-bench-native-'));
  const p = spawn(native, ['automate', '--data-dir', dir]);
  let answers = 0, t0 = 0, buf = '';
  p.stdout.on('data', (d) => {
    buf += d.toString();
    while (buf.includes('\n')) {
      buf = buf.slice(buf.indexOf('\n') + 1);
      answers++;
      if (answers === 2) { t0 = performance.now(); p.stdin.write(steps[2] + '\n'); }
      if (answers === 3) { resolve((performance.now() - t0) / 600); p.stdin.end(); }
    }
  });
  p.stdin.write(steps[0] + '\n' + steps[1] + '\n');
});

const bench = await page('&bench');
const webFrame = await bench.evaluate(() => Module.ccall('kb_bench_frames', 'number', ['string', 'number'], ['Match1', 120]));
await bench.close();
const out = execFileSync(native, ['--scene', 'Match1', '--at', '1', '--bench-frames', '120', '--width', '1280', '--height', '720'],
  { env: { ...process.env, DISPLAY: '', LP_NUM_THREADS: '2' } }).toString();
const nativeFrame = Number(/mean ([0-9.]+)/.exec(out)[1]);

await browser.close();
server.kill();
try { fs.rmSync(profile, { recursive: true, force: true }); } catch {}
const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
console.log(`download (gzip -9): wasm ${kib(size.wasm)} + js ${kib(size.js)} + data ${kib(size.data)} = ${(size.total / 1048576).toFixed(2)} MB`);
console.log(`start to first drawn frame: median ${start.first.toFixed(0)} ms of ${starts.map((s) => s.first.toFixed(0)).join(', ')}` +
  ` (main at ${start.mainAt.toFixed(0)} ms; settings and store ${start.storeMs.toFixed(0)} ms; opening the game ${start.openMs.toFixed(0)} ms)`);
console.log(`simulation frame of Match1: browser ${webSim.toFixed(3)} ms, native ${nativeSim.toFixed(3)} ms, ratio ${(webSim / nativeSim).toFixed(2)}`);
console.log(`1280x720 rendered frame of Match1: browser ${webFrame.toFixed(2)} ms, native ${nativeFrame.toFixed(2)} ms, ratio ${(webFrame / nativeFrame).toFixed(2)}`);
