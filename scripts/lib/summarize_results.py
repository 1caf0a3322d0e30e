#!/usr/bin/env python3
"""Adds up the JUnit reports of the test suites and prints "N passed, N failed".

usage: summarize_results.py [--extra-failures N] RESULTS_DIR SUITE...
Each SUITE must have written RESULTS_DIR/SUITE.xml; a suite that wrote no
report (it crashed or did not build) counts as one failure, and so does each
failed check that has no report of its own (--extra-failures). Exits non-zero
when anything failed or no test ran at all.
"""
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def count(report: Path) -> tuple[int, int, int]:
    passed = failed = skipped = 0
    for case in ElementTree.parse(report).iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            skipped += 1
        else:
            passed += 1
    return passed, failed, skipped


def main(results: str, suites: list[str], extra_failures: int) -> int:
    totals = [0, extra_failures, 0]
    for suite in suites:
        report = Path(results) / f"{suite}.xml"
        try:
            figures = count(report)
        except (OSError, ElementTree.ParseError) as error:
            print(f"{suite}: no usable report ({error})", file=sys.stderr)
            figures = (0, 1, 0)
        print(f"{suite}: {figures[0]} passed, {figures[1]} failed, {figures[2]} skipped", file=sys.stderr)
        totals = [a + b for a, b in zip(totals, figures)]
    passed, failed, skipped = totals
    line = f"{passed} passed, {failed} failed"
    print(line + (f", {skipped} skipped" if skipped else ""))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    arguments = sys.argv[1:]
    extra = 0
    if arguments[:1] == ["--extra-failures"]:
        extra = int(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 2:
        sys.exit(__doc__)
    sys.exit(main(arguments[0], arguments[1:], extra))
