import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { TEST_TIMEOUT, assertEventually, launchApp } from './harness/index.mjs';
import {
  PREVIEW_PAGES,
  button,
  clickNavLink,
  editResumeJson,
  openArchiveFromPlus,
  openSampleResume,
} from './harness/resumePage.mjs';

const TITLE_FIELDS = 'input[aria-label="板块标题"]';

/** The texts of the notices that stand in for a view that failed to draw. */
function failureNotices(page) {
  return page.$$eval('[role="alert"]', (alerts) => alerts.map((alert) => alert.textContent));
}

function sectionTitles(page) {
  return page.$$eval(TITLE_FIELDS, (fields) => fields.map((field) => field.value));
}

function previewTitles(page) {
  return page.$$eval(`${PREVIEW_PAGES} .rv-section-title`, (titles) =>
    titles.map((title) => title.textContent),
  );
}

/** A loopback server that counts every request it gets: nothing should ever reach it. */
async function startWitness() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { 'content-type': 'image/png' });
    response.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/** The renderer processes the program runs now (its web engine's children). */
function rendererCount(app) {
  const table = execFileSync('ps', ['-eo', 'pid=,ppid=,args='], { encoding: 'utf8' });
  const rows = table
    .trim()
    .split('\n')
    .map((line) => line.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/))
    .filter(Boolean)
    .map(([, pid, ppid, args]) => ({ pid: Number(pid), ppid: Number(ppid), args }));
  const family = new Set([app.child.pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const row of rows) {
      if (family.has(row.ppid) && !family.has(row.pid)) {
        family.add(row.pid);
        grown = true;
      }
    }
  }
  return rows.filter((row) => family.has(row.pid) && row.args.includes('--type=renderer')).length;
}

test(
  'a malformed resume through the JSON editor draws, and edit and undo still work',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await openSampleResume(page);
    const titlesBefore = await previewTitles(page);

    await editResumeJson(page, (document) => {
      const [first, second, third, fourth] = document.content.sections;
      first.items = '不是列表';
      second.items = [null, 7, ...second.items];
      third.title = { zh: '对象标题' };
      delete fourth.id;
      document.content.sections.push(null, { ...second, title: '重复的板块' });
      document.content.profile.links = [null, 'example.com'];
      return document;
    });

    // The section with a repeated id shows too, beside its twin.
    await assertEventually(async () => (await previewTitles(page)).includes('重复的板块'), true);
    assert.deepEqual(await failureNotices(page), []);
    const titles = await previewTitles(page);
    assert.ok(titles.includes('{"zh":"对象标题"}'), titles.join(' | '));

    // The repaired document is what the JSON editor shows now.
    await page.click(button('JSON 编辑'));
    const shown = JSON.parse(
      await page.$eval(
        'xpath///label[span[normalize-space(.)="简历JSON"]]//textarea',
        (field) => field.value,
      ),
    );
    await page.click(button('关闭 JSON'));
    const ids = shown.content.sections.map((section) => section.id);
    assert.equal(new Set(ids).size, ids.length);
    assert.ok(shown.content.sections.every((section) => Array.isArray(section.items)));

    // Editing and undoing go on as before.
    await page.click(button('上轨'));
    await page.waitForSelector('#resume-print-root > .rv-template-banner');
    await page.click(button('回到上一步'));
    await page.waitForSelector('#resume-print-root > .rv-template-classic');
    await page.click(button('回到上一步'));
    await assertEventually(() => previewTitles(page), titlesBefore);
    await app.saveScreenshot('malformed-resume-undone');
  },
);

