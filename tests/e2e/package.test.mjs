// The Debian package as a user gets it: unpacked into a temporary root (as dpkg would install
// it, without touching the system), its desktop files validated by the desktop's own tools, and
// the program started from there. The package is built by scripts/package (scripts/test builds
// it before these tests); KESTROVA_DEB names another one.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import {
  cpSync,
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { makeTemporaryFolder, removeTemporaryFolder } from './harness/cleanup.mjs';
import { TEST_TIMEOUT, launchApp, waitFor } from './harness/index.mjs';
import {
  bannerText,
  exportAndAnswer,
  openSampleResume,
  previewName,
} from './harness/resumePage.mjs';

const run = promisify(execFile);
const REPOSITORY = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const PACKAGE_FOLDER = join(REPOSITORY, 'build', 'package');
const ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];

function findPackage() {
  if (process.env.KESTROVA_DEB) return process.env.KESTROVA_DEB;
  const debs = existsSync(PACKAGE_FOLDER)
    ? readdirSync(PACKAGE_FOLDER)
        .filter((name) => /^kestrova_.*\.deb$/.test(name))
        .map((name) => join(PACKAGE_FOLDER, name))
        .sort((a, b) => statSync(b).mtimeMs - statSync(a).mtimeMs)
    : [];
  assert.ok(
    debs.length > 0,
    `no kestrova_*.deb in ${PACKAGE_FOLDER}: build it with scripts/package`,
  );
  return debs[0];
}

/** The package unpacked into a fresh folder; removed after the test. */
async function unpack(context, deb) {
  const root = makeTemporaryFolder('package');
  context.after(() => removeTemporaryFolder(root));
  await run('dpkg-deb', ['-x', deb, root]);
  return root;
}

async function controlField(deb, field) {
  const { stdout } = await run('dpkg-deb', ['-f', deb, field]);
  return stdout.trim();
}

test(
  'the package passes lintian, and its desktop entry, metainfo and file type validate',
  {
    timeout: 3 * TEST_TIMEOUT,
  },
  async (context) => {
    const deb = findPackage();
    const root = await unpack(context, deb);
    const share = join(root, 'usr', 'share');

    assert.equal(await controlField(deb, 'Package'), 'kestrova');
    assert.equal(await controlField(deb, 'Section'), 'text');
    // From the libraries the program and its PDF module link (dpkg-shlibdeps), the engine's
    // helper process, and the libraries opened on first use.
    const depends = await controlField(deb, 'Depends');
    for (const library of [
      'libqt6webenginecore6',
      'libqt6webenginecore6-bin',
      'libpoppler126',
      'libcurl4',
      'libzip4',
      'libc6',
    ]) {
      assert.match(depends, new RegExp(`(^|, )${library}( |,|$)`), `Depends: ${depends}`);
    }

    // Errors fail; warnings and notes are printed for whoever wants to improve on them.
    const lintian = await run('lintian', [
      '--fail-on',
      'error',
      '--tag-display-limit',
      '0',
      deb,
    ]).catch((error) => assert.fail(`lintian found errors:\n${error.stdout}${error.stderr}`));
    if (lintian.stdout.trim() !== '') context.diagnostic(`lintian:\n${lintian.stdout}`);

    const desktopFile = join(share, 'applications', 'com.kestrova.desktop.desktop');
    const { stdout: desktopProblems } = await run('desktop-file-validate', [desktopFile]);
    assert.equal(desktopProblems, '');
    const entry = readFileSync(desktopFile, 'utf8');
    assert.match(entry, /^Exec=kestrova %f$/m);
    assert.match(entry, /^MimeType=application\/x-kestrova-archive;$/m);
    assert.match(entry, /^Icon=com\.kestrova\.desktop$/m);

    await run('appstreamcli', [
      'validate',
      '--no-net',
      join(share, 'metainfo', 'com.kestrova.desktop.metainfo.xml'),
    ]);

    // The desktop's MIME database, built from the package's file type alone, maps the glob.
    const mimeFile = join(share, 'mime', 'packages', 'com.kestrova.desktop.xml');
    await run('xmllint', ['--noout', mimeFile]);
    const mimeRoot = makeTemporaryFolder('mime');
    context.after(() => removeTemporaryFolder(mimeRoot));
    mkdirSync(join(mimeRoot, 'packages'));
    cpSync(mimeFile, join(mimeRoot, 'packages', 'com.kestrova.desktop.xml'));
    await run('update-mime-database', [mimeRoot]);
    assert.match(
      readFileSync(join(mimeRoot, 'globs2'), 'utf8'),
      /^\d+:application\/x-kestrova-archive:\*\.resumex$/m,
    );
    assert.match(
      readFileSync(join(mimeRoot, 'icons'), 'utf8'),
      /^application\/x-kestrova-archive:application-x-kestrova-archive$/m,
    );

    const hicolor = join(share, 'icons', 'hicolor');
    const icons = [
      ...ICON_SIZES.flatMap((size) => [
        join(`${size}x${size}`, 'apps', 'com.kestrova.desktop.png'),
        join(`${size}x${size}`, 'mimetypes', 'application-x-kestrova-archive.png'),
      ]),
      join('scalable', 'apps', 'com.kestrova.desktop.svg'),
      join('scalable', 'mimetypes', 'application-x-kestrova-archive.svg'),
    ];
    assert.deepEqual(
      icons.filter((icon) => !existsSync(join(hicolor, icon))),
      [],
      'icons missing from the package',
    );
  },
);

