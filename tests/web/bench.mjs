// Figures of the game's page in headless Chromium (SwiftShader's WebGL), printed, never judged:
//   - navigation to the first presented frame: a fresh profile each time (the loading screen,
//     the files fetched from the local server), and a reload of the same tab (the browser's cache);
//   - frame time on the board: each frame of the game's main loop timed from its start to the end
//     of a one-pixel readPixels, which waits for the drawing, so that the GPU's work counts; on
//     the board that PROFILE keeps (the play test's endless game) with every empty cell filled as
//     the desktop's board benchmark fills it (pip_fill_board), beside the raw WebGL page drawing
//     the same 738 quads as that benchmark's proxy, rounds alternating between the two tabs.
//
//   node tests/web/bench.mjs URL [PROFILE]
import { openBrowser, gameState, waitForState, sleep } from './browser.mjs';

const [url, profile] = process.argv.slice(2);
if (!url) {
  console.error('usage: node bench.mjs URL [PROFILE]');
  process.exit(2);
}
const width = 540, height = 960;
const rounds = 5, framesPerRound = 60;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => ms.toFixed(1).padStart(8);
const problems = [];

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.pipFirstFrameMs !== undefined, null, { timeout: 60000 });
  return page.evaluate(() => Module.pipFirstFrameMs);
}

// Navigation to the first frame.
const cold = [], warm = [];
for (let run = 0; run < 3; ++run) {
  const browser = await openBrowser({ width, height });
  await browser.page.goto(`${url}?seed=7`);
  cold.push(await firstFrame(browser.page));
  await browser.page.reload();
  warm.push(await firstFrame(browser.page));
  problems.push(...browser.problems);
  await browser.close();
}

// Frame times.
const browser = await openBrowser({ width, height, profile });
const game = browser.page;
await game.goto(`${url}?seed=7&board=1`);
const board = await waitForState(game, 'the board', (s) => s.scene === 'board', 60);
await sleep(game, 3000);
const filled = await game.evaluate(() => Module._pip_fill_board());
await sleep(game, 1000);
await game.evaluate(() => {
  const gl = Module.canvas.getContext('webgl');
  const pixel = new Uint8Array(4);
  window.pipFrameTimes = [];
  window.pipMeasuring = false;
  let start = 0;
  Module.preMainLoop = () => { start = performance.now(); };
  Module.postMainLoop = () => {
    if (!window.pipMeasuring) return;
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    window.pipFrameTimes.push(performance.now() - start);
  };
});
const raw = await browser.context.newPage();
await raw.goto(`${url}raw-quads.html?size=${width}x${height}`);
await raw.waitForFunction(() => window.rawQuads !== undefined);
raw.on('console', (m) => { if (m.type() === 'error') problems.push(`raw page: ${m.text()}`); });

const gameTimes = [], rawTimes = [];
for (let round = 0; round < rounds; ++round) {
  await game.bringToFront();
  await game.evaluate(() => { window.pipFrameTimes = []; window.pipMeasuring = true; });
  await game.waitForFunction((n) => window.pipFrameTimes.length >= n, framesPerRound, { timeout: 60000 });
  gameTimes.push(...await game.evaluate(() => { window.pipMeasuring = false; return window.pipFrameTimes; }));
  await raw.bringToFront();
  rawTimes.push(...await raw.evaluate((n) => window.rawQuads.measure(n), framesPerRound));
}
problems.push(...browser.problems);
const dice = (await gameState(game)).cells.filter((c) => c.level > 0).length;
await browser.close();

console.log(`page in headless Chromium (SwiftShader WebGL), ${width} x ${height}`);
console.log(`navigation to first presented frame, fresh profile    ${fmt(median(cold))} ms  (runs: ${cold.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`navigation to first presented frame, reload           ${fmt(median(warm))} ms  (runs: ${warm.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`board frame (${board.tutorial ? 'tutorial' : 'endless'} board, ${dice} dice, ${filled} of them added), median ${fmt(median(gameTimes))} ms  (${gameTimes.length} frames)`);
console.log(`raw WebGL, the same 738 quads in one draw, median        ${fmt(median(rawTimes))} ms  (${rawTimes.length} frames)`);
console.log(`ratio board / raw                                     ${(median(gameTimes) / median(rawTimes)).toFixed(2).padStart(8)}`);
if (problems.length) {
  console.error(`the pages reported problems:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
