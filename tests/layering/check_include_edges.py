#!/usr/bin/env python3
"""Checks every `#include "<area>/…"` in src/ against the areas each area may use, and that no CMake file of the
repository includes a file optionally.

The build already refuses an include of an area a library does not link; this check also catches a link that
should not exist, since a wrong-way link would let the include compile. An `include(… OPTIONAL)` lets a renamed or
moved file drop out of the build without a word, taking its sources and tests with it.
"""
import os
import pathlib
import re
import sys

# The layering: each area and the areas below it that it may include. Keep in step with the areas' link lines.
MAY_USE = {
    "support": set(),
    "model": {"support"},
    "library": {"model", "support"},
    "import": {"library", "model", "support"},
    "engine": {"library", "model", "support"},
    "server": {"support"},
    "student": {"engine", "server", "library", "model", "support"},
    "cloud": {"student", "server", "support"},
    "app": {"cloud", "student", "engine", "import", "library", "server", "model", "support"},
}
APP_AND_BELOW = MAY_USE["app"] | {"app"}
MAY_USE["ui"] = APP_AND_BELOW
for view_area in ("display", "editor", "cloudui"):
    MAY_USE[view_area] = APP_AND_BELOW | {"ui"}
MAY_USE["setup"] = MAY_USE["editor"] | {"editor"}
MAY_USE["control"] = MAY_USE["setup"] | {"setup", "display", "cloudui"}
MAY_USE["shell"] = APP_AND_BELOW | {"ui"}

# The executable's entry and the view roots' wiring beside it (linked by the executable and the GUI test host) link
# every view module and hand the view roots what they need; they are not part of the app library whose layering the
# table describes.
EXECUTABLE_ENTRY = {"app/main.cpp", "app/ViewRoots.cpp", "app/ViewRoots.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/')
# A CMake include() call, its arguments possibly spread over lines; comments are removed before matching.
CMAKE_INCLUDE = re.compile(r'\binclude\s*\(([^)]*)\)', re.IGNORECASE)
CMAKE_COMMENT = re.compile(r'#[^\n]*')
# Folders of the repository that hold no CMake file of ours: build trees and installed packages.
SKIPPED_FOLDERS = {".git", "node_modules"}


def violations(src_root: pathlib.Path):
    for area_dir in sorted(p for p in src_root.iterdir() if p.is_dir()):
        area = area_dir.name
        if area not in MAY_USE:
            yield f"{area_dir}: an area missing from the layering table"
            continue
        for path in sorted(area_dir.rglob("*")):
            if path.suffix not in (".h", ".cpp") or path.relative_to(src_root).as_posix() in EXECUTABLE_ENTRY:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                used = match.group(1)
                if used != area and used in MAY_USE and used not in MAY_USE[area]:
                    yield f"{path}:{number}: {area} may not include {used} ({line.strip()})"


def cmake_files(repository: pathlib.Path):
    for folder, subfolders, files in os.walk(repository):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith("build"))
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield pathlib.Path(folder) / name


def optional_includes(text: str):
    """The 1-based line of every include() that carries OPTIONAL."""
    code = CMAKE_COMMENT.sub("", text)
    for match in CMAKE_INCLUDE.finditer(code):
        if "OPTIONAL" in match.group(1).split():
            yield code.count("\n", 0, match.start()) + 1


def cmake_violations(repository: pathlib.Path):
    for path in cmake_files(repository):
        for number in optional_includes(path.read_text(encoding="utf-8")):
            yield f"{path}:{number}: include(… OPTIONAL): a missing file must fail the build"


def main() -> int:
    src_root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    repository = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else src_root.parent
    found = list(violations(src_root)) + list(cmake_violations(repository))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layering or optional")
        return 1
    print("every include follows the layering and none is optional")
    return 0


if __name__ == "__main__":
    sys.exit(main())
