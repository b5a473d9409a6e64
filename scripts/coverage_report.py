#!/usr/bin/env python3
"""Line and branch coverage of the module's folders from the counters of a coverage build.

    scripts/coverage_report.py BUILD_DIR

Reads every .gcno/.gcda pair of the module's own objects in BUILD_DIR (through the cross gcov's
JSON output), adds up the counts of each source line over all the objects that compile it, and
prints a table per file and then every line and branch of host/, order/, sort/, menu/ and
module/ that the suite never reached, as file:line. The module is built without exceptions, so
none of its lines or branches is clean-up for an exception that cannot happen. A line or branch that cannot be reached
from the host's side is marked in the code by a comment `// not reached: <why>` on the line above
it (which covers the statement that follows, up to its end), and is reported apart, as a known
exception. Exits 1 when a line that is not such an exception was never run.
"""
import collections
import json
import os
import pathlib
import re
import subprocess
import sys

FOLDERS = ("host", "order", "sort", "menu", "module")
GCOV = os.environ.get("ORDALIS_GCOV", "i686-w64-mingw32-gcov-posix")
EXCEPTION = re.compile(r"//\s*not reached:\s*(.+)$")


def gcov_json(gcno):
    out = subprocess.run([GCOV, "--json-format", "--stdout", "--branch-probabilities", str(gcno)],
                         capture_output=True, text=True, cwd=gcno.parent).stdout
    for line in out.splitlines():
        if line.startswith("{"):
            yield json.loads(line)


def excuses(text):
    """Line number -> the reason of the `not reached` comment above the statement it stands in."""
    marked, why = {}, None
    for n, line in enumerate(text, 1):
        found = EXCEPTION.search(line)
        if found and line.strip().startswith("//"):
            why = found
            continue
        if why:
            marked[n] = why
            # The marked statement ends with the line that ends in ';' or '{' or '}'.
            if line.rstrip().endswith((";", "{", "}")):
                why = None
    return lambda n: marked.get(n)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    # The module's objects: its library, and the DLL entry wherever it is compiled.
    objects = [g for g in build.rglob("*.gcno")
               if "ordalis_module.dir" in g.parts or g.name == "dll_main.cpp.gcno"]
    lines = collections.defaultdict(lambda: collections.defaultdict(int))  # file -> line -> count
    branches = collections.defaultdict(lambda: collections.defaultdict(list))  # file -> line -> counts
    for gcno in objects:
        if not gcno.with_suffix(".gcda").exists():
            continue  # compiled, never run: its lines count as not run through other objects
        for report in gcov_json(gcno):
            for f in report["files"]:
                path = pathlib.Path(f["file"])
                if not path.is_absolute():
                    path = (gcno.parent / path).resolve()
                try:
                    rel = path.relative_to(root)
                except ValueError:
                    continue
                if rel.parts[0] not in FOLDERS:
                    continue
                for l in f["lines"]:
                    n = l["line_number"]
                    lines[rel][n] += l["count"]
                    counts = [b["count"] for b in l["branches"]]
                    known = branches[rel][n]
                    known.extend([0] * (len(counts) - len(known)))
                    for i, c in enumerate(counts):
                        known[i] += c
    # A source of the folders that no object of the module compiles is not part of what ran.
    compiled = {g.name[: -len(".gcno")] for g in objects}
    unbuilt = [source.relative_to(root) for folder in FOLDERS
               for source in sorted((root / folder).glob("*.cpp")) if source.name not in compiled]

    missed, excused = [], []
    print(f"{'file':36} {'lines':>14} {'branches':>14}")
    total = [0, 0, 0, 0]
    for rel in sorted(lines):
        text = (root / rel).read_text().splitlines()
        reason = excuses(text)
        file_lines = lines[rel]
        run = sum(1 for c in file_lines.values() if c > 0)
        taken = sum(1 for bs in branches[rel].values() for c in bs if c > 0)
        all_branches = sum(len(bs) for bs in branches[rel].values())
        total = [total[0] + run, total[1] + len(file_lines), total[2] + taken,
                 total[3] + all_branches]
        print(f"{str(rel):36} {run:>6} of {len(file_lines):<5} {taken:>6} of {all_branches:<5}")
        for n in sorted(file_lines):
            why = reason(n)
            if file_lines[n] == 0:
                (excused if why else missed).append(
                    f"{rel}:{n}: line not run" + (f" ({why.group(1)})" if why else ""))
            for i, c in enumerate(branches[rel].get(n, [])):
                if c == 0 and file_lines[n] > 0:
                    entry = f"{rel}:{n}: branch {i} of {len(branches[rel][n])} never taken"
                    (excused if why else missed).append(
                        entry + (f" ({why.group(1)})" if why else ""))
    print(f"{'all':36} {total[0]:>6} of {total[1]:<5} {total[2]:>6} of {total[3]:<5}")
    missed = [f"{rel}: no object of the module compiles it" for rel in unbuilt] + missed
    if excused:
        print("\nNot reached from the host's side, as marked in the code:")
        print("\n".join("  " + e for e in excused))
    if missed:
        print("\nNot covered:")
        print("\n".join("  " + m for m in missed))
    lines_missed = [m for m in missed if "line not run" in m or "no object" in m]
    print(f"\ncoverage: {len(lines_missed)} lines and "
          f"{len(missed) - len(lines_missed)} branches not covered, {len(excused)} known exceptions")
    return 1 if lines_missed else 0


if __name__ == "__main__":
    sys.exit(main())
