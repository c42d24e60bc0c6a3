#!/usr/bin/env python3
"""The self-test of scripts/check-unity-names.py, run by scripts/check-house.sh.

scripts/tests/unity-names/ is a small tree of eight targets. In seven of them two files each
compile alone and break in one batch: a helper a file keeps beside a header's inline function of
the same name that the other file includes (an ambiguous call), an external function beside a
static one (a redefinition), one alias for two types, two headers that define one function, each
included by one file, a macro a file leaves defined beside a constant of its name in the other
file, a macro of a header one file includes beside a function of its name in a header the other
file includes, and a using-directive at file scope in a header one file includes (an ambiguous
call in the other). The eighth keeps the same names apart, and holds the harmless shapes of the
last three (a macro undefined where its file ends, macros of a header every file that names them
includes, a using-directive in a function or in a namespace of the header's own): it passes. The
compiler is asked too, so that each case stays what it claims to be: every file compiles alone,
and each target as one batch breaks, or (the eighth) compiles.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "unity-names")
SCRIPT = os.path.join(HERE, "..", "check-unity-names.py")

EXPECTED = {
    "km_ambiguous": "unity names: km::helper is kept by src/ambiguous/Writer.cpp:5 and declared by "
    "src/ambiguous/Helpers.h:4, which src/ambiguous/Reader.cpp:1 includes, both in km_ambiguous",
    "km_linkage": "unity names: km::count is kept by src/linkage/Tally.cpp:3 and declared with linkage by "
    "src/linkage/Counter.cpp:2, both in km_linkage",
    "km_alias": "unity names: km::Id is kept by src/alias/Ledger.cpp:2 and src/alias/Member.cpp:3, both in km_alias",
    "km_headers": "unity names: km::total is declared by src/headers/Sums.h:4, which src/headers/Book.cpp:1 includes, "
    "and by src/headers/Totals.h:5, which src/headers/Page.cpp:1 includes, both in km_headers",
    "km_macro": "unity names: #define PAGE_ROWS is kept by src/macro/Amounts.cpp:3 and meets that name at "
    "src/macro/Rows.cpp:2, both in km_macro (#undef it where the file ends)",
    "km_header_macro": "unity names: #define larger is declared by src/header_macro/Limits.h:5, which "
    "src/header_macro/Budget.cpp:1 includes, and meets that name at src/header_macro/Report.h:6, which "
    "src/header_macro/Report.cpp:1 includes, both in km_header_macro",
    "km_directive": "unity names: src/directive/Book.h:10: `using namespace book;` at file scope reaches the files "
    "after the one that includes it: src/directive/Book.cpp:1 includes it and src/directive/Page.cpp does not, "
    "both in km_directive (put it in a function or in a namespace of the header's own)",
    "km_apart": None,
}


def compiles(sources):
    """Whether the files, one batch of them as CMake writes it, compile for syntax."""
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as batch:
        batch.write("".join(f'#include "{s}"\n' for s in sources))
        batch.flush()
        result = subprocess.run(
            ["c++", "-std=c++20", "-fsyntax-only", batch.name], capture_output=True, text=True
        )
    return result.returncode == 0


def main():
    faults = []
    run = subprocess.run([sys.executable, SCRIPT, "--root", TREE], capture_output=True, text=True)
    got = sorted(run.stderr.splitlines())
    want = sorted(line for line in EXPECTED.values() if line)
    if got != want or run.returncode != 1:
        faults.append(
            "the check over scripts/tests/unity-names said (exit "
            + str(run.returncode)
            + "):\n  "
            + "\n  ".join(got)
            + "\nand should have said (exit 1):\n  "
            + "\n  ".join(want)
        )
    batches = []  # (whether it compiles, its files, the fault if not)
    for target, fault in EXPECTED.items():
        folder = os.path.join(TREE, "src", target.removeprefix("km_"))
        sources = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".cpp"))
        batches += [(True, [s], f"{os.path.relpath(s, TREE)} does not compile alone") for s in sources]
        batches.append((fault is None, sources, f"{target} as one batch {'fails' if fault is None else 'compiles'}"))
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = pool.map(lambda batch: compiles(batch[1]), batches)
        faults += [fault for (should, _, fault), did in zip(batches, results) if did != should]
    for fault in faults:
        print("unity names self-test: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
