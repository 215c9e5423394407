#!/bin/sh
# Checks every source of the library, the tests and the benchmarks with clang 14 for
# errors and warnings (treated as errors) without generating code: the second compiler's
# view of the tree at a fraction of a second full build. Like the unity build of the
# first compiler, it reads the sources of each target in batches, so that the Qt and
# standard headers are parsed once per batch.
#
#   sh scripts/clang-check.sh [build folder, default build-clang-check]
set -eu
cd "$(dirname "$0")/.."
dir="${1:-build-clang-check}"
jobs="$(nproc)"

# Moc runs without waiting for what the targets link (nothing is linked here).
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DTAVREL_WERROR=ON -DCMAKE_UNITY_BUILD=ON \
    -DTAVREL_UNITY_TESTS=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
# Sources that include their moc output ("x.moc") need it generated first.
autogen=$(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p')
# shellcheck disable=SC2086
ninja -C "$dir" $autogen >/dev/null
# The generated sources (moc output, resources) are not ours to check; the sources that
# are, each with its own compile command and -fsyntax-only in place of the object file.
python3 - "$dir" <<'EOF' >"$dir/syntax-check-commands"
import json, shlex, sys
entries = json.load(open(sys.argv[1] + "/compile_commands.json"))
for e in entries:
    f = e["file"]
    if "_autogen" in f or "/qrc_" in f or f.endswith(".c"):
        continue
    args = shlex.split(e["command"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT"):
            skip = True
            continue
        if a in ("-MD",):
            continue
        out.append(a)
    out.append("-fsyntax-only")
    print(json.dumps({"dir": e["directory"], "cmd": out}))
EOF
count=$(wc -l <"$dir/syntax-check-commands")
echo "clang-14 syntax check of $count units"
python3 - "$dir/syntax-check-commands" "$jobs" <<'EOF'
import json, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
jobs = [json.loads(l) for l in open(sys.argv[1])]
def run(j):
    r = subprocess.run(j["cmd"], cwd=j["dir"], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr
failed = 0
with ThreadPoolExecutor(int(sys.argv[2])) as pool:
    for code, text in pool.map(run, jobs):
        if code != 0 or text.strip():
            failed += code != 0
            sys.stdout.write(text)
print(f"clang-14 syntax check: {failed} of {len(jobs)} units failed")
sys.exit(1 if failed else 0)
EOF
