import { createContext, useContext, useEffect, useState } from 'react';
import type { ReactNode } from 'react';

import { appMethods, host as defaultHost } from '../bridge';
import type { Catalog, Host } from '../bridge';

/**
 * The core's catalogue of lists and defaults (templates, fonts, the default theme, section
 * kinds and their item fields, …), asked for once at start. Null until it has come: the
 * first frame is drawn without it, and what needs it appears a moment later.
 */
const CatalogContext = createContext<Catalog | null>(null);

interface CatalogProviderProps {
  children: ReactNode;
  /** The core behind the bridge; tests pass a fake. */
  host?: Pick<Host, 'on' | 'call'>;
  /** A catalogue at hand (tests): no request is made. */
  catalog?: Catalog;
}

export function CatalogProvider({ children, host = defaultHost, catalog }: CatalogProviderProps) {
  const [asked, setAsked] = useState<Catalog | null>(null);
  useEffect(() => {
    if (catalog !== undefined) return;
    let current = true;
    // Without a host (a plain browser) the parts that need the catalogue stay away.
    appMethods(host)
      .catalog()
      .then(
        (answer) => current && setAsked(answer),
        () => undefined,
      );
    return () => {
      current = false;
    };
  }, [host, catalog]);
  return <CatalogContext.Provider value={catalog ?? asked}>{children}</CatalogContext.Provider>;
}

/** The catalogue, or null while it has not come. */
export function useCatalog(): Catalog | null {
  return useContext(CatalogContext);
}