test(
  'the installed program answers --version and --help, and runs from its own layout',
  {
    timeout: 2 * TEST_TIMEOUT,
  },
  async (context) => {
    const root = await unpack(context, findPackage());
    const program = join(root, 'usr', 'bin', 'kestrova');

    // No display is needed to ask.
    const { stdout: version } = await run(program, ['--version'], {
      env: { PATH: process.env.PATH },
    });
    assert.equal(version, 'Kestrova 0.1.0\n');
    const { stdout: help } = await run(program, ['--help'], { env: { PATH: process.env.PATH } });
    assert.match(help, /--version/);
    assert.match(help, /\[file\]/);
    const refused = await run(program, ['--no-such-option'], {
      env: { PATH: process.env.PATH },
    }).then(
      () => null,
      (error) => error,
    );
    assert.equal(refused?.code, 1, 'an unknown option is refused');

    // The resource folder beside the installed program: its sample archive replaces the
    // built-in one, so opening "示例档案" shows this one.
    const resources = join(root, 'usr', 'share', 'kestrova');
    writeFileSync(
      join(resources, 'sample-archive.resumex'),
      JSON.stringify({
        schemaVersion: '1.0',
        meta: {
          createdAt: '2026-07-21T00:00:00.000Z',
          updatedAt: '2026-07-21T00:00:00.000Z',
          locale: 'zh-CN',
        },
        profile: { name: '安装版示例' },
        sections: [
          {
            id: 'sum',
            type: 'summary',
            title: '个人总结',
            items: [{ content: '从安装目录读取的示例档案。' }],
          },
        ],
        customSectionTypes: [],
      }),
    );
    const app = await launchApp({ binary: program });
    await openSampleResume(app.page);
    assert.equal(await previewName(app.page), '安装版示例');
    await app.saveScreenshot('installed-program');

    // The PDF module installed beside the program titles the exported file and reads it back.
    const folder = makeTemporaryFolder('installed-export');
    context.after(() => removeTemporaryFolder(folder));
    const path = join(folder, 'installed.pdf');
    await exportAndAnswer(app, path);
    await waitFor(async () => (await bannerText(app.page)).includes('导出检查通过'), {
      message: 'the export to be checked',
    });
    const { stdout: info } = await run('pdfinfo', [path]);
    assert.match(info, /^Title:\s+安装版示例$/m);
  },
);
