#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every package a CMake file asks for comes with the set of scripts/deps.sh that builds it.

Reads each pkg_check_modules() and find_package() of the source's CMake files,
finds the file that answers it on this machine (the module's .pc file, the
package's CMake config), and checks that the Debian package owning that file is
in `scripts/deps.sh --list build` (the program's CMake files: what the start
and package commands build) or `--list test` (those of tests/, bench/, fuzz/).
A QUIET find_package is optional and left out.

Exit codes: 0 passed, 1 failed.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

TEST_FOLDERS = ("tests", "bench", "fuzz")
CALL = re.compile(r"\b(pkg_check_modules|find_package)\s*\(([^)]*)\)", re.IGNORECASE)
KEYWORDS = {"REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH", "NO_CMAKE_ENVIRONMENT_PATH",
            "CONFIG", "MODULE", "COMPONENTS", "OPTIONAL_COMPONENTS"}


def wanted(src):
    """(CMake file, what it asks for, 'pc' or 'cmake', name of the file that answers it)"""
    for path in sorted(glob.glob(os.path.join(src, "**", "CMakeLists.txt"), recursive=True)
                       + glob.glob(os.path.join(src, "**", "*.cmake"), recursive=True)):
        rel = os.path.relpath(path, src)
        if rel.startswith("build") or "/build" in rel:
            continue
        text = re.sub(r"#.*", "", open(path, encoding="utf-8").read())
        for kind, args in CALL.findall(text):
            words = args.split()
            if kind.lower() == "pkg_check_modules":
                for mod in words[1:]:
                    if mod not in KEYWORDS:
                        yield rel, mod, "pc", mod + ".pc"
                continue
            if "QUIET" in words or words[0] in ("PkgConfig", "Python3", "Threads"):
                continue
            if "COMPONENTS" in words:
                for comp in words[words.index("COMPONENTS") + 1:]:
                    if comp not in KEYWORDS:
                        yield rel, words[0] + comp, "cmake", words[0] + comp + "Config.cmake"
            else:
                yield rel, words[0], "cmake", words[0] + "Config.cmake"


def answering_file(kind, name, mod):
    if kind == "pc":
        run = subprocess.run(["pkg-config", "--variable=pcfiledir", mod], capture_output=True, text=True)
        return os.path.join(run.stdout.strip(), name) if run.returncode == 0 else None
    hits = glob.glob(f"/usr/lib/*/cmake/*/{name}") + glob.glob(f"/usr/lib/cmake/*/{name}") \
        + glob.glob(f"/usr/share/cmake*/Modules/Find{name[:-len('Config.cmake')]}.cmake")
    return hits[0] if hits else None


def owner(path):
    for candidate in (path, os.path.realpath(path)):
        run = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if run.returncode == 0:
            return run.stdout.split(":")[0].split(",")[0].strip()
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", required=True)
    args = ap.parse_args()
    deps = os.path.join(args.src, "scripts", "deps.sh")
    sets = {}
    for name in ("build", "test"):
        run = subprocess.run(["bash", deps, "--list", name], capture_output=True, text=True)
        sets[name] = set(run.stdout.split()) if run.returncode == 0 else set()
    failures = 0
    for rel, what, kind, name in wanted(args.src):
        which = "test" if rel.split(os.sep)[0] in TEST_FOLDERS else "build"
        f = answering_file(kind, name, what)
        pkg = owner(f) if f else None
        ok = pkg is not None and pkg in sets[which]
        failures += not ok
        print(("ok   " if ok else "FAIL ") + f"{rel}: {what} ({f or 'not found here'}) from "
              f"{pkg or 'no package'}, " + ("in" if ok else "not in") + f" `deps.sh --list {which}`")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
