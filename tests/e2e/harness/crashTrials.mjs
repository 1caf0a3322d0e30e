/**
 * Crash trials: the real program is killed with SIGKILL at a random moment while it saves,
 * again and again on one profile, and after each kill the files are checked as a user would
 * find them at the next start.
 *
 * One trial: start the program (which also removes what an earlier kill left), check that no
 * temporary file survived that start, then save the sample archive under a new name for the
 * person as fast as the page allows (an edit and Ctrl+S, over and over) while the resume page's
 * resume is written by the core a moment after each change of its targets; a random 0–2.7 s
 * after the first save the page reports done, SIGKILL. Then every archive and resume file must
 * parse and be a version the program wrote (the archive: the one before the trial or one saved
 * during it), and the newest save the page reported done must not be lost. A trial in which no
 * save was reported done proves nothing and is a fault of its own.
 */
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { launchApp } from './app.mjs';
import { createFolders, removeFolders } from './profile.mjs';
import { waitForExit } from './processes.mjs';

const SAMPLE = '示例档案';
// A save the page never reports done within this time is a fault of the trial, not a pass.
const FIRST_SAVE_LIMIT_MS = 20_000;
const NAME_PATTERN = /^试验 (\d+)-(\d+)$/;
const button = (name) => `::-p-aria(${name}[role="button"])`;

function dataFolder(folders) {
  return join(folders.dataHome, 'com.kestrova.desktop');
}

function filesIn(folder) {
  return existsSync(folder) ? readdirSync(folder).map((name) => join(folder, name)) : [];
}

/** Temporary files of the atomic write (".{name}.{uuid}.tmp") in the program's folders. */
export function leftoverTemporaries(folders) {
  const data = dataFolder(folders);
  return [data, join(data, 'archives'), join(data, 'resumes')]
    .flatMap(filesIn)
    .filter((file) => /\/\.[^/]*\.[0-9a-f-]{36}\.tmp$/.test(file));
}

function parsed(file) {
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return undefined;
  }
}

// Sets a React-controlled field's value as typing does.
function setFieldInPage(selector, value) {
  const element = document.querySelector(selector);
  if (element === null) return false;
  const prototype = Object.getPrototypeOf(element);
  Object.getOwnPropertyDescriptor(prototype, 'value').set.call(element, value);
  element.dispatchEvent(new Event('input', { bubbles: true }));
  return true;
}

const NAME_FIELD = '::-p-aria(姓名[role="textbox"])';
const COMPANY_FIELD = 'xpath///label[span[normalize-space(.)="目标公司"]]//input';
const navLink = (text) => `xpath///nav//a[normalize-space(.)="${text}"]`;

/** Opens the sample through the resume page's "+", which also builds its resume. */
async function openSampleWithResume(page) {
  await page.click(navLink('简历'));
  await (await page.waitForSelector(button('打开档案'))).click();
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${SAMPLE})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await page.waitForSelector('[role="dialog"]', { hidden: true });
  await page.click(navLink('档案'));
  await page.waitForSelector(NAME_FIELD);
}

/**
 * Saves until the program dies: each round renames the person, waits for the "未保存" mark,
 * presses Ctrl+S and waits for the mark to go; every fifth round the resume's target company
 * changes on the resume page, which the core writes a moment later. Returns the highest round
 * whose save the page showed done (-1 for none).
 */
async function saveUntilKilled(page, trial, isAlive, onConfirmed) {
  let confirmed = -1;
  for (let round = 0; isAlive(); round += 1) {
    try {
      if (round % 5 === 4) {
        await page.click(navLink('简历'));
        await page.type(COMPANY_FIELD, `公司${round}`);
        await page.click(navLink('档案'));
      }
      const field = await page.waitForSelector(NAME_FIELD);
      await field.evaluate((element) => element.focus());
      await page.evaluate(setFieldInPage, 'input:focus', `试验 ${trial}-${round}`);
      await page.waitForSelector('.archive-unsaved');
      await page.keyboard.down('Control');
      await page.keyboard.press('s');
      await page.keyboard.up('Control');
      await page.waitForSelector('.archive-unsaved', { hidden: true });
      confirmed = round;
      onConfirmed();
    } catch {
      // The program died under our feet: that is the point.
      break;
    }
  }
  return confirmed;
}

