import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  BINARY,
  setModelAddress,
  startFakeModel,
  textAnswer,
  toolCallAnswer,
} from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  editResumeJson,
  feedRows,
  openSampleResume,
  withItemsRepeated,
} from './harness/resumePage.mjs';

const FACT_ROW = '事实核对：1 处内容在档案中找不到';

// The sample's first job, tailored: an invented figure, one verb changed. The second job is
// dropped and the interests are hidden.
const TAILORED_JOB = {
  company: '示例研究院',
  title: '研究助理',
  start: '2024.07',
  end: '2025.03',
  location: '城市',
  note: '参与示例课题的资料调研、实验记录与阶段性汇报。',
  highlights: ['整理文献与实验日志 200 余篇，形成可复用纪要', '主导撰写阶段性进展说明'],
};

const patch = (value) => ['apply_resume_patch', { patch: value }];

/** The texts of the preview pages' elements that match `selector`. */
function marked(page, selector) {
  return page.$$eval(`#resume-print-root > .rv-page ${selector}`, (nodes) =>
    nodes.map((node) => node.textContent),
  );
}

/** Presses the review switch whose caption begins with `name`, and waits until it is on. */
async function switchOn(page, name) {
  const pressed = (wanted) =>
    page.waitForFunction(
      (caption, state) =>
        [...document.querySelectorAll('.review-bar button')].some(
          (toggle) =>
            toggle.textContent.startsWith(caption) && toggle.getAttribute('aria-pressed') === state,
        ),
      {},
      name,
      wanted,
    );
  await pressed('false');
  await page.$$eval(
    '.review-bar button',
    (toggles, caption) => toggles.find((toggle) => toggle.textContent.startsWith(caption)).click(),
    name,
  );
  await pressed('true');
}

/** Saves `<name>-light.png`, turns the page dark and saves `<name>-dark.png`. */
async function screenshotInBothSchemes(app, name) {
  await app.saveScreenshot(`${name}-light`);
  await app.page.click('nav button[aria-label="切换日夜间"]');
  await app.page.waitForSelector('html[data-theme="dark"]');
  await app.saveScreenshot(`${name}-dark`);
}

/**
 * Starts the program on the sample resume with a model that gives `answers`, sends `request`
 * and opens the fact check row `factRow` that the run ends with.
 */
async function runOnSample(context, answers, request, factRow) {
  const model = await startFakeModel(answers);
  context.after(() => model.stop());
  const app = await launchApp({ binary: BINARY });
  const { page } = app;
  await setModelAddress(page, model.baseUrl);
  await openSampleResume(page);
  assert.equal(await page.$('#resume-print-root mark, #resume-print-root ins'), null);

  await page.type('input[placeholder="输入需求…"]', request);
  await page.click(button('发送'));
  await assertEventually(async () => (await feedRows(page)).at(-1), `· ${factRow} ▸`, {
    timeout: 20_000,
  });
  await page.click(button(`· ${factRow} ▸`));
  return app;
}

test(
  'a run that invents a figure ends with the fact check, marked on the preview, and its changes can be shown',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const app = await runOnSample(
      context,
      [
        toolCallAnswer([
          patch({ op: 'set_section_items', sectionId: 'exp-sample', items: [TAILORED_JOB] }),
          patch({ op: 'toggle_section', sectionId: 'interest-sample', visible: false }),
        ]),
        textAnswer('已按岗位调整。'),
      ],
      '突出研究经历',
      FACT_ROW,
    );
    const { page } = app;
    const claim = await page.$eval('.agent-fact-list li', (item) => item.innerText);
    assert.match(claim, /数字\s*200\s*工作经历 · 第 1 条 · 第 1 点/);

    // Off by default; on, the invented figure is marked where it stands.
    assert.deepEqual(await marked(page, 'mark.rv-claim'), []);
    await switchOn(page, '标出待核实内容');
    await assertEventually(() => marked(page, 'mark.rv-claim'), ['200']);

    // What the run changed: inserted and removed words in place, the rest listed.
    await switchOn(page, '显示改动');
    await assertEventually(() => marked(page, 'del.rv-removed'), ['协助']);
    assert.equal((await marked(page, 'ins.rv-inserted')).join(''), ' 200 余篇主导');
    assert.deepEqual(await marked(page, 'ins.rv-inserted mark.rv-claim'), ['200']);
    const summary = await page.$eval('.review-bar', (bar) => bar.innerText);
    assert.match(summary, /隐藏板块\s*兴趣爱好/);
    assert.match(summary, /删除\s*示例设计有限公司 · 实习设计师\s*工作经历/);
    assert.match(
      await page.$eval('.review-since', (select) => select.selectedOptions[0].textContent),
      /^上次 Agent 运行前/,
    );
    await page.$eval('#resume-print-root mark.rv-claim', (claim) =>
      claim.scrollIntoView({ block: 'center' }),
    );
    await screenshotInBothSchemes(app, 'review-marks');

    // The verdict lives in the core, the switches stay as the user left them: a reloaded page
    // still knows the claim and still marks it.
    await page.reload();
    await page.waitForSelector('.review-bar');
    assert.equal(await page.$eval('.review-count', (count) => count.textContent), '1');
    await page.waitForSelector('.review-bar button.active[aria-pressed="true"]');
    await assertEventually(() => marked(page, 'mark.rv-claim'), ['200']);
  },
);

