#!/usr/bin/env python3
"""Checks that every #include "..." in src/ points into the same library or
one that library links (directly or not). Prints each include that points
upward as `file:line lib -> lib` and exits 1 if there is any.

Usage: scripts/check_layers.py [SRC_DIR]   (default: src/ next to this script)
"""
import os
import re
import sys

# Path prefix below src/ -> library; the longest prefix wins.
LIBRARIES = {
    "project/tasks/": "qvn_core",
    "project/db/": "qvn_core",
    "project/index/": "qvn_core",
    "project/files/": "qvn_core",
    "project/text/": "qvn_core",
    "project/state/": "qvn_core",
    "project/icons/": "qvn_icons",
    "project/code_control/": "qvn_code_control",
    "project/keys/": "qvn_workbench",
    "project/notebook/": "qvn_workbench",
    "project/view/": "qvn_workbench",
    "project/app/": "qvn_app",
    "project_php/": "qvn_project_php",
    "project_sql/": "qvn_project_sql",
    "widgets/": "qvn_widgets",
    "themes/": "qvn_themes",
    "features/": "qvn_features",
    "main_frame/": "qvn_main_frame",
    "main/": "qvn_main",
}

# The direct links between the libraries (src/CMakeLists.txt).
LINKS = {
    "qvn_core": [],
    "qvn_icons": ["qvn_core"],
    "qvn_code_control": ["qvn_icons"],
    "qvn_workbench": ["qvn_code_control"],
    "qvn_themes": ["qvn_code_control"],
    "qvn_widgets": ["qvn_workbench"],
    "qvn_app": ["qvn_workbench", "qvn_themes"],
    "qvn_project_php": ["qvn_core"],
    "qvn_project_sql": ["qvn_core"],
    "qvn_features": ["qvn_app", "qvn_widgets", "qvn_themes", "qvn_project_php", "qvn_project_sql"],
    "qvn_main_frame": ["qvn_features"],
    "qvn_main": ["qvn_main_frame"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def library_of(path):
    best = None
    for prefix, library in LIBRARIES.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, library)
    return best[1] if best else None


def reachable(library):
    seen = set()
    stack = [library]
    while stack:
        current = stack.pop()
        if current in seen:
            continue
        seen.add(current)
        stack.extend(LINKS[current])
    return seen


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    src = os.path.normpath(src)
    allowed = {library: reachable(library) for library in LINKS}
    faults = 0
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            relative = os.path.relpath(full, src)
            own = library_of(relative)
            if own is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = library_of(match.group(1))
                    if target is not None and target not in allowed[own]:
                        print(f"src/{relative}:{number} {own} -> {target}")
                        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
