import { button } from './resumePage.mjs';

/**
 * The dialog an import shows before it takes anything in ("导入内容预览" for a new archive,
 * "合并导入内容" for a merge), once it is there.
 */
export async function importReviewDialog(page, title, { timeout = 30_000 } = {}) {
  const heading = await page.waitForSelector(`[role="dialog"] ::-p-text(${title})`, { timeout });
  return heading.evaluateHandle((element) => element.closest('[role="dialog"]'));
}

/** Answers the import's summary with "新建档案", so the import opens as a new archive. */
export async function confirmImportAsNew(page, options) {
  const dialog = await importReviewDialog(page, '导入内容预览', options);
  await (await dialog.waitForSelector(button('新建档案'))).click();
  await page.waitForFunction((element) => !element.isConnected, {}, dialog);
}
