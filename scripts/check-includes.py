#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer it may not depend on.

Layers point one way: app -> content -> game -> engine <- backend, and inside the engine each
module may reach only the modules listed for it below (core reaches nothing). Tests, benchmarks
and fuzz targets may include anything. Prints one line per offence, as file:line: what and why.

usage: scripts/check-includes.py [ROOT]    (ROOT defaults to the repository)
"""
import os
import re
import sys

# Who may include whom: the folder of the including file (the longest match wins) -> the folders
# whose headers it may include. Its own folder is always allowed.
ALLOWED = {
    "src/engine/core": [],
    "src/engine/input": ["src/engine/core"],
    "src/engine/physics": ["src/engine/core"],
    "src/engine/nav": ["src/engine/core"],
    "src/engine/anim": ["src/engine/core"],
    "src/engine/render": ["src/engine/core"],
    "src/engine/ui": ["src/engine/core", "src/engine/input"],
    # The listener follows the camera; occlusion is a ray cast.
    "src/engine/audio": ["src/engine/core", "src/engine/physics", "src/engine/render"],
    "src/engine/platform": ["src/engine/core"],
    "src/backend": ["src/engine"],
    "src/game": ["src/engine"],
    # The base of the game: what it needs from above is declared in CoreLinks.h and made in
    # game/links.
    "src/game/core": ["src/engine"],
    "src/content": ["src/game", "src/engine"],
    "src/app": ["src/content", "src/game", "src/backend", "src/engine"],
}

# Known crossings, each with the reason it stays for now. Keep this list short.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_rule(rel):
    best = None
    for folder in ALLOWED:
        if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def target_folder(header):
    # Project headers are named from src/ ("engine/core/Object.h"); anything else (the C++
    # library, GLM, GLFW, a file beside the includer) is not a layer's.
    path = "src/" + header
    return folder_rule(path), path


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    offences = []
    used = set()
    for base, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            full = os.path.join(base, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            own = folder_rule(rel)
            if own is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    theirs, path = target_folder(m.group(1))
                    # A header named relative to the includer would slip past the rules.
                    if theirs is None and os.path.exists(os.path.join(base, m.group(1))):
                        offences.append(f"{rel}:{number}: includes {m.group(1)} by a relative "
                                        "path; name it from src/")
                        continue
                    if theirs is None or theirs == own or theirs in ALLOWED[own]:
                        continue
                    # A layer reaches down into its own base (game into game/core).
                    if theirs.startswith(own + "/"):
                        continue
                    # An engine module's folder also covers the whole engine for the layers
                    # that may use it.
                    if any(theirs.startswith(a + "/") for a in ALLOWED[own]):
                        continue
                    if (rel, path) in EXCEPTIONS:
                        used.add((rel, path))
                        continue
                    may = ("only " + ", ".join(a[4:] for a in ALLOWED[own]) if ALLOWED[own]
                           else "nothing outside itself")
                    offences.append(f"{rel}:{number}: includes {m.group(1)}, but {own[4:]} may "
                                    f"include {may}")
    for o in offences:
        print(o)
    for stale in sorted(set(EXCEPTIONS) - used):
        print(f"check-includes: the exception {stale[0]} -> {stale[1]} is no longer needed; "
              "remove it")
    if offences:
        print(f"check-includes: {len(offences)} include(s) cross a layer boundary", file=sys.stderr)
        return 1
    print("check-includes: every include stays inside its layer's boundary")
    return 0


if __name__ == "__main__":
    sys.exit(main())
