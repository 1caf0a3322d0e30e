import { useLayoutEffect } from 'react';
import type { RefObject } from 'react';

/** The room kept between a fitted pane and the window's bottom edge, in px. */
const BOTTOM_GAP = 16;

/**
 * Sets `--pane-room` on a sticky pane: the height from its top, where it shows now, to the
 * window's bottom edge. Its top moves while the page scrolls until the pane sticks, so the
 * height follows every scroll and resize; what the pane keeps at its bottom stays in view.
 */
export function useWindowFittedPane(pane: RefObject<HTMLElement | null>) {
  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null) return undefined;
    const fit = () => {
      const room = window.innerHeight - element.getBoundingClientRect().top - BOTTOM_GAP;
      element.style.setProperty('--pane-room', `${Math.round(room)}px`);
    };
    fit();
    window.addEventListener('scroll', fit, { passive: true });
    window.addEventListener('resize', fit);
    return () => {
      window.removeEventListener('scroll', fit);
      window.removeEventListener('resize', fit);
    };
  }, [pane]);
}
