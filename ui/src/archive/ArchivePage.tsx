/** The archive page, on which archives are edited. */
export function ArchivePage() {
  return <section className="archive-page" />;
}
