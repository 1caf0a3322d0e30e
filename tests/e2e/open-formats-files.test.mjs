// The files of the open-format exports checked with outside tools, as other programs will read
// them: JSON Resume against the published schema (ajv), Word through LibreOffice (converted
// headless to PDF, read back with pdftotext). The core's writers run as the `formats_probe`
// command built beside the program.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import Ajv from 'ajv';
import addFormats from 'ajv-formats';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { BINARY } from './harness/fakeModel.mjs';
import { visibleWords, wordRecall } from './harness/words.mjs';

const run = promisify(execFile);
const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DATA = join(REPOSITORY, 'tests', 'data');
const PROBE = join(dirname(BINARY), '..', 'tests', 'support', 'formats_probe');
const TEMPLATES = ['classic', 'sidebar', 'twoColumn', 'banner'];

function schemaValidator() {
  const ajv = new Ajv({ allErrors: true, strict: false });
  addFormats(ajv);
  return ajv.compile(JSON.parse(readFileSync(join(DATA, 'json-resume-schema.json'), 'utf8')));
}

function assertValid(validate, path) {
  const valid = validate(JSON.parse(readFileSync(path, 'utf8')));
  assert.ok(valid, `${path}: ${JSON.stringify(validate.errors, null, 2)}`);
}

test('every JSON Resume export is valid against the published schema', async (context) => {
  const folder = makeTemporaryFolder('kestrova-json-resume-');
  context.after(() => removeTemporaryFolder(folder));
  const validate = schemaValidator();
  const samples = readdirSync(join(DATA, 'json-resume')).filter((name) => name.endsWith('.json'));
  assert.ok(samples.length >= 3);
  for (const sample of samples) {
    // The samples need not be valid (odd-shapes.json is not: files met in the wild are
    // not); what they become is.
    const exported = join(folder, sample);
    await run(PROBE, ['json-resume', join(DATA, 'json-resume', sample), exported]);
    assertValid(validate, exported);
  }
  await run(PROBE, ['archive', join(folder, 'archive.json')]);
  assertValid(validate, join(folder, 'archive.json'));
  await run(PROBE, ['resume', 'sidebar', join(folder, 'resume.json')]);
  assertValid(validate, join(folder, 'resume.json'));
});

async function unzipText(docx, part) {
  const { stdout } = await run('unzip', ['-p', docx, part], { maxBuffer: 16 * 1024 * 1024 });
  return stdout;
}

test(
  'the Word export of the sample resume opens in LibreOffice with every word in order, in each template',
  { timeout: 10 * 60_000 },
  async (context) => {
    const folder = makeTemporaryFolder('kestrova-word-');
    context.after(() => removeTemporaryFolder(folder));
    const recalls = [];
    for (const template of TEMPLATES) {
      const docx = join(folder, `${template}.docx`);
      const expectedText = join(folder, `${template}.txt`);
      await run(PROBE, ['word', template, docx, expectedText]);

      const documentXml = join(folder, `${template}-document.xml`);
      await run('sh', ['-c', 'unzip -p "$1" word/document.xml > "$2"', 'sh', docx, documentXml]);
      await run('xmllint', ['--noout', documentXml]);
      const relationships = await unzipText(docx, 'word/_rels/document.xml.rels');
      const hyperlinks = readFileSync(documentXml, 'utf8').match(/<w:hyperlink /g) ?? [];
      assert.equal(hyperlinks.length, 2, 'the two profile links are hyperlinks');
      assert.match(relationships, /Target="https:\/\/example\.com\/me" TargetMode="External"/);

      // Its own profile, so a second run never waits for a lock of the first.
      const profile = `file://${join(folder, 'lo-profile')}`;
      await run(
        'soffice',
        [
          `-env:UserInstallation=${profile}`,
          '--headless',
          '--convert-to',
          'pdf',
          '--outdir',
          folder,
          docx,
        ],
        { timeout: 180_000 },
      );
      // Content order (-raw), as an applicant-tracking system reads a file: the default
      // mode guesses columns from the geometry and may move a right-aligned date away.
      const { stdout: pdfText } = await run('pdftotext', [
        '-raw',
        join(folder, `${template}.pdf`),
        '-',
      ]);
      const recall = wordRecall(
        visibleWords(readFileSync(expectedText, 'utf8')),
        visibleWords(pdfText),
      );
      recalls.push(`${template} ${(recall * 100).toFixed(1)}%`);
      assert.equal(recall, 1, `${template}: words recalled in order ${recall}`);
    }
    context.diagnostic(`Word export, words recalled in order: ${recalls.join(', ')}`);
  },
);
