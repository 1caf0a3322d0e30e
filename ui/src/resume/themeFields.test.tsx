import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { ColorInput } from './ColorInput';
import { NumberInput } from './NumberInput';

describe('NumberInput', () => {
  function renderField(value = 5) {
    const onChange = vi.fn();
    const view = render(<NumberInput label="正文" value={value} onChange={onChange} />);
    return { onChange, view, field: screen.getByRole('spinbutton', { name: '正文' }) };
  }

  it('reports nothing for texts on the way to a number', () => {
    const { onChange, field } = renderField();
    for (const text of ['', '-', '.', '-.']) fireEvent.change(field, { target: { value: text } });
    expect(onChange).not.toHaveBeenCalled();
  });

  it('reports −2 at once and 0 when left, writing 0 back', () => {
    const { onChange, field } = renderField();
    fireEvent.change(field, { target: { value: '-2' } });
    expect(onChange.mock.calls).toEqual([[-2]]);
    fireEvent.blur(field);
    expect(onChange.mock.calls).toEqual([[-2], [0]]);
    expect((field as HTMLInputElement).value).toBe('0');
  });

  it('settles an empty field on 0', () => {
    const { onChange, field } = renderField();
    fireEvent.change(field, { target: { value: '' } });
    fireEvent.blur(field);
    expect(onChange.mock.calls).toEqual([[0]]);
  });

  it('takes a new value from outside, but keeps the typed text when the value is its echo', () => {
    const { onChange, view, field } = renderField(1);
    fireEvent.change(field, { target: { value: '1.50' } });
    expect(onChange).toHaveBeenLastCalledWith(1.5);
    view.rerender(<NumberInput label="正文" value={1.5} onChange={onChange} />);
    expect((field as HTMLInputElement).value).toBe('1.50');
    view.rerender(<NumberInput label="正文" value={9} onChange={onChange} />);
    expect((field as HTMLInputElement).value).toBe('9');
  });

  it('has the minimum 0 and the given step', () => {
    render(<NumberInput label="行高" value={1.45} step={0.05} onChange={() => undefined} />);
    const field = screen.getByRole('spinbutton', { name: '行高' });
    expect([field.getAttribute('min'), field.getAttribute('step')]).toEqual(['0', '0.05']);
  });
});

describe('ColorInput', () => {
  function renderSwatch(deferred: boolean, value: unknown = '#112233') {
    const onChange = vi.fn();
    const view = render(
      <ColorInput label="强调" value={value} onChange={onChange} deferred={deferred} />,
    );
    const picker = screen.getByLabelText('强调');
    const swatch = picker.parentElement!;
    return { onChange, view, picker, swatch };
  }

  it('immediate: reports every colour the user moves through', () => {
    const { onChange, picker } = renderSwatch(false);
    fireEvent.input(picker, { target: { value: '#445566' } });
    fireEvent.input(picker, { target: { value: '#778899' } });
    expect(onChange.mock.calls).toEqual([['#445566'], ['#778899']]);
  });

  it('deferred: repaints while picking, reports on confirm and again when left', () => {
    const { onChange, picker, swatch } = renderSwatch(true);
    fireEvent.input(picker, { target: { value: '#445566' } });
    fireEvent.input(picker, { target: { value: '#778899' } });
    expect(onChange).not.toHaveBeenCalled();
    expect(swatch.style.background).toBe('rgb(119, 136, 153)');
    fireEvent.change(picker, { target: { value: '#778899' } });
    expect(onChange.mock.calls).toEqual([['#778899']]);
    fireEvent.blur(picker);
    expect(onChange.mock.calls).toEqual([['#778899'], ['#778899']]);
  });

  it('shows a value in another form as black, and a new value from outside replaces it', () => {
    const { view, picker } = renderSwatch(true, 'red');
    expect((picker as HTMLInputElement).value).toBe('#000000');
    view.rerender(<ColorInput label="强调" value="#abcdef" onChange={() => undefined} deferred />);
    expect((picker as HTMLInputElement).value).toBe('#abcdef');
  });
});
