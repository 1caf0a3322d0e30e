/** The resume page, on which resumes are generated, tailored and exported. */
export function ResumePage() {
  return <section className="resume-page" />;
}