test(
  'a malformed archive file opened from the library is shown, edited and drawn',
  { timeout: TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    const archives = join(app.folders.dataHome, 'com.kestrova.desktop', 'archives');
    mkdirSync(archives, { recursive: true });
    const archive = {
      schemaVersion: '1.0',
      profile: { name: '林晓雯', links: [null, { label: 5, url: ['a'] }] },
      sections: [
        null,
        { type: 'education', title: '教育经历', items: '复旦大学' },
        {
          id: 'd',
          type: 'project',
          title: '项目经历',
          items: [null, { name: 'P', highlights: 'a\nb' }],
        },
        { id: 'd', type: 'custom', title: { x: 1 }, items: [{ bullets: 3 }] },
        '一段文字',
      ],
    };
    writeFileSync(join(archives, '坏档案.resumex'), JSON.stringify(archive));

    await page.click(button('打开'));
    const dialog = await page.waitForSelector('[role="dialog"]');
    const nameCell = await dialog.waitForSelector('::-p-text(坏档案)');
    const row = await nameCell.evaluateHandle((element) => element.closest('li'));
    await (await row.$(button('打开'))).click();
    await page.waitForSelector('[role="dialog"]', { hidden: true });
    await assertEventually(() => sectionTitles(page), ['教育经历', '项目经历', '{"x":1}']);
    assert.deepEqual(await failureNotices(page), []);

    // "×" on the second holder of the id "d" deletes that one, not the first.
    const deleteThird = await page.evaluateHandle((selector) => {
      const card = [...document.querySelectorAll(selector)][2].closest('section');
      return card.querySelector('button[aria-label="删除板块"]');
    }, TITLE_FIELDS);
    await deleteThird.click();
    await assertEventually(() => sectionTitles(page), ['教育经历', '项目经历']);
    // A text where a list belongs is read as its lines; a text where an item belongs fills
    // the item's first field.
    const lists = await page.$$eval(
      'xpath///label[span[normalize-space(.)="要点（每行一条）"]]//textarea',
      (fields) => fields.map((field) => field.value),
    );
    assert.ok(lists.includes('a\nb'), JSON.stringify(lists));
    const lines = await page.$$eval('main input', (fields) => fields.map((field) => field.value));
    assert.ok(lines.includes('复旦大学'));

    // The resume page opens the file as stored and draws it.
    await clickNavLink(page, '简历');
    await openArchiveFromPlus(page, '坏档案', { discardUnsaved: true });
    await assertEventually(() => previewTitles(page), ['教育经历', '项目经历', '{"x":1}']);
    assert.deepEqual(await failureNotices(page), []);
  },
);

test(
  'injected colours, avatars and links load nothing and open no page',
  { timeout: TEST_TIMEOUT },
  async () => {
    const witness = await startWitness();
    const app = await launchApp();
    try {
      const { page } = app;
      await openSampleResume(page);
      const remote = (name) => `${witness.base}/${name}`;
      await editResumeJson(page, (document) => {
        document.layout.templateId = 'banner';
        Object.assign(document.theme, {
          backgroundColor: `url(${remote('bg.png')})`,
          blockColor: `url(${remote('block.png')})`,
          accentColor: `red; background: url(${remote('accent.png')})`,
        });
        document.avatarDataUrl = remote('avatar.png');
        document.content.profile.links = [{ label: '脚本链接', url: 'javascript:alert(1)' }];
        document.content.sections[0].items = [
          {
            content: '见 **javascript:alert(1)** 与 **data:text/html,<b>x</b>** 及 **example.com**',
          },
        ];
        return document;
      });
      await page.waitForSelector('#resume-print-root > .rv-template-banner');

      const pageLook = await page.$eval(
        PREVIEW_PAGES,
        (sheet) => getComputedStyle(sheet).backgroundColor,
      );
      assert.equal(pageLook, 'rgb(255, 255, 255)');
      assert.equal(await page.$(`${PREVIEW_PAGES} img.rv-avatar`), null);
      const hrefs = await page.$$eval(`${PREVIEW_PAGES} a`, (links) =>
        links.map((link) => link.href),
      );
      assert.deepEqual(hrefs, ['https://example.com/']);

      // The texts that are no links do nothing when clicked.
      await page.click('#resume-print-root > .rv-page .rv-links');

      // Links the interface would never draw, clicked past its own handler: the host opens
      // no page for them, however often.
      const targetsBefore = (await app.browser.targets()).length;
      const renderersBefore = rendererCount(app);
      const rogue = [
        'javascript:void(0)',
        'data:text/html,<b>x</b>',
        'https://javascript:alert(1)',
      ];
      await page.evaluate((addresses) => {
        const tray = document.createElement('div');
        tray.id = 'rogue-links';
        tray.style.cssText =
          'position: fixed; left: 20px; bottom: 20px; z-index: 2147483647; display: flex; gap: 16px; padding: 8px; background: white;';
        for (const [index, href] of addresses.entries()) {
          const link = document.createElement('a');
          link.id = `rogue-${index}`;
          link.setAttribute('href', href);
          link.target = '_blank';
          link.textContent = href;
          link.addEventListener('click', (event) => event.stopPropagation());
          tray.append(link);
        }
        document.body.append(tray);
      }, rogue);
      for (let round = 0; round < 7; round += 1) {
        for (const index of rogue.keys()) {
          await page.click(`#rogue-${index}`);
        }
      }
      await sleep(2_000);

      assert.equal((await app.browser.targets()).length, targetsBefore, 'a page was opened');
      assert.equal(rendererCount(app), renderersBefore, 'a renderer was started');
      assert.deepEqual(app.openerLog(), []);
      assert.deepEqual(witness.requests, []);
      assert.ok(page.url().startsWith('kestrova://app/'));
      await app.saveScreenshot('inert-values');
    } finally {
      await witness.close();
    }
  },
);
