import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { makeTemporaryFolder, removeTemporaryFolder } from './cleanup.mjs';
import { collectTail, spawnTied, terminate } from './processes.mjs';
import { waitFor } from './wait.mjs';

const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

/** The program under test: KESTROVA_BIN or the build's bin/kestrova. */
export const BINARY = process.env.KESTROVA_BIN ?? join(REPOSITORY, 'build', 'bin', 'kestrova');

// The scripted model server is built beside the program: <build>/tests/support.
const FAKE_MODEL = join(dirname(BINARY), '..', 'tests', 'support', 'fake_chat_server');

/**
 * Starts the scripted chat-completions server on 127.0.0.1. `answers` are used one per
 * request, in order: `{ status, body, delayMs?, headers? }`, `{ close: true }`, or
 * `{ stream: chunk, bytes? }` (the chunk over and over, `bytes` in all or without end). Resolves to
 * `{ baseUrl, requests(), stop() }`; `requests()` gives each request received so far as
 * `{ method, path, headers, body }`.
 */
export async function startFakeModel(answers) {
  const folder = makeTemporaryFolder('model');
  const script = join(folder, 'script.json');
  const requestLog = join(folder, 'requests.jsonl');
  writeFileSync(script, JSON.stringify(answers));
  writeFileSync(requestLog, '');
  const child = spawnTied(FAKE_MODEL, [script, requestLog], { stdio: ['ignore', 'pipe', 'pipe'] });
  const output = collectTail(child.stdout);
  const port = await waitFor(() => /^(\d+)$/m.exec(output.text)?.[1], {
    message: 'the fake model to print its port',
  });
  return {
    baseUrl: `http://127.0.0.1:${port}`,
    requests: () =>
      readFileSync(requestLog, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line)),
    async stop() {
      await terminate(child, 5_000);
      removeTemporaryFolder(folder);
    },
  };
}

/** A model answer whose message is `message` (role assistant added). */
function answer(message, extra = {}) {
  return {
    status: 200,
    body: { choices: [{ index: 0, message: { role: 'assistant', ...message } }] },
    ...extra,
  };
}

/** A plain text answer. */
export function textAnswer(content, extra = {}) {
  return answer({ content }, extra);
}

/** An answer calling tools natively: `calls` are `[name, argumentsObject]` pairs. */
export function toolCallAnswer(calls, extra = {}) {
  return answer(
    {
      content: null,
      tool_calls: calls.map(([name, args], index) => ({
        id: `call_${index}_${name}`,
        type: 'function',
        function: { name, arguments: JSON.stringify(args) },
      })),
    },
    extra,
  );
}

/**
 * The "letter" script: the model writes `letter` through `set_cover_letter`, then says `reply`.
 * A letter of the archive's facts passes the fact guard; one with a figure or employer the
 * archive lacks is how a test sees the guard mark the letter.
 */
export function letterAnswers(letter, reply) {
  return [toolCallAnswer([['set_cover_letter', letter]]), textAnswer(reply)];
}

/**
 * `modelAnswer` (one of the answers above) as a thinking model sends it: `reasoning_content`
 * beside the message's content.
 */
export function withReasoning(reasoning, modelAnswer) {
  const [choice] = modelAnswer.body.choices;
  const message = { ...choice.message, reasoning_content: reasoning };
  return { ...modelAnswer, body: { ...modelAnswer.body, choices: [{ ...choice, message }] } };
}

/** Sets the model's base address in the help panel as a user would (no key: a local model). */
export async function setModelAddress(page, baseUrl) {
  await page.click('nav button[aria-label="帮助"]');
  const input = await page.waitForSelector(
    'xpath///*[@role="dialog"]//label[span[normalize-space(.)="API Base URL"]]//input',
  );
  await input.evaluate((element) => {
    element.focus();
    element.select();
  });
  await input.type(baseUrl);
  await page.click('[role="dialog"] button[aria-label="关闭"]');
  await page.waitForSelector('[role="dialog"]', { hidden: true });
}
