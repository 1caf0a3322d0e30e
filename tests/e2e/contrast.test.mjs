import assert from 'node:assert/strict';
import { test } from 'node:test';

import { TEST_TIMEOUT, launchApp } from './harness/index.mjs';
import { editResumeJson, openSampleResume, typeJobDescription } from './harness/resumePage.mjs';

const SCHEME_BUTTON = 'nav button[aria-label="切换日夜间"]';

/**
 * Every text of the interface on screen whose contrast with what lies behind it is below
 * 4.5:1 (3:1 for large text), worked out from the colours as rendered: the text's colour with
 * its own and its ancestors' opacity, over the backgrounds it stands on. The resume's pages
 * are the user's document in the user's colours, and disabled controls are exempt.
 */
function lowContrastTexts() {
  const parse = (css) => {
    const parts = /rgba?\(([^)]+)\)/.exec(css)?.[1].split(',').map(Number);
    return parts === undefined ? null : { r: parts[0], g: parts[1], b: parts[2], a: parts[3] ?? 1 };
  };
  const over = (top, bottom) => ({
    r: top.r * top.a + bottom.r * (1 - top.a),
    g: top.g * top.a + bottom.g * (1 - top.a),
    b: top.b * top.a + bottom.b * (1 - top.a),
    a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const channel = (value) => {
      const c = value / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const backdrop = (element) => {
    const layers = [];
    for (let at = element; at !== null; at = at.parentElement) {
      const colour = parse(getComputedStyle(at).backgroundColor);
      if (colour !== null && colour.a > 0) {
        layers.push(colour);
        if (colour.a >= 1) break;
      }
    }
    return layers
      .reverse()
      .reduce((below, layer) => over(layer, below), { r: 255, g: 255, b: 255, a: 1 });
  };
  const opacity = (element) => {
    let value = 1;
    for (let at = element; at !== null; at = at.parentElement) {
      value *= Number(getComputedStyle(at).opacity);
    }
    return value;
  };
  const found = [];
  for (const element of document.querySelectorAll('body *')) {
    const text = [...element.childNodes]
      .filter((node) => node.nodeType === Node.TEXT_NODE)
      .map((node) => node.textContent.trim())
      .join('');
    if (text === '' || element.closest('.rv-page, #resume-print-root, [aria-hidden="true"]')) {
      continue;
    }
    if (element.closest(':disabled, [aria-disabled="true"]')) continue;
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    if (box.width === 0 || box.height === 0 || style.visibility === 'hidden') continue;
    if (box.bottom < 0 || box.top > innerHeight || box.right < 0 || box.left > innerWidth) continue;
    const background = backdrop(element);
    const ink = parse(style.color);
    const shown = over({ ...ink, a: ink.a * opacity(element) }, background);
    const size = Number.parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const value = ratio(shown, background);
    if (value < (large ? 3 : 4.5)) {
      found.push(
        `${text.slice(0, 24)} — ${value.toFixed(2)}:1 (${style.color} on ${JSON.stringify(background)})`,
      );
    }
  }
  return found;
}

test(
  'in the dark scheme every text of the interface reaches 4.5:1 (large text 3:1)',
  { timeout: 2 * TEST_TIMEOUT },
  async () => {
    const app = await launchApp();
    const { page } = app;
    await page.click(SCHEME_BUTTON);
    await page.waitForSelector('html[data-theme="dark"]');
    assert.deepEqual(await page.evaluate(lowContrastTexts), [], 'the archive page');

    await openSampleResume(page);
    // A claim the archive lacks, so the review badge shows; its switch on.
    await editResumeJson(page, (document) => {
      document.content.profile.summary = '带领 30 人团队完成迁移';
      return document;
    });
    await page.waitForSelector('.review-count');
    await page.$$eval('.review-bar button', (toggles) =>
      toggles.find((toggle) => toggle.textContent.startsWith('标出待核实内容')).click(),
    );
    await page.waitForSelector('.review-bar button.active');
    // A job description, so "岗位匹配" shows its figures, tags and groups.
    await typeJobDescription(page, '岗位要求：熟练使用 SQL；本科及以上学历。');
    await page.waitForSelector('.match-group');
    assert.deepEqual(await page.evaluate(lowContrastTexts), [], 'the resume page');
    await app.saveScreenshot('contrast-dark-resume-page');
  },
);
