import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';

const SAMPLE = '示例档案';
const TITLE_FIELDS = 'input[aria-label="板块标题"]';
const DRAG_HANDLES = '[role="button"][title="长按拖动"]';

const button = (name) => `::-p-aria(${name}[role="button"])`;
const textbox = (name) => `::-p-aria(${name}[role="textbox"])`;

function bannerText(page) {
  return page.$eval('main [role="status"]', (banner) => banner.textContent).catch(() => null);
}

function heading(page) {
  return page.$eval('main h1', (element) => element.textContent);
}

function sectionTitles(page) {
  return page.$$eval(TITLE_FIELDS, (fields) => fields.map((field) => field.value));
}

/** The name field and the link rows ([label, URL]) of the profile card, as shown. */
async function profileShown(page) {
  const nameField = await page.waitForSelector(textbox('姓名'));
  return {
    name: await nameField.evaluate((field) => field.value),
    links: await page.$$eval('input[placeholder="标签"]', (labels) =>
      labels.map((label) => [label.value, label.nextElementSibling.value]),
    ),
  };
}

/** Replaces the whole text of a field by typing, as a user who selected it all would. */
async function retype(field, text) {
  await field.evaluate((element) => {
    element.focus();
    element.select();
  });
  await field.type(text);
}

async function openFromLibrary(page, name) {
  await page.click(button('打开'));
  const dialog = await page.waitForSelector('[role="dialog"]');
  const nameCell = await dialog.waitForSelector(`::-p-text(${name})`);
  const row = await nameCell.evaluateHandle((element) => element.closest('li'));
  await (await row.$(button('打开'))).click();
  await page.waitForSelector('[role="dialog"]', { hidden: true });
  await assertEventually(() => bannerText(page), `已打开：${name}`);
}

async function addSection(page, kind) {
  await page.select('select[aria-label="板块类型"]', kind);
  await page.click(button('添加板块'));
}

async function collapseAllSections(page) {
  for (;;) {
    const collapse = await page.$(button('收起板块'));
    if (collapse === null) return;
    await collapse.click();
  }
}

/** The card of the section titled `title`. */
function sectionCard(page, title) {
  return page.waitForFunction(
    (selector, wanted) =>
      [...document.querySelectorAll(selector)]
        .find((field) => field.value === wanted)
        ?.closest('section'),
    {},
    TITLE_FIELDS,
    title,
  );
}

function middleOf(box) {
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function handlePoint(page, title) {
  const card = await sectionCard(page, title);
  await card.evaluate((element) => element.scrollIntoView({ block: 'center' }));
  return middleOf(await (await card.$(DRAG_HANDLES)).boundingBox());
}

/** Presses the handle of section `from`, holds it past the long press, moves over `over`. */
async function dragSection(page, from, over) {
  const handle = await handlePoint(page, from);
  const target = middleOf(await (await sectionCard(page, over)).boundingBox());
  await page.mouse.move(handle.x, handle.y);
  await page.mouse.down();
  await sleep(250);
  await page.mouse.move(target.x, target.y, { steps: 8 });
  await page.mouse.up();
}

/**
 * Presses the handle of section `from` and lets go at once, then moves over `over`. The
 * engine hands moves over on animation frames, which on a loaded machine may come later
 * than the long press, so the quick press holds no move.
 */
async function tapSection(page, from, over) {
  const handle = await handlePoint(page, from);
  await page.mouse.move(handle.x, handle.y);
  await page.mouse.down();
  await page.mouse.up();
  await sleep(300);
  const target = middleOf(await (await sectionCard(page, over)).boundingBox());
  await page.mouse.move(target.x, target.y, { steps: 8 });
}

test(
  'an archive edited on the archive page is saved and reopens with every edit after a restart',
  { timeout: TEST_TIMEOUT },
  async () => {
    const first = await launchApp();
    let { page } = first;
    await page.waitForSelector('::-p-text(请打开一个档案文件。)');

    await openFromLibrary(page, SAMPLE);
    assert.equal(await heading(page), `档案 · ${SAMPLE}`);

    await retype(await page.waitForSelector(textbox('姓名')), '林晓');
    await page.click(button('添加链接'));
    const labels = await page.$$('input[placeholder="标签"]');
    await labels.at(-1).type('博客');
    const urls = await page.$$('input[placeholder="URL"]');
    await urls.at(-1).type('blog.example.com');

    await addSection(page, 'custom');
    await addSection(page, 'custom');
    await assertEventually(
      async () => (await sectionTitles(page)).slice(-2),
      ['自定义 1', '自定义 2'],
    );
    // A list field keeps an empty line while typed and is tidied when left.
    const bullets = await (await sectionCard(page, '自定义 1')).$('textarea');
    await bullets.type('甲  \n\n乙');
    await assertEventually(() => bullets.evaluate((field) => field.value), '甲  \n\n乙');
    await bullets.evaluate((field) => field.blur());
    await assertEventually(() => bullets.evaluate((field) => field.value), '甲\n乙');

    // The sample's education section is retitled, so what refuses a second one is its kind.
    await retype((await page.$$(TITLE_FIELDS))[1], '学历背景');
    await addSection(page, 'education');
    await assertEventually(() => bannerText(page), '类型「教育经历」已存在');

    // A one-letter title loses its letter: refused, and the letter stays.
    const lastTitle = (await page.$$(TITLE_FIELDS)).at(-1);
    await retype(lastTitle, '奖');
    await lastTitle.press('End');
    await lastTitle.press('Backspace');
    await assertEventually(() => bannerText(page), '板块标题不能为空');
    assert.equal(await lastTitle.evaluate((field) => field.value), '奖');

    await collapseAllSections(page);
    const before = await sectionTitles(page);
    assert.deepEqual(before.slice(0, 3), ['个人总结', '学历背景', '工作经历']);

    await tapSection(page, '个人总结', '工作经历');
    assert.equal(await page.$('.reorder-row.dragging'), null);
    assert.deepEqual(await sectionTitles(page), before);

    await dragSection(page, '个人总结', '工作经历');
    const reordered = ['学历背景', '工作经历', '个人总结', ...before.slice(3)];
    await assertEventually(() => sectionTitles(page), reordered);
    assert.equal(await page.$('.reorder-row.dragging'), null);

    await page.click(button('保存'));
    await assertEventually(() => bannerText(page), `已保存：${SAMPLE}`);
    const edited = await profileShown(page);
    assert.equal(edited.name, '林晓');
    assert.deepEqual(edited.links.at(-1), ['博客', 'blog.example.com']);

    await first.close({ keepFolders: true });
    const second = await launchApp({ folders: first.folders });
    page = second.page;
    await openFromLibrary(page, SAMPLE);
    assert.deepEqual(await sectionTitles(page), reordered);
    assert.deepEqual(await profileShown(page), edited);
    const savedBullets = await (
      await sectionCard(page, '自定义 1')
    ).$eval('textarea', (field) => field.value);
    assert.equal(savedBullets, '甲\n乙');
    assert.equal(await page.$(button('展开板块')), null, 'opening expands every section');

    await second.saveScreenshot('archive-page-light');
    await page.click('nav button[aria-label="切换日夜间"]');
    await page.waitForSelector('html[data-theme="dark"]');
    await second.saveScreenshot('archive-page-dark');
  },
);
