import type { Theme } from './types';

interface AvatarImageProps {
  dataUrl: string | null | undefined;
  theme: Theme;
  className?: string;
}

/**
 * The avatar picture. The two-tone rendering (`avatarDuotone`) is applied by the host before
 * this point later; here the picture is drawn as it is.
 */
export function AvatarImage({ dataUrl, className = 'rv-avatar' }: AvatarImageProps) {
  if (typeof dataUrl !== 'string' || dataUrl === '') return null;
  return <img className={className} src={dataUrl} alt="" />;
}