/** Checks the files after a kill; returns the faults found, as texts. */
function checkFiles(folders, trial, before, confirmedRound) {
  const faults = { corrupted: [], lost: [] };
  const archive = join(dataFolder(folders), 'archives', `${SAMPLE}.resumex`);
  const text = existsSync(archive) ? readFileSync(archive, 'utf8') : null;
  const document = text === null ? undefined : parsed(archive);
  if (document === undefined || typeof document?.profile !== 'object') {
    faults.corrupted.push(`${archive}: does not parse`);
  } else if (text !== before) {
    const match = NAME_PATTERN.exec(document.profile.name ?? '');
    if (match === null || Number(match[1]) !== trial) {
      faults.corrupted.push(`${archive}: neither the old nor a saved version`);
    } else if (Number(match[2]) < confirmedRound) {
      faults.lost.push(`${archive}: round ${match[2]} on disk, ${confirmedRound} reported saved`);
    }
  } else if (confirmedRound >= 0) {
    faults.lost.push(`${archive}: unchanged though round ${confirmedRound} was reported saved`);
  }
  for (const file of filesIn(join(dataFolder(folders), 'resumes'))) {
    if (!file.endsWith('.json')) continue;
    const entry = parsed(file);
    if (entry === undefined || entry.schemaVersion !== 1 || typeof entry.document !== 'object') {
      faults.corrupted.push(`${file}: not a whole resume entry`);
    }
  }
  return faults;
}

/**
 * Runs `trials` trials on `display`; `log` receives one line per trial. Resolves to the
 * figures { trials, unconfirmed, corrupted, lost, leftovers, leftoversSeenAfterKill, faults }.
 */
export async function runCrashTrials({ trials, display, log = () => undefined }) {
  const folders = createFolders();
  const figures = {
    trials: 0,
    unconfirmed: 0,
    corrupted: 0,
    lost: 0,
    leftovers: 0,
    leftoversSeenAfterKill: 0,
  };
  const faults = [];
  try {
    for (let trial = 1; trial <= trials; trial += 1) {
      const app = await launchApp({ display, folders });
      // Whatever the last kill left behind is gone once the program has started.
      const left = leftoverTemporaries(folders);
      figures.leftovers += left.length;
      faults.push(...left.map((file) => `trial ${trial}: left after start: ${file}`));

      // The last resume comes back with its archive; without one, open the sample.
      await app.page.waitForSelector(NAME_FIELD, { timeout: 3000 }).catch(() => null);
      if ((await app.page.$(NAME_FIELD)) === null) await openSampleWithResume(app.page);
      const archive = join(dataFolder(folders), 'archives', `${SAMPLE}.resumex`);
      const before = existsSync(archive) ? readFileSync(archive, 'utf8') : null;

      let alive = true;
      let firstSaved = () => undefined;
      const saved = new Promise((resolve) => {
        firstSaved = resolve;
      });
      const delay = Math.floor(Math.random() * 2700);
      const killer = Promise.race([saved, sleep(FIRST_SAVE_LIMIT_MS)])
        .then(() => sleep(delay))
        .then(async () => {
          alive = false;
          app.child.kill('SIGKILL');
          await waitForExit(app.child, 10_000);
        });
      const confirmed = await saveUntilKilled(app.page, trial, () => alive, firstSaved);
      await killer;
      app.browser.disconnect();

      figures.leftoversSeenAfterKill += leftoverTemporaries(folders).length;
      const found = checkFiles(folders, trial, before, confirmed);
      if (confirmed < 0) {
        figures.unconfirmed += 1;
        faults.push(`trial ${trial}: no save reported done within ${FIRST_SAVE_LIMIT_MS / 1000} s`);
      }
      figures.trials += 1;
      figures.corrupted += found.corrupted.length;
      figures.lost += found.lost.length;
      faults.push(
        ...[...found.corrupted, ...found.lost].map((fault) => `trial ${trial}: ${fault}`),
      );
      log(
        `trial ${trial}: killed ${delay} ms after the first save, ${confirmed + 1} saves confirmed, ` +
          `${found.corrupted.length} corrupted, ${found.lost.length} lost`,
      );
    }
    // The start after the last kill cleans up too.
    const last = await launchApp({ display, folders });
    const left = leftoverTemporaries(folders);
    figures.leftovers += left.length;
    faults.push(...left.map((file) => `after the last trial: left after start: ${file}`));
    await last.close({ keepFolders: true });
  } finally {
    removeFolders(folders);
  }
  return { ...figures, faults };
}
