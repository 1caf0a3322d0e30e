import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderWithCatalog } from '../testCatalog';

import type { FitStep, ResumeDocument } from '../bridge';
import { fakeHost } from '../testHost';
import { FitToOnePage } from './FitToOnePage';

afterEach(() => vi.restoreAllMocks());

const RESUME: ResumeDocument = {
  id: 'r',
  content: { profile: { name: '张三' }, sections: [] },
  layout: { templateId: 'classic', sectionOrder: [] },
  theme: { bodySize: 11 },
  meta: { createdAt: '', updatedAt: '' },
};

/** Runs the action against a core that answers with `steps`, one per call. */
async function runWith(steps: FitStep[], pages = 2) {
  const core = fakeHost({ 'resume.fitOnePage': () => steps.shift() });
  const onApply = vi.fn(() => Promise.resolve());
  const view = renderWithCatalog(<FitToOnePage resume={RESUME} pages={pages} onApply={onApply} />);
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '压缩到一页' }));
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  return { core, onApply, view };
}

describe('FitToOnePage', () => {
  it('measures what the core asks for off screen, then applies its change once', async () => {
    const { core, onApply, view } = await runWith([
      { measure: { level: 2, theme: { bodySize: 9 } } },
      { apply: { lineHeight: 1.3 } },
    ]);
    const calls = core.argsOf('resume.fitOnePage');
    expect(calls).toHaveLength(2);
    expect(calls[0]).toEqual({ theme: { bodySize: 11 }, measured: [] });
    expect(calls[1]!['measured']).toEqual([expect.objectContaining({ level: 2, pages: 1 })]);
    expect(onApply.mock.calls).toEqual([[{ lineHeight: 1.3 }]]);
    expect(view.container.querySelector('.rv-measure-root')).toBeNull();
  });

  it("shows the core's explanation and changes nothing when nothing fits", async () => {
    const refusal = '即使压缩到下限（正文 9 px、页边距 8 mm）仍需 3 页，超出一页约 80%，未作更改';
    const { onApply } = await runWith([{ refuse: refusal }]);
    expect(screen.getByRole('status').textContent).toBe(refusal);
    expect(onApply).not.toHaveBeenCalled();
  });

  it('is not offered while the resume fits on one page', () => {
    fakeHost({});
    renderWithCatalog(<FitToOnePage resume={RESUME} pages={1} onApply={vi.fn()} />);
    expect(screen.queryByRole('button', { name: '压缩到一页' })).toBeNull();
  });
});
