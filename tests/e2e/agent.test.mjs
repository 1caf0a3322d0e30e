import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  BINARY,
  setModelAddress,
  startFakeModel,
  textAnswer,
  toolCallAnswer,
  withReasoning,
} from './harness/fakeModel.mjs';
import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  button,
  feedRows,
  openSampleResume,
  previewName,
  typeJobDescription,
} from './harness/resumePage.mjs';

const STEP_LIMIT_TEXT = '已达到最大工具调用步数，请继续在 Agent 窗口微调。';
const SEND = button('发送');
const INPUT = 'input[placeholder="输入需求…"]';

const rename = (name) => [
  'apply_resume_patch',
  { patch: { op: 'set_profile', profile: { name } } },
];

/** The program with the fake model configured and the sample's resume on the resume page. */
async function startWithModel(context, answers) {
  const model = await startFakeModel(answers);
  context.after(() => model.stop());
  const app = await launchApp({ binary: BINARY });
  await setModelAddress(app.page, model.baseUrl);
  await openSampleResume(app.page);
  return { app, model };
}

function sendIsDisabled(page) {
  return page.$eval('.agent-send', (send) => send.disabled);
}

test(
  'a full generation reads the archive, writes the resume back while the preview follows, and undoes step by step',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const { app, model } = await startWithModel(context, [
      toolCallAnswer([
        ['read_filex', {}],
        ['parse_jd', {}],
      ]),
      toolCallAnswer([rename('李雷')]),
      toolCallAnswer([rename('李雷（后端）')]),
      // The last answer takes a while: the run is still going when the preview has changed.
      textAnswer('简历已生成。', { delayMs: 2000 }),
    ]);
    const { page } = app;
    await typeJobDescription(page, '招聘后端工程师，熟悉 Go 与分布式系统。');
    await page.click(SEND);

    await assertEventually(() => previewName(page), '李雷（后端）');
    assert.equal(await sendIsDisabled(page), true, 'the agent is still running');
    assert.equal(await page.$eval(INPUT, (input) => input.readOnly), true);
    await assertEventually(() => sendIsDisabled(page), false, { timeout: 15_000 });

    const rows = await feedRows(page);
    assert.match(rows[0], /· 你 ▾\s*生成简历/);
    for (const line of ['· 思考。 1/8', '· 读取档案。', '· 分析职位描述。', '· 更新简历内容。']) {
      assert.ok(rows.includes(line), `the feed shows "${line}": ${JSON.stringify(rows)}`);
    }
    // The answer, then how the resume covers the job description.
    assert.equal(rows.at(-2), '简历已生成。');
    assert.match(rows.at(-1), /^· 岗位匹配：简历覆盖 \d+\/\d+ 项要求/);

    const [first] = model.requests();
    const body = JSON.parse(first.body);
    assert.equal(body.messages[0].role, 'system');
    assert.ok(body.tools.some((tool) => tool.function.name === 'apply_resume_patch'));
    assert.equal(first.headers.authorization, undefined, 'no key, no Authorization header');

    await page.click(button('回到上一步'));
    await assertEventually(() => previewName(page), '李雷');
    await page.click(button('回到上一步'));
    await assertEventually(() => previewName(page), '姓名');
    await app.saveScreenshot('agent-after-generation');
  },
);

test(
  "a thinking model's reasoning shows closed under its step and goes back to it beside its tool calls",
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const reasoning = '用户想看简历。\n先调用 get_resume 读取当前简历，再回答。';
    const longReasoning = Array.from(
      { length: 30 },
      (_, index) => `第 ${index + 1} 步：核对简历。`,
    );
    const { app, model } = await startWithModel(context, [
      withReasoning(reasoning, toolCallAnswer([['get_resume', {}]])),
      withReasoning(longReasoning.join('\n'), textAnswer('已读过简历。')),
    ]);
    const { page } = app;
    await page.type(INPUT, '看看我的简历');
    await page.keyboard.press('Enter');
    await assertEventually(async () => (await feedRows(page)).at(-1), '已读过简历。', {
      timeout: 15_000,
    });

    assert.deepEqual((await feedRows(page)).slice(-6), [
      '· 思考。 1/8',
      '思考过程',
      '· 读取当前简历。',
      '· 思考。 2/8',
      '思考过程',
      '已读过简历。',
    ]);
    const disclosures = () =>
      page.$$eval('.agent-feed details.agent-reasoning', (all) =>
        all.map((details) => ({ open: details.open, shown: details.innerText })),
      );
    assert.deepEqual(await disclosures(), [
      { open: false, shown: '思考过程' },
      { open: false, shown: '思考过程' },
    ]);
    await page.click('.agent-feed details.agent-reasoning > summary');
    assert.deepEqual((await disclosures())[0], { open: true, shown: `思考过程\n${reasoning}` });
    // A long reasoning scrolls inside its disclosure rather than stretching the feed.
    const [, long] = await page.$$('.agent-feed details.agent-reasoning');
    await (await long.$('summary')).click();
    assert.ok(
      await long.$eval('.agent-reasoning-text', (text) => text.scrollHeight > text.clientHeight),
      'the long reasoning scrolls',
    );

    // The answer with the tool calls goes back as it came, its reasoning included.
    const second = JSON.parse(model.requests()[1].body);
    const withCalls = second.messages.find((message) => message.tool_calls !== undefined);
    assert.equal(withCalls.role, 'assistant');
    assert.deepEqual(
      withCalls.tool_calls.map((call) => call.function.name),
      ['get_resume'],
    );
    assert.equal(withCalls.reasoning_content, reasoning);

    // The feed in view with the long disclosure at its foot, for the screenshots.
    await page.$eval('.agent-feed', (feed) => {
      feed.scrollIntoView({ block: 'center' });
      feed.scrollTop = feed.scrollHeight;
    });
    await app.saveScreenshot('agent-reasoning-light');
    await page.click('nav button[aria-label="切换日夜间"]');
    await app.saveScreenshot('agent-reasoning-dark');
  },
);

