import { useEffect, useState } from 'react';

import { useCatalog } from '../state/catalog';
import { hostApi } from '../bridge';
import { textOf } from './model';
import type { Theme } from '../bridge';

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
  // Empty tones are the default theme's; toning waits for the catalogue that holds them.
  const defaultTheme = useCatalog()?.defaultTheme;
  const highlight = textOf(theme['avatarHighlight']) || textOf(defaultTheme?.['avatarHighlight']);
  const shadow = textOf(theme['avatarShadow']) || textOf(defaultTheme?.['avatarShadow']);
  const toneable = defaultTheme !== undefined;

  const [toned, setToned] = useState<string | null>(null);
  // Switching toning on starts without a toned picture: an earlier one may be of other colours.
  const [toningWasOn, setToningWasOn] = useState(duotone);
  if (toningWasOn !== duotone) {
    setToningWasOn(duotone);
    setToned(null);
  }

  useEffect(() => {
    if (!duotone || source === '' || !toneable) return;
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
  }, [source, duotone, highlight, shadow, toneable]);

  if (source === '') return null;
  const shown = duotone && toned !== null ? toned : source;
  return <img className={className} src={shown} alt="" />;
}
