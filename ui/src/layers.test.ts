import { ESLint } from 'eslint';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

// Vitest runs from the interface's folder.
const uiFolder = resolve('.');
const eslint = new ESLint({ cwd: uiFolder });

/** The layer rule's complaints when `file` (an existing file) imports `target`. */
async function layerErrors(file: string, target: string): Promise<string[]> {
  const code = `import * as planted from '${target}';\nexport const used = planted;\n`;
  const [result] = await eslint.lintText(code, { filePath: `${uiFolder}/${file}` });
  return (result?.messages ?? [])
    .filter((message) => message.ruleId === 'no-restricted-imports')
    .map((message) => message.message);
}

describe('the page in layers', () => {
  it.each([
    ['src/bridge/client.ts', '../resume/ResumePage', 'src/bridge is the floor'],
    ['src/bridge/client.ts', '../state/AppState', 'src/bridge is the floor'],
    ['src/state/AppState.tsx', '../kit/Dialog', "src/state is the core's mirror"],
    ['src/kit/Dialog.tsx', '../archive/ArchivePage', 'src/kit is the shared kit'],
    ['src/resume/ResumePage.tsx', '../agent/AgentPanel', 'src/resume is a page'],
    ['src/agent/AgentPanel.tsx', '../archive/ArchivePage', 'src/agent is a page'],
    ['src/archive/ArchivePage.tsx', '../app/AppShell', 'src/archive is a page'],
    ['src/resume/ResumePage.tsx', '../bridge/connection', 'through its index'],
  ])('refuses %s importing %s', async (file, target, complaint) => {
    const errors = await layerErrors(file, target);
    expect(errors).toHaveLength(1);
    expect(errors[0]).toContain(complaint);
  });

  it.each([
    ['src/app/AppShell.tsx', '../resume/ResumePage'],
    ['src/resume/ResumePage.tsx', '../kit/Dialog'],
    ['src/kit/Dialog.tsx', '../state/AppState'],
    ['src/state/AppState.tsx', '../bridge'],
  ])('lets %s import %s from below', async (file, target) => {
    expect(await layerErrors(file, target)).toEqual([]);
  });
});