test(
  'a model that rejects tools goes on in the text protocol',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const { app, model } = await startWithModel(context, [
      { status: 400, body: { error: { message: 'this model does not support tools' } } },
      textAnswer('```tool_call\n{"name": "get_resume", "arguments": {}}\n```'),
      textAnswer('已读过简历。'),
    ]);
    const { page } = app;
    await page.type(INPUT, '看看我的简历');
    await page.keyboard.press('Enter');

    await assertEventually(async () => (await feedRows(page)).at(-1), '已读过简历。', {
      timeout: 15_000,
    });
    const rows = await feedRows(page);
    assert.ok(rows.includes('· 改用文本协议继续'), JSON.stringify(rows));
    assert.ok(rows.includes('· 读取当前简历。'), JSON.stringify(rows));
    assert.equal(
      await page.$eval(INPUT, (input) => input.value),
      '',
      'a sent request empties the field',
    );
    const bodies = model.requests().map((request) => JSON.parse(request.body));
    assert.ok(bodies[0].tools);
    assert.equal(bodies[1].tools, undefined, 'no tool definitions after the switch');
  },
);

test(
  'a model that never stops ends at the step limit',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const endless = Array.from({ length: 8 }, () => toolCallAnswer([['list_sections', {}]]));
    const { app } = await startWithModel(context, endless);
    const { page } = app;
    await page.type(INPUT, '一直调用工具');
    await page.click(SEND);
    await assertEventually(async () => (await feedRows(page)).at(-1), STEP_LIMIT_TEXT, {
      timeout: 15_000,
    });
    assert.ok((await feedRows(page)).includes('· 思考。 8/8'));
  },
);

test(
  'a failing service shows one line in Chinese and the page stays usable',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const { app } = await startWithModel(context, [
      { status: 401, body: { error: { message: 'Incorrect API key provided' } } },
    ]);
    const { page } = app;
    const line = '· 模型服务返回 401：API Key 无效或已过期。服务消息：Incorrect API key provided';
    await page.type(INPUT, '改一下');
    await page.click(SEND);
    await assertEventually(async () => (await feedRows(page)).includes(line), true, {
      timeout: 15_000,
    });
    await assertEventually(() => sendIsDisabled(page), false, { timeout: 15_000 });
    const rows = await feedRows(page);
    assert.equal(rows.filter((row) => row === line).length, 1, JSON.stringify(rows));
    assert.equal(await previewName(page), '姓名', 'the resume is as it was');
    await page.click(button('JSON 编辑'));
    await page.waitForSelector('::-p-text(简历JSON)');
    await app.saveScreenshot('agent-service-failure');
  },
);

test(
  '"停止" during a slow answer ends the run at once and keeps its changes as undo steps',
  { timeout: TEST_TIMEOUT },
  async (context) => {
    const { app, model } = await startWithModel(context, [
      toolCallAnswer([rename('李雷')]),
      textAnswer('太慢了', { delayMs: 120_000 }),
    ]);
    const { page } = app;
    await page.type(INPUT, '改名');
    await page.click(SEND);
    await assertEventually(() => previewName(page), '李雷', { timeout: 15_000 });
    await assertEventually(() => model.requests().length, 2, { timeout: 15_000 });

    const stopped = Date.now();
    await page.click(button('停止'));
    await assertEventually(() => sendIsDisabled(page), false, { timeout: 5_000 });
    context.diagnostic(`the run ended ${Date.now() - stopped} ms after "停止"`);
    const rows = await feedRows(page);
    assert.equal(rows.at(-1), '已停止本次请求。已做的修改可用“回到上一步”逐步撤销。');
    assert.ok(!rows.some((row) => row.includes('取消')), JSON.stringify(rows));
    assert.equal(await page.$(button('停止')), null, 'no "停止" once the run has ended');
    await app.saveScreenshot('agent-stopped');

    await page.click(button('回到上一步'));
    await assertEventually(() => previewName(page), '姓名');
  },
);

test(
  'Shift+Enter does not send; a typed request with invalid model settings builds plainly and keeps the text',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp({ binary: BINARY });
    const { page } = app;
    await setModelAddress(page, 'https://api.example.com'); // a remote service without a key
    await openSampleResume(page);
    await typeJobDescription(page, '后端工程师');
    const before = await feedRows(page);

    await page.type(INPUT, '突出 Go 经验');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Shift');
    assert.deepEqual(await feedRows(page), before);

    await page.keyboard.press('Enter');
    await assertEventually(
      () => feedRows(page),
      ['未配置有效模型，根据档案生成简历。请在帮助窗口中配置。'],
    );
    assert.equal(await page.$eval(INPUT, (input) => input.value), '突出 Go 经验');
    assert.equal(await previewName(page), '姓名');
  },
);
