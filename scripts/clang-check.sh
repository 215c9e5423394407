#!/bin/sh
# Checks every source of the library, the tests and the benchmarks with clang 14 for
# errors and warnings (treated as errors) without generating code: the second compiler's
# view of the tree at a fraction of a second full build.
#
# It reads the compile commands of an existing (GCC) build folder instead of configuring
# one of its own, so that moc and the resource compiler, whose output the sources
# include, do not run a second time. It reads the build's unity batches, so that the Qt
# and standard headers are parsed once per batch. The compile commands are the first
# compiler's: an option that only GCC knows is left out.
#
#   sh scripts/clang-check.sh [build folder, default build]
set -eu
cd "$(dirname "$0")/.."
dir="${1:-build}"
jobs="$(nproc)"

if [ ! -f "$dir/compile_commands.json" ]; then
    cmake -S . -B "$dir" -G Ninja -DTAVREL_WERROR=ON >/dev/null
fi
# Sources that include their moc output ("x.moc") need it generated; after a build this
# finds nothing to do.
autogen=$(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p')
# shellcheck disable=SC2086
ninja -C "$dir" $autogen >/dev/null

python3 - "$dir" "$jobs" <<'EOF'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

build, jobs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
# Options of the first compiler that clang does not know.
gcc_only = {"-Wno-subobject-linkage"}

def check_command(args):
    """The compile command with clang in place of the compiler (and of a launcher such as
    ccache before it), without output files, warnings as errors."""
    while not os.path.basename(args[0]).startswith(("c++", "g++", "clang++")):
        args = args[1:]
    out, skip = ["clang++-14", "-Werror"], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT"):
            skip = True
        elif a == "-MD" or a in gcc_only:
            pass
        else:
            out.append(a)
    return out + ["-fsyntax-only"]

units = []
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    f = e["file"]
    # The generated sources (moc output, resources) are not ours to check; the sanitizer
    # build of the fuzz test reads sources that their own targets bring already.
    if "_autogen" in f or "/qrc_" in f or f.endswith(".c") or "_asan.dir/" in f:
        continue
    units.append((e["directory"], check_command(shlex.split(e["command"]))))

print(f"clang-14 syntax check of {len(units)} units")
def run(unit):
    r = subprocess.run(unit[1], cwd=unit[0], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr
failed = 0
with ThreadPoolExecutor(jobs) as pool:
    for code, text in pool.map(run, units):
        if code != 0 or text.strip():
            failed += code != 0
            sys.stdout.write(text)
print(f"clang-14 syntax check: {failed} of {len(units)} units failed")
sys.exit(1 if failed else 0)
EOF
