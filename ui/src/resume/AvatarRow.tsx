import { useLayoutEffect, useRef, useState } from 'react';

import { isImageDataUrl } from './AvatarImage';
import { AvatarPicker } from './AvatarPicker';
import { AvatarControls } from './ThemeControls';
import type { PatchTheme } from './ThemeControls';
import type { ResumeDocument } from '../bridge';

// The thumbnail's height until the controls column has been measured.
const UNMEASURED_HEIGHT = 120;

interface AvatarRowProps {
  resume: ResumeDocument | null;
  onAvatarChange: (value: string | null) => void;
  patchTheme: PatchTheme;
}

/**
 * The picker and, with an avatar, the avatar controls beside it. The thumbnail is as tall as the
 * controls column, measured again whenever the column changes size.
 */
export function AvatarRow({ resume, onAvatarChange, patchTheme }: AvatarRowProps) {
  const avatar = resume?.avatarDataUrl;
  const hasAvatar = isImageDataUrl(avatar);
  const duotone = resume?.theme['avatarDuotone'] === true;
  const column = useRef<HTMLDivElement>(null);
  const [columnHeight, setColumnHeight] = useState(0);

  useLayoutEffect(() => {
    const element = column.current;
    if (element === null || typeof ResizeObserver === 'undefined') return;
    // The observer reports the first size as soon as it starts observing.
    const observer = new ResizeObserver(() =>
      setColumnHeight(element.getBoundingClientRect().height),
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [hasAvatar, avatar, duotone]);

  return (
    <div className="theme-row avatar-row">
      <AvatarPicker
        value={avatar}
        onChange={onAvatarChange}
        thumbnailHeight={columnHeight > 0 ? columnHeight : UNMEASURED_HEIGHT}
      />
      {hasAvatar && resume !== null && (
        <div ref={column}>
          <AvatarControls theme={resume.theme} patchTheme={patchTheme} />
        </div>
      )}
    </div>
  );
}
