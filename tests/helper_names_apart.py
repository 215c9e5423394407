#!/usr/bin/env python3
"""Fails when a file-local function of one source of a unity batch is called by name in
another source of that batch.

In a unity batch (CMake's Unity/unity_N_cxx.cxx, which includes several sources), the
file-local helpers of one source are visible to the sources after it. Two helpers with the
same signature do not compile; a helper and a function of the same name with other
parameters (the neighbour's own helper, or one from a shared header) do, and a call may
then pick the wrong overload without a word. File-local functions are those defined at the
start of a line within an unnamed namespace, or static.

    helper_names_apart.py <build folder>
"""
import collections
import pathlib
import re
import sys

# A definition's head: optional specifiers and template head, a return type, and an
# unqualified name followed by "(" (methods, "Type::name(", are left out).
HEAD = re.compile(
    r"^(?:(?:static|inline|constexpr|\[\[nodiscard\]\]|\[\[maybe_unused\]\])\s+)*"
    r"(?:template\s*<.*>\s*)?(?:const\s+)?[A-Za-z_][\w:]*(?:<[^;{}]*>)?[\s*&]+(\w+)\s*\(")
INCLUDE = re.compile(r'^#include\s+"([^"]+)"')


CODE_NOISE = re.compile(r'//.*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def file_local_functions(source: pathlib.Path) -> set[str]:
    """Functions defined at the start of a line in an unnamed namespace, or static."""
    names = set()
    depth = 0
    unnamed = []  # brace depths at which unnamed namespaces were opened
    for line in source.read_text(encoding="utf-8", errors="replace").splitlines():
        m = HEAD.match(line)
        # Macros (TEST, TEST_F) are upper case; a line ending in ";" declares.
        if m and (unnamed or line.startswith("static ")) and not m.group(1).isupper() \
                and not line.rstrip().endswith(";") and m.group(1) not in ("operator", "PrintTo", "qHash"):
            names.add(m.group(1))
        code = CODE_NOISE.sub("", line)
        if re.match(r"^\s*namespace\s*\{", code):
            unnamed.append(depth)
        depth += code.count("{") - code.count("}")
        while unnamed and depth <= unnamed[-1]:
            unnamed.pop()
    return names


def called(text: str, name: str) -> bool:
    """Whether the text calls a free function of this name (not a member "x.name(")."""
    return re.search(r"(?<![\w.>:])" + re.escape(name) + r"\s*\(", text) is not None


def main() -> int:
    build = pathlib.Path(sys.argv[1])
    clashes = []
    batches = sorted(build.glob("**/Unity/unity_*.cxx"))
    for batch in batches:
        sources = [pathlib.Path(m.group(1)) for m in map(INCLUDE.match, batch.read_text().splitlines())
                   if m and m.group(1).endswith(".cpp")]
        texts = {source: CODE_NOISE.sub("", source.read_text(encoding="utf-8", errors="replace"))
                 for source in sources}
        for source in sources:
            for name in sorted(file_local_functions(source)):
                others = [other.name for other in sources if other != source and called(texts[other], name)]
                if others:
                    clashes.append(f"{batch.relative_to(build)}: {name}, defined in {source.name}, "
                                   f"called in {', '.join(others)}")
    if clashes:
        print("A file-local function of one source is named in another source of its unity batch;")
        print("give it a name of its own:")
        print("\n".join(clashes))
        return 1
    print(f"{len(batches)} unity batches, no function of one source named in another")
    return 0


if __name__ == "__main__":
    sys.exit(main())
