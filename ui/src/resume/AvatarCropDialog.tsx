import { useRef, useState } from 'react';
import type { PointerEvent } from 'react';

import { Dialog } from '../kit/Dialog';
import { hostApi } from '../bridge';
import { clampOffset, fitContain, frameCorner, frameSide, sourceSquare } from './cropGeometry';
import type { Offset } from './cropGeometry';

/** Side of the square stage, in CSS pixels. */
export const STAGE_SIDE = 280;

interface AvatarCropDialogProps {
  /** The chosen file as a data URL. */
  source: string;
  /** Receives the 256 × 256 JPEG cut from the framed square. */
  onConfirm: (dataUrl: string) => void;
  onCancel: () => void;
}

interface Drag {
  pointerX: number;
  pointerY: number;
  offset: Offset;
}

/**
 * The modal "裁剪头像": the picture letterboxed on a dark stage with a square frame the user
 * drags and zooms. It lies above other dialogs, and a click on its backdrop does nothing, so a
 * drag that ends outside the panel never throws the crop away. It is mounted afresh for every
 * chosen file, which resets zoom, offset and natural size.
 */
export function AvatarCropDialog({ source, onConfirm, onCancel }: AvatarCropDialogProps) {
  const [natural, setNatural] = useState<{ width: number; height: number } | null>(null);
  const [zoom, setZoom] = useState(1);
  const [offset, setOffset] = useState<Offset>({ x: 0, y: 0 });
  const [busy, setBusy] = useState(false);
  const drag = useRef<Drag | null>(null);

  // Known only once the picture has loaded; a file that is no image never gets one.
  const fit = natural === null ? null : fitContain(natural.width, natural.height, STAGE_SIDE);
  const side = fit === null ? 0 : frameSide(fit, zoom);

  const onImageLoad = (image: HTMLImageElement) => {
    if (image.naturalWidth <= 0 || image.naturalHeight <= 0) return;
    setNatural({ width: image.naturalWidth, height: image.naturalHeight });
    setOffset({ x: 0, y: 0 });
    setZoom(1);
  };

  const startDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (fit === null) return;
    const stage = event.currentTarget;
    if ('setPointerCapture' in stage) stage.setPointerCapture(event.pointerId);
    drag.current = { pointerX: event.clientX, pointerY: event.clientY, offset };
  };

  const moveDrag = (event: PointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (start === null || fit === null) return;
    const moved = {
      x: start.offset.x + event.clientX - start.pointerX,
      y: start.offset.y + event.clientY - start.pointerY,
    };
    setOffset(clampOffset(moved, fit, zoom));
  };

  const endDrag = () => {
    drag.current = null;
  };

  const changeZoom = (next: number) => {
    setZoom(next);
    if (fit !== null) setOffset(clampOffset(offset, fit, next));
  };

  const confirm = async () => {
    if (fit === null || side <= 0 || busy) return;
    const square = sourceSquare(fit, offset, zoom);
    setBusy(true);
    try {
      onConfirm(await hostApi.cropAvatar(source, square.x, square.y, square.side));
    } catch {
      // The host could not decode the picture after all; the user cancels.
      setBusy(false);
    }
  };

  const corner = fit === null ? null : frameCorner(fit, offset, zoom);

  return (
    <Dialog title="裁剪头像" onClose={onCancel} className="avatar-crop">
      <div
        className="avatar-crop-stage"
        onPointerDown={startDrag}
        onPointerMove={moveDrag}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
      >
        <img
          className="avatar-crop-image"
          src={source}
          alt=""
          draggable={false}
          onLoad={(event) => onImageLoad(event.currentTarget)}
        />
        {corner !== null && side > 0 && (
          <div
            className="avatar-crop-frame"
            style={{ left: corner.x, top: corner.y, width: side, height: side }}
          />
        )}
      </div>
      <label className="avatar-crop-zoom">
        <span className="theme-caption">缩放</span>
        <input
          type="range"
          aria-label="缩放"
          min={1}
          max={3}
          step={0.05}
          value={zoom}
          onChange={(event) => changeZoom(Number(event.target.value))}
        />
      </label>
      <div className="avatar-crop-actions">
        <button type="button" onClick={onCancel}>
          取消
        </button>
        <button type="button" className="button-primary" onClick={() => void confirm()}>
          确认
        </button>
      </div>
    </Dialog>
  );
}
