import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { fakeHost } from '../testHost';
import { AvatarCropDialog } from './AvatarCropDialog';
import { AvatarPicker } from './AvatarPicker';

const SOURCE = 'data:image/png;base64,c291cmNl';
const CROPPED = 'data:image/jpeg;base64,Y3JvcHBlZA==';

/** jsdom decodes no pictures: give the image a natural size and tell it it has loaded. */
function loadImage(image: HTMLImageElement, width: number, height: number) {
  Object.defineProperty(image, 'naturalWidth', { value: width, configurable: true });
  Object.defineProperty(image, 'naturalHeight', { value: height, configurable: true });
  fireEvent.load(image);
}

function openCropDialog() {
  const core = fakeHost({ 'host.cropAvatar': () => CROPPED });
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  render(<AvatarCropDialog source={SOURCE} onConfirm={onConfirm} onCancel={onCancel} />);
  const stage = document.querySelector<HTMLElement>('.avatar-crop-stage')!;
  const image = stage.querySelector('img')!;
  const frame = () => document.querySelector<HTMLElement>('.avatar-crop-frame');
  const cropArgs = () => core.argsOf('host.cropAvatar');
  const confirm = () => fireEvent.click(screen.getByRole('button', { name: '确认' }));
  return { onConfirm, onCancel, stage, image, frame, cropArgs, confirm };
}

function dragBy(stage: HTMLElement, dx: number, dy: number) {
  fireEvent.pointerDown(stage, { pointerId: 1, clientX: 100, clientY: 100 });
  fireEvent.pointerMove(stage, { pointerId: 1, clientX: 100 + dx, clientY: 100 + dy });
  fireEvent.pointerUp(stage, { pointerId: 1, clientX: 100 + dx, clientY: 100 + dy });
}

/** The cut the host was asked for, rounded to whole source pixels. */
const rounded = (args: Record<string, unknown>) =>
  ['x', 'y', 'side'].map((key) => Math.round(args[key] as number));

afterEach(() => {
  vi.restoreAllMocks();
});

describe('AvatarCropDialog', () => {
  it('confirming without moving cuts the centre square and reports the host crop', async () => {
    const { onConfirm, image, frame, cropArgs, confirm } = openCropDialog();
    loadImage(image, 400, 200);
    expect(frame()!.style.cssText).toContain('left: 70px; top: 70px; width: 140px; height: 140px');
    confirm();
    await waitFor(() => expect(onConfirm).toHaveBeenCalledWith(CROPPED));
    expect(cropArgs()[0]!['source']).toBe(SOURCE);
    expect(rounded(cropArgs()[0]!)).toEqual([100, 0, 200]);
  });

  it('a drag moves the frame only as far as the picture reaches', async () => {
    const { onConfirm, stage, image, frame, cropArgs, confirm } = openCropDialog();
    loadImage(image, 400, 200);
    dragBy(stage, 500, -300);
    expect(frame()!.style.left).toBe('140px');
    expect(frame()!.style.top).toBe('70px');
    confirm();
    await waitFor(() => expect(onConfirm).toHaveBeenCalled());
    expect(rounded(cropArgs()[0]!)).toEqual([200, 0, 200]);
  });

  it('zooming shrinks the frame, and zooming back pulls the offset in', async () => {
    const { onConfirm, stage, image, frame, cropArgs, confirm } = openCropDialog();
    loadImage(image, 400, 200);
    const slider = screen.getByRole('slider', { name: '缩放' });
    fireEvent.change(slider, { target: { value: '2' } });
    expect(frame()!.style.width).toBe('70px');
    dragBy(stage, 100, 0); // the frame's centre 100 px right of the picture's centre
    expect(frame()!.style.left).toBe('205px');
    fireEvent.change(slider, { target: { value: '1' } });
    expect(frame()!.style.left).toBe('140px'); // offset pulled back to 70
    confirm();
    await waitFor(() => expect(onConfirm).toHaveBeenCalled());
    expect(rounded(cropArgs()[0]!)).toEqual([200, 0, 200]);
  });

  it('a file that never loads as a picture shows no frame, and "确认" does nothing', async () => {
    const { onConfirm, frame, cropArgs, confirm } = openCropDialog();
    expect(frame()).toBeNull();
    confirm();
    await act(() => Promise.resolve());
    expect(cropArgs()).toEqual([]);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('ignores a click on its backdrop; "×" and "取消" discard', () => {
    const { onCancel } = openCropDialog();
    fireEvent.click(document.querySelector('.avatar-crop')!);
    expect(onCancel).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(onCancel).toHaveBeenCalledTimes(2);
  });
});

describe('AvatarPicker', () => {
  const file = new File(['picture'], 'me.png', { type: 'image/png' });

  function choose(input: HTMLInputElement) {
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    fireEvent.change(input);
  }

  it('reads a chosen file into the crop dialog, and choosing the same file again reopens it', async () => {
    fakeHost({});
    render(<AvatarPicker value={null} onChange={() => undefined} thumbnailHeight={120} />);
    expect(screen.getByRole('button', { name: '头像' })).toBeTruthy();
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    expect(input.accept).toBe('image/*');

    choose(input);
    expect(input.value).toBe('');
    const dialog = await screen.findByRole('dialog', { name: '裁剪头像' });
    expect(dialog.querySelector('img')!.src).toMatch(/^data:image\/png;base64,/);
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(document.querySelector('.avatar-crop-stage')).toBeNull();

    choose(input);
    expect(await screen.findByRole('dialog', { name: '裁剪头像' })).toBeTruthy();
  });

  it('with an avatar shows its thumbnail, sized by height and aspect, and clears to null', () => {
    const onChange = vi.fn();
    render(<AvatarPicker value={CROPPED} onChange={onChange} thumbnailHeight={90} />);
    const thumbnail = screen.getByRole('button', { name: '重新上传头像' });
    expect(thumbnail.title).toBe('重新上传头像');
    loadImage(thumbnail.querySelector('img')!, 300, 400);
    expect([thumbnail.style.height, thumbnail.style.width]).toEqual(['90px', '67.5px']);
    fireEvent.click(screen.getByRole('button', { name: '清除头像' }));
    expect(onChange).toHaveBeenCalledWith(null);
  });
});
