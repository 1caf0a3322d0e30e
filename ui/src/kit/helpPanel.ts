import { createContext, useContext } from 'react';

/** Opens the help and settings panel; the frame provides it to everything below it. */
export const HelpPanelContext = createContext<() => void>(() => undefined);

export function useOpenHelpPanel(): () => void {
  return useContext(HelpPanelContext);
}
