import { useEffect, useState } from 'react';

import { hostApi } from '../bridge';
import type { FontOption } from '../bridge';
import { familyNamesOf } from './model';

// Asked once a run: the system's fonts do not change under a running page often enough to
// be worth asking at every drawing of the controls.
let missingFaces: Promise<ReadonlySet<string>> | null = null;

async function findMissingFaces(fonts: readonly FontOption[]): Promise<ReadonlySet<string>> {
  const candidates = fonts.filter((option) => !option.shipped);
  const installed = new Set(
    await hostApi.installedFonts(candidates.flatMap((option) => familyNamesOf(option.value))),
  );
  const missing = candidates.filter(
    (option) => !familyNamesOf(option.value).some((family) => installed.has(family)),
  );
  return new Set(missing.map((option) => option.value));
}

/**
 * The values of the font choices (the catalogue's fonts, null while it has not come) whose face
 * is neither shipped nor installed. Empty until the host has answered, and when it cannot: no
 * face is marked on a guess.
 */
export function useMissingFaces(fonts: readonly FontOption[] | null): ReadonlySet<string> {
  const [missing, setMissing] = useState<ReadonlySet<string>>(() => new Set());
  useEffect(() => {
    if (fonts === null) return;
    let shown = true;
    missingFaces ??= findMissingFaces(fonts);
    missingFaces.then(
      (found) => shown && setMissing(found),
      () => {
        missingFaces = null;
      },
    );
    return () => {
      shown = false;
    };
  }, [fonts]);
  return missing;
}
