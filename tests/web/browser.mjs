// What the page's test and benchmark share: Debian's Chromium started headless through
// playwright-core with a fresh profile, the page's console watched, and the game's state read
// through the page's exported function.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/// The Chromium to drive: PIP_CHROMIUM, else the one on PATH.
export function chromiumPath() {
  if (process.env.PIP_CHROMIUM) return process.env.PIP_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // Not this one.
    }
  }
  throw new Error('no chromium on PATH (tools/web-test.sh installs Debian\'s); PIP_CHROMIUM names another');
}

// No network beyond the page's server, nothing kept between runs, WebGL on SwiftShader.
const flags = [
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
];

/// A browser with a fresh profile, or with the folder `profile` (kept); `close()` ends it and
/// removes a fresh profile.
export async function openBrowser({ width, height, log, touch = true, profile: kept }) {
  const profile = kept ?? mkdtempSync(join(tmpdir(), 'pip-web-profile-'));
  const args = [...flags];
  // Chromium refuses to run as root with its sandbox; playwright-core passes --no-sandbox itself
  // unless asked for the sandbox, so this is said only for the record.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args,
    viewport: { width, height }, deviceScaleFactor: 1, hasTouch: touch,
  });
  const page = context.pages()[0] ?? await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    const text = message.text();
    if (log) appendFileSync(log, `[${message.type()}] ${text}\n`);
    // Chromium reports WebGL's errors as warnings ("WebGL: INVALID_OPERATION: ...",
    // "[.WebGL-0x...]GL_INVALID_ENUM: ...", "WebGL: CONTEXT_LOST_WEBGL").
    if (message.type() === 'error' || /WebGL: |\[\.WebGL-|GL_INVALID|CONTEXT_LOST/.test(text)) problems.push(`console ${message.type()}: ${text}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  return {
    context, page, problems,
    async close() {
      await context.close();
      if (!kept) rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// The game's state (see pip_state in web/main.cpp), or null before the game runs.
export async function gameState(page) {
  return page.evaluate(() => (window.Module && Module._pip_state && Module.calledRun ? Module.state() : null));
}

/// Waits until `test(state)` holds; fails with the last state after `seconds`.
export async function waitForState(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < end) {
    state = await gameState(page);
    if (state && test(state)) return state;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state)?.slice(0, 600)}`);
}

export const sleep = (page, ms) => page.waitForTimeout(ms);
