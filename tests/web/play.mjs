// The game's page played end to end in a real headless Chromium, as a first-time player would:
// the loading screen, the tutorial's four steps dragged on the canvas with the mouse, the home
// screen, the store's rewarded video (the host simulator's), the endless board, dice placed until
// a merge happens, then a reload that must find the same board, and Escape back home, where the
// screen comes to rest at a slower pace than the board's. The game's state is read through the page's exported function; a screenshot of
// every step goes to the output folder. Any console error, page error or WebGL error fails it.
//
//   node tests/web/play.mjs URL OUTPUT_FOLDER PROFILE
//
// PROFILE is an empty folder for the browser's profile; it keeps the game's files for the benchmark.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openBrowser, gameState, waitForState, sleep } from './browser.mjs';

const [url, out, profile] = process.argv.slice(2);
if (!url || !out || !profile) {
  console.error('usage: node play.mjs URL OUTPUT_FOLDER PROFILE');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const width = 540, height = 960;
const browser = await openBrowser({ width, height, log: join(out, 'console.log'), profile });
const { page, problems } = browser;
const steps = [];
let shot = 0;

async function screenshot(name) {
  const file = join(out, `${String(++shot).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  steps.push(file);
  console.log(`  screenshot ${file}`);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// A point of the frame (pixels from the top left) in the page's CSS pixels.
async function onPage(point) {
  const state = await gameState(page);
  const rect = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + point.x * rect.width / state.frame.width, y: rect.top + point.y * rect.height / state.frame.height };
}

// Presses on `from`, waits for the pick-up, moves towards `to` in small steps (what the finger
// drags runs a little ahead of it: 1.01 times its way), corrects the finger so that the dragged
// die or grenade sits on `to`, and lets go.
async function drag(from, to) {
  const start = await onPage(from);
  const target = await onPage(to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await sleep(page, 350);
  const moves = 10;
  let finger = { ...start };
  for (let i = 1; i <= moves; ++i) {
    const share = i / moves / 1.01;
    finger = { x: start.x + (target.x - start.x) * share, y: start.y + (target.y - start.y) * share };
    await page.mouse.move(finger.x, finger.y);
    await sleep(page, 30);
  }
  {
    for (let round = 0; round < 3; ++round) {
      const state = await gameState(page);
      if (!state.held) break;
      const held = await onPage(state.held);
      const dx = target.x - held.x, dy = target.y - held.y;
      if (Math.hypot(dx, dy) < 3) break;
      finger = { x: finger.x + dx / 1.01, y: finger.y + dy / 1.01 };
      await page.mouse.move(finger.x, finger.y);
      await sleep(page, 60);
    }
  }
  await page.mouse.up();
}

// A press of a finger's length (the mouse) or a tap of the touch screen.
async function tap(point, { byTouch = false } = {}) {
  const at = await onPage(point);
  if (byTouch) {
    await page.touchscreen.tap(at.x, at.y);
    return;
  }
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(page, 120);
  await page.mouse.up();
}

function button(state, tag) {
  return state.buttons.find((b) => b.tag === tag);
}

const dice = (state) => state.cells.filter((c) => c.level > 0).length;
const layout = (state) => state.cells.map((c) => `${c.type}:${c.level}`).join(' ');
// Frames the game drew a second over `ms` of the wall clock.
async function frameRate(ms) {
  const before = await gameState(page), start = Date.now();
  await sleep(page, ms);
  const after = await gameState(page);
  return (after.frames - before.frames) / ((Date.now() - start) / 1000);
}

try {
  console.log(`Loading ${url}`);
  await page.goto(`${url}?seed=7`);
  await waitForState(page, 'the loading screen', (s) => s.scene === 'loading', 60);
  await sleep(page, 300);
  await screenshot('loading');

  // The tutorial: the scripted first board.
  let state = await waitForState(page, 'the tutorial board', (s) => s.scene === 'board' && s.tutorial && s.tutorialStep === 1, 60);
  await sleep(page, 1500);
  await screenshot('tutorial-step-1');
  state = await gameState(page);
  await drag(state.tray[0].at, state.cells[state.tutorialTarget].at);
  state = await waitForState(page, 'tutorial step 2', (s) => s.tutorialStep === 2, 10);
  await sleep(page, 1200);
  await screenshot('tutorial-step-2');
  await drag(state.tray[1].at, state.cells[state.tutorialTarget].at);
  state = await waitForState(page, 'tutorial step 3', (s) => s.tutorialStep === 3, 10);
  await sleep(page, 1200);
  await screenshot('tutorial-step-3');
  // Into the trash.
  await drag(state.tray[0].at, state.trash);
  state = await waitForState(page, 'tutorial step 4', (s) => s.tutorialStep === 4, 10);
  await sleep(page, 1200);
  await screenshot('tutorial-step-4');
  // The grenade onto a die of the board.
  state = await waitForState(page, 'the grenade', (s) => s.grenade !== null, 10);
  const struck = state.cells.findIndex((c, i) => i === 14 && c.level > 0) >= 0 ? 14 : state.cells.findIndex((c) => c.level > 0);
  await drag(state.grenade, state.cells[struck].at);
  state = await waitForState(page, 'the tutorial\'s end panel', (s) => s.resultPanel, 15);
  check(state.cells[struck].level === 0, `the grenade left a die on cell ${struck}`);
  await waitForState(page, 'the "Play Game!" button', (s) => button(s, 36), 10);
  await sleep(page, 1000);
  await screenshot('tutorial-end');
  await tap(button(await gameState(page), 36).at);

  // The home screen, then the store's rewarded video, which the host simulator shows on the
  // canvas as on the desktop, and back.
  state = await waitForState(page, 'the home screen', (s) => s.scene === 'home' && button(s, 1), 20);
  await sleep(page, 2500);
  await screenshot('home');
  await tap(button(state, 2).at);
  await waitForState(page, 'the store\'s video row', (s) => s.buttons.some((b) => b.name === 'store5'), 10);
  // The dialog takes touches once it has come in.
  await sleep(page, 1500);
  state = await gameState(page);
  await screenshot('store');
  const coins = state.coins;
  // The row's "Watch Ad" end, where a player presses it.
  const row = state.buttons.find((b) => b.name === 'store5');
  await tap({ x: row.at.x + 0.3 * state.frame.width / 2, y: row.at.y });
  await waitForState(page, 'the rewarded video', (s) => s.host?.video, 10);
  await sleep(page, 1000);
  await screenshot('rewarded-video');
  state = await waitForState(page, 'the video\'s end and its coins', (s) => !s.host.video && s.coins > coins, 30);
  console.log(`  the video paid ${state.coins - coins} coins`);
  await sleep(page, 1500);
  state = await gameState(page);
  const close = state.buttons.find((b) => b.name === 'close');
  if (close) await tap(close.at);

  // Its play button is tapped with a touch, not the mouse.
  state = await waitForState(page, 'the play button', (s) => s.scene === 'home' && button(s, 1) &&
                                                         !s.buttons.some((b) => b.name === 'store5'), 10);
  await tap(button(state, 1).at, { byTouch: true });

  // The endless board: dice placed, each where it meets the most of its kind, until one merges.
  state = await waitForState(page, 'the endless board', (s) => s.scene === 'board' && !s.tutorial, 20);
  await sleep(page, 2000);
  await screenshot('endless-board');
  let merged = false;
  for (let move = 0; move < 24 && !merged; ++move) {
    state = await gameState(page);
    const die = state.tray[0] ?? state.tray[1];
    check(die, 'no die in the tray');
    const neighbours = (i) => [i - 6, i + 6, i % 6 ? i - 1 : -1, i % 6 !== 5 ? i + 1 : -1].filter((n) => n >= 0 && n < 36);
    let best = -1, bestCount = -1;
    state.cells.forEach((cell, i) => {
      if (cell.level) return;
      const count = neighbours(i).filter((n) => state.cells[n].level === die.level && state.cells[n].type === die.type).length;
      if (count > bestCount) { best = i; bestCount = count; }
    });
    check(best >= 0, 'the board is full');
    const before = dice(state), score = state.score;
    await drag(die.at, state.cells[best].at);
    await sleep(page, 1800);
    state = await gameState(page);
    check(state.scene === 'board', `left the board after move ${move + 1}`);
    // A placed die adds one; a merge takes at least two more away and scores.
    merged = dice(state) < before + 1 || state.score > score;
    console.log(`  move ${move + 1}: cell ${best}, ${before} -> ${dice(state)} dice, score ${state.score}${merged ? ', merged' : ''}`);
  }
  check(merged, 'no merge in 24 moves');
  await screenshot('after-merge');

  // The saved board survives a reload: the files reach IndexedDB first.
  state = await waitForState(page, 'the files written out', (s) => s.storageIdle, 20);
  const saved = layout(state);
  await page.reload();
  state = await waitForState(page, 'the home screen after the reload', (s) => s.scene === 'home' && button(s, 1), 60);
  await sleep(page, 2500);
  await screenshot('home-after-reload');
  await tap(button(await gameState(page), 1).at);
  state = await waitForState(page, 'the board after the reload', (s) => s.scene === 'board' && !s.tutorial, 20);
  await sleep(page, 2000);
  state = await gameState(page);
  await screenshot('board-after-reload');
  check(layout(state) === saved, `the board after the reload differs:\n  saved  ${saved}\n  loaded ${layout(state)}`);
  const boardRate = await frameRate(1500);

  // Escape is the back key: the board goes back to the home screen, as Back does on the phone.
  await page.keyboard.press('Escape');
  await waitForState(page, 'the home screen after Escape', (s) => s.scene === 'home', 15);
  await sleep(page, 1500);
  await screenshot('home-after-escape');
  // Untouched for more than 3 s, the home screen rests: drawn at half the board's pace.
  await sleep(page, 2500);
  const restingRate = await frameRate(2000);
  console.log(`  frames a second: the board ${boardRate.toFixed(1)}, the home screen at rest ${restingRate.toFixed(1)}`);
  check(restingRate < 0.75 * boardRate, `the home screen at rest draws ${restingRate.toFixed(1)} frames a second, the board ${boardRate.toFixed(1)}`);

  check(problems.length === 0, `the page reported problems:\n  ${problems.join('\n  ')}`);
  writeFileSync(join(out, 'steps.txt'), steps.join('\n') + '\n');
  console.log(`The page played through: ${steps.length} screenshots in ${out}`);
  await browser.close();
} catch (error) {
  try {
    await screenshot('failure');
  } catch {
    // The page is gone.
  }
  console.error(`FAILED: ${error.message}`);
  if (problems.length) console.error(`the page reported:\n  ${problems.join('\n  ')}`);
  await browser.close();
  process.exit(1);
}
