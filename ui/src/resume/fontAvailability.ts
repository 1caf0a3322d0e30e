import { useEffect, useState } from 'react';

import { hostApi } from '../bridge';
import { familyNamesOf, fontOptions } from './model';

/** The resume faces the program carries itself: always there. */
const SHIPPED_FAMILIES = new Set(['AR PL UMing CN']);

type FontOption = (typeof fontOptions)[number];

function isShipped(option: FontOption): boolean {
  return familyNamesOf(option.value).some((family) => SHIPPED_FAMILIES.has(family));
}

// Asked once a run: the system's fonts do not change under a running page often enough to
// be worth asking at every drawing of the controls.
let missingFaces: Promise<ReadonlySet<string>> | null = null;

async function findMissingFaces(): Promise<ReadonlySet<string>> {
  const candidates = fontOptions.filter((option) => !isShipped(option));
  const installed = new Set(
    await hostApi.installedFonts(candidates.flatMap((option) => familyNamesOf(option.value))),
  );
  const missing = candidates.filter(
    (option) => !familyNamesOf(option.value).some((family) => installed.has(family)),
  );
  return new Set(missing.map((option) => option.value));
}

/**
 * The values of the font choices whose face is neither shipped nor installed. Empty until the
 * host has answered, and when it cannot: no face is marked on a guess.
 */
export function useMissingFaces(): ReadonlySet<string> {
  const [missing, setMissing] = useState<ReadonlySet<string>>(() => new Set());
  useEffect(() => {
    let shown = true;
    missingFaces ??= findMissingFaces();
    missingFaces.then(
      (found) => shown && setMissing(found),
      () => {
        missingFaces = null;
      },
    );
    return () => {
      shown = false;
    };
  }, []);
  return missing;
}
