// How long after the game writes a value a killed browser still loses it:
//   node losswindow.mjs SITE_DIR
// For each delay, a fresh profile: the game writes a key, the browser is killed (SIGKILL) that
// many ms later, a new browser on the same profile reads the store back.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const site = process.argv[2];
const require = createRequire(path.join(process.env.KB_WEB_NODE || path.join(site, 'node'), 'x.js'));
const puppeteer = require('puppeteer-core');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site], { stdio: ['ignore', 'pipe', 'pipe'] });
const port = await new Promise((resolve) => {
  const seen = (d) => { const m = /port (\d+)/.exec(d.toString()); if (m) resolve(Number(m[1])); };
  server.stdout.on('data', seen);
  server.stderr.on('data', seen);
});
const launch = (dir) => puppeteer.launch({ executablePath: process.env.KB_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: dir, args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
async function open(browser) {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${port}/?nocache&windowed&console`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  return page;
}
const rounds = Number(process.env.KB_ROUNDS || 2);
const delays = [0, 2, 5, 10, 20, 40, 80];
const kept = Object.fromEntries(delays.map((d) => [d, 0]));
for (let r = 0; r < rounds; r++)
  for (const delay of delays) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kb-web-loss-'));
    let browser = await launch(dir);
    let page = await open(browser);
    await page.evaluate(() => Module.ccall('kb_console', 'string', ['string'], ['{"cmd":"store_put","key":"lossTest","int":1}']));
    if (delay) await sleep(delay);
    browser.process().kill('SIGKILL');
    await sleep(300);
    browser = await launch(dir);
    page = await open(browser);
    const store = await page.evaluate(() => Module.ccall('kb_console', 'string', ['string'], ['{"cmd":"store"}']));
    if (store.includes('lossTest')) kept[delay]++;
    await browser.close();
    try { fs.rmSync(dir, { recursive: true, force: true }); } catch {}
  }
server.kill();
for (const d of delays) console.log(`killed ${d} ms after the write: kept ${kept[d]} of ${rounds}`);
