import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { fakeHost } from '../testHost';
import { usePreviewReview } from './ReviewBar';
import type { ResumeDocument } from '../bridge';

const resume: ResumeDocument = {
  id: 'r1',
  content: { profile: {}, sections: [] },
  layout: { templateId: 'classic', sectionOrder: [] },
  theme: {},
  meta: { createdAt: '', updatedAt: '' },
};

function Bar() {
  return usePreviewReview(resume, []).bar;
}

describe('usePreviewReview', () => {
  // The switches used to be off again after a visit to the archive page or a restart, while
  // the review badge still counted.
  it('keeps the switches as the user left them when the page is drawn again', () => {
    fakeHost({ 'resume.changeBases': () => [], 'resume.changes': () => null });
    const switchNamed = (name: string) =>
      screen.getAllByRole('button').find((button) => button.textContent?.startsWith(name));
    const first = render(<Bar />);
    fireEvent.click(switchNamed('标出待核实内容')!);
    expect(switchNamed('标出待核实内容')?.className).toContain('active');
    first.unmount();

    render(<Bar />);
    expect(switchNamed('标出待核实内容')?.className).toContain('active');
    expect(switchNamed('显示改动')?.className).not.toContain('active');
  });
});
