import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BINARY, setModelAddress, startFakeModel, textAnswer } from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  clickNavLink,
  feedRows,
  openSampleResume,
  typeJobDescription,
} from './harness/resumePage.mjs';

// Three must-haves: SQL, which the sample's archive does not hold until the test writes it in,
// and 数据分析 and 本科, which the sample's resume shows.
const JOB_DESCRIPTION = '岗位要求：\n1. 熟练使用 SQL 进行数据分析；\n2. 本科及以上学历。';
const DARK_SWITCH = 'nav button[aria-label="切换日夜间"]';

/** The panel's two figures, as shown. */
function figures(page) {
  return page
    .$$eval('.job-match .match-figure', (shown) => shown.map((figure) => figure.textContent))
    .catch(() => []);
}

function previewText(page) {
  return page.$$eval(PREVIEW_PAGES, (pages) => pages.map((sheet) => sheet.innerText).join('\n'));
}

/**
 * The sample's archive given a skill its resume does not show, as a user writes it on the
 * archive page: the first skill's list becomes "Python、SQL". The resume was built before.
 */
async function giveArchiveSkills(page) {
  await clickNavLink(page, '档案');
  const skills = await page.waitForSelector(
    'xpath///label[span[normalize-space(.)="技能列表"]]//input',
  );
  await skills.evaluate((field) => {
    field.focus();
    field.select();
  });
  await skills.type('Python、SQL');
  await clickNavLink(page, '简历');
  await page.waitForSelector(PREVIEW_PAGES);
}

/** The agent's request field stays within the window beside the panel. */
async function assertAgentInView(page) {
  const [bottom, height] = await page.$eval('.agent-input', (input) => [
    input.getBoundingClientRect().bottom,
    window.innerHeight,
  ]);
  assert.ok(bottom <= height, `the agent's input ends at ${bottom} px in a ${height} px window`);
}

test(
  '"加入简历" shows an archive-only skill in the resume, the cover figure goes up, and undo takes it back',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    await page.waitForSelector('::-p-text(粘贴岗位描述后显示匹配情况)');
    await app.saveScreenshot('job-match-empty');
    await giveArchiveSkills(page);

    await typeJobDescription(page, JOB_DESCRIPTION);
    await assertEventually(() => figures(page), ['简历覆盖 2/3 项要求', '档案覆盖 3/3']);
    assert.doesNotMatch(await previewText(page), /SQL/);
    await assertAgentInView(page);
    await app.saveScreenshot('job-match-light');

    await page.click(button('加入简历：SQL'));
    await assertEventually(() => figures(page), ['简历覆盖 3/3 项要求', '档案覆盖 3/3']);
    assert.match(await previewText(page), /SQL/);
    assert.equal(await page.$(button('加入简历：SQL')), null, 'SQL is no longer archive-only');

    await page.click(button('回到上一步'));
    await assertEventually(() => figures(page), ['简历覆盖 2/3 项要求', '档案覆盖 3/3']);
    assert.doesNotMatch(await previewText(page), /SQL/);

    await page.click(DARK_SWITCH);
    await app.saveScreenshot('job-match-dark');
  },
);

test(
  'an agent run ends with the job match row, which opens to the lists',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const model = await startFakeModel([textAnswer('简历已生成。')]);
    context.after(() => model.stop());
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await setModelAddress(page, model.baseUrl);
    await openSampleResume(page);
    await typeJobDescription(page, JOB_DESCRIPTION);
    await assertEventually(() => figures(page), ['简历覆盖 2/3 项要求', '档案覆盖 2/3']);

    await page.type('input[placeholder="输入需求…"]', '生成简历');
    await page.keyboard.press('Enter');
    const row = '· 岗位匹配：简历覆盖 2/3 项要求，1 项档案中没有 ▸';
    await assertEventually(async () => (await feedRows(page)).at(-1), row, { timeout: 15_000 });

    await page.click(button(row));
    const lists = await page.$$eval('.agent-feed .match-requirements', (all) =>
      all.map((list) => list.getAttribute('aria-label')),
    );
    assert.deepEqual(lists, ['简历已体现', '档案中没有']);
    await page.$eval('.agent-feed', (feed) => {
      feed.scrollTop = feed.scrollHeight;
    });
    await app.saveScreenshot('job-match-feed-light');
    await page.click(DARK_SWITCH);
    await app.saveScreenshot('job-match-feed-dark');
  },
);
