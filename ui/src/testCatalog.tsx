import { render } from '@testing-library/react';
import type { RenderOptions } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';

import catalogJson from '../../tests/data/catalog.json';
import { CatalogProvider } from './state/catalog';
import type { Catalog } from './bridge';

/**
 * The core's catalogue as tests/data/catalog.json holds it; the core's app_catalog_test fails
 * when the file and the core differ, so the page's tests draw with what the core sends.
 */
export const testCatalog = catalogJson as Catalog;

/** Gives a part drawn on its own the catalogue, as the app's provider does once it has come. */
export function WithCatalog({ children }: { children: ReactNode }) {
  return <CatalogProvider catalog={testCatalog}>{children}</CatalogProvider>;
}

/** `render` of testing-library, the part drawn inside the catalogue (rerenders too). */
export function renderWithCatalog(ui: ReactElement, options: Omit<RenderOptions, 'wrapper'> = {}) {
  return render(ui, { ...options, wrapper: WithCatalog });
}