test(
  'a run that names an employer and a job title in the summary has both marked where they stand',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const summary = '曾任某某科技公司数据分析经理，习惯把经历整理成可复用的事实档案。';
    const app = await runOnSample(
      context,
      [
        toolCallAnswer([
          patch({
            op: 'set_section_items',
            sectionId: 'sum-sample',
            items: [{ content: summary }],
          }),
        ]),
        textAnswer('已改写个人总结。'),
      ],
      '改写个人总结',
      '事实核对：2 处内容在档案中找不到',
    );
    const { page } = app;
    const claims = await page.$$eval('.agent-fact-list li', (items) =>
      items.map((item) => item.innerText),
    );
    assert.match(claims[0], /^单位\s*某某科技公司\s*个人总结 · 第 1 条/);
    assert.match(claims[1], /^职位\s*数据分析经理\s*个人总结 · 第 1 条/);

    await switchOn(page, '标出待核实内容');
    await assertEventually(() => marked(page, 'mark.rv-claim'), ['某某科技公司', '数据分析经理']);
    await page.$eval('#resume-print-root mark.rv-claim', (claim) =>
      claim.scrollIntoView({ block: 'center' }),
    );
    await screenshotInBothSchemes(app, 'review-prose-claims');
  },
);

const REWRITTEN_SUMMARY = '五年数据分析经验，擅长把零散业务数据整理成可复用的指标体系。';

/** The document with its summary rewritten and each first highlight rewritten too. */
function rewritten(document) {
  const sections = document.content.sections.map((section) => ({
    ...section,
    items: section.items.map((item) => {
      if (section.type === 'summary') return { ...item, content: REWRITTEN_SUMMARY };
      if (!Array.isArray(item.highlights) || item.highlights.length === 0) return item;
      const [, ...rest] = item.highlights;
      return { ...item, highlights: ['搭建团队周报看板，按周跟踪关键指标', ...rest] };
    }),
  }));
  return { ...document, content: { ...document.content, sections } };
}

/** Per page: its height, and how far its content reaches below its bottom edge, in pixels. */
function pageExtents(page) {
  return page.$$eval(PREVIEW_PAGES, (pages) =>
    pages.map((sheet) => {
      const box = sheet.getBoundingClientRect();
      const bottom = Math.max(
        ...[...sheet.querySelectorAll('*')].map((node) => node.getBoundingClientRect().bottom),
      );
      return { height: box.height, overflow: Math.max(0, Math.round(bottom - box.bottom)) };
    }),
  );
}

test(
  'a rewritten summary shows its old text struck above the new one, and the marks never push content out of a page',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await openSampleResume(page);
    let oldSummary = '';
    await editResumeJson(page, (document) => {
      const summary = document.content.sections.find((section) => section.type === 'summary');
      oldSummary = summary.items[0].content;
      const repeated = withItemsRepeated(document, 3);
      for (const section of repeated.content.sections)
        if (section.type === 'summary') section.items = summary.items;
      return repeated;
    });
    await page.waitForFunction(
      (selector) => document.querySelectorAll(selector).length > 1,
      {},
      PREVIEW_PAGES,
    );
    await editResumeJson(page, rewritten);
    await page.waitForFunction(
      (text) => document.querySelector('#resume-print-root')?.textContent.includes(text),
      {},
      REWRITTEN_SUMMARY,
    );
    const withoutMarks = await pageExtents(page);

    await switchOn(page, '显示改动');
    await assertEventually(
      () => marked(page, 'del.rv-rewritten').then((old) => old[0]),
      oldSummary,
    );
    const summary = await page.$eval(`${PREVIEW_PAGES} del.rv-rewritten`, (old) => {
      const next = old.nextElementSibling;
      const oldBox = old.getBoundingClientRect();
      return {
        struck: getComputedStyle(old).textDecorationLine,
        next: next?.tagName,
        newText: next?.textContent,
        above: oldBox.bottom <= next.getBoundingClientRect().top + 1,
      };
    });
    assert.deepEqual(summary, {
      struck: 'line-through',
      next: 'INS',
      newText: REWRITTEN_SUMMARY,
      above: true,
    });
    // Word marks are not interleaved into a rewritten text.
    assert.deepEqual(await marked(page, 'del.rv-removed:not(.rv-rewritten)'), []);

    // The pages keep the blocks they print with and grow to hold the old texts, which would
    // otherwise run past the bottom edge of a full page.
    const withMarks = await pageExtents(page);
    assert.equal(withMarks.length, withoutMarks.length);
    assert.ok(
      withMarks.some((sheet, index) => sheet.height > withoutMarks[index].height),
      'the old texts take room on some page',
    );
    assert.deepEqual(
      withMarks.map((sheet) => sheet.overflow),
      withMarks.map(() => 0),
      'no content below a page edge',
    );

    await page.$eval(`${PREVIEW_PAGES} del.rv-rewritten`, (old) =>
      old.scrollIntoView({ block: 'center' }),
    );
    await screenshotInBothSchemes(app, 'review-rewritten');
    await page.$eval(PREVIEW_PAGES, (sheet) => sheet.scrollIntoView({ block: 'end' }));
    await app.saveScreenshot('review-rewritten-page-end-dark');
  },
);
