import { useEffect, useState } from 'react';

import { hostApi } from '../bridge';
import { textOf } from './model';
import type { Theme } from './types';

const DEFAULT_HIGHLIGHT = '#d9e6f4';
const DEFAULT_SHADOW = '#3a6ea5';

/**
 * True for a picture held in the document itself. Any other address (a web address above all)
 * would make the page load it, so it is never shown.
 */
export function isImageDataUrl(value: unknown): value is string {
  return typeof value === 'string' && /^data:image\//i.test(value);
}

interface AvatarImageProps {
  dataUrl: string | null | undefined;
  theme: Theme;
  className?: string;
}

/**
 * The avatar picture, two-toned when the theme's `avatarDuotone` asks for it. Toning runs in
 * the host; until its result is ready the last toned picture stays (the untoned one when none
 * has been made since toning was switched on), and a result for an older picture or older
 * colours is dropped.
 */
export function AvatarImage({ dataUrl, theme, className = 'rv-avatar' }: AvatarImageProps) {
  const source = isImageDataUrl(dataUrl) ? dataUrl : '';
  const duotone = theme['avatarDuotone'] === true;
  const highlight = textOf(theme['avatarHighlight']) || DEFAULT_HIGHLIGHT;
  const shadow = textOf(theme['avatarShadow']) || DEFAULT_SHADOW;

  const [toned, setToned] = useState<string | null>(null);
  // Switching toning on starts without a toned picture: an earlier one may be of other colours.
  const [toningWasOn, setToningWasOn] = useState(duotone);
  if (toningWasOn !== duotone) {
    setToningWasOn(duotone);
    setToned(null);
  }

  useEffect(() => {
    if (!duotone || source === '') return;
    let current = true;
    hostApi.duotone(source, highlight, shadow).then(
      (url) => {
        if (current) setToned(url);
      },
      // A picture that cannot be toned stays as it is shown.
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [source, duotone, highlight, shadow]);

  if (source === '') return null;
  const shown = duotone && toned !== null ? toned : source;
  return <img className={className} src={shown} alt="" />;
}
