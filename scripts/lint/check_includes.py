#!/usr/bin/env python3
"""Refuses an include under src/ that the README's layer table does not allow.

The table in the README ("How the code is laid out") is the one place the layers are written down:
each row names one or more folders under src/ and, in its last column, the layers they may use
("—" for none, "every layer" for all). A file may include headers of its own layer and of the
layers its row names. A row for a sub-folder of another layer (a shell backend) makes that folder a
layer of its own; a system's folder under src/platform belongs to the platform layer, but only its
own files may include its headers, as may only a backend's own files include the backend's.

Usage: check_includes.py [--root DIR]  (DIR holds README.md and src/; the repository by default).
Prints one line per refused include and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

HEADING = "## How the code is laid out"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".cpp", ".hpp", ".in")


def read_table(readme):
    """Returns {layer folder: set of layer folders it may use}, or raises ValueError."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start = text.find(HEADING)
    if start < 0:
        raise ValueError(f"{readme}: no section '{HEADING}'")
    rows = {}
    for line in text[start:].splitlines()[1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        folders = re.findall(r"`src/([^`]+)`", cells[0])
        if not folders:
            continue
        uses = cells[-1]
        for folder in folders:
            rows[folder] = uses
    if not rows:
        raise ValueError(f"{readme}: the layer table names no folder under src/")
    table = {}
    for folder, uses in rows.items():
        if uses == "every layer":
            table[folder] = set(rows)
        elif uses in ("—", "-", ""):
            table[folder] = set()
        else:
            names = {u.strip().strip("`") for u in uses.split(",")}
            unknown = names - set(rows)
            if unknown:
                raise ValueError(f"{readme}: {folder} may use unknown layers {sorted(unknown)}")
            table[folder] = names
    return table


def layer_of(path, layers):
    """The deepest layer folder that holds path (a path relative to src/)."""
    best = None
    for layer in layers:
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def system_folder(path, src):
    """The platform's system folder that holds path, if any (platform/linux, platform/windows)."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "platform" and os.path.isdir(os.path.join(src, "platform", parts[1])):
        return "platform/" + parts[1]
    return None


def check(root):
    src = os.path.join(root, "src")
    table = read_table(os.path.join(root, "README.md"))
    # A sub-folder that is a layer of its own (a backend) is private to itself.
    private = {layer for layer in table if any(layer.startswith(other + "/") for other in table)}
    problems = []
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            own = layer_of(path, table)
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                headers = INCLUDE.findall(f.read())
            for header in headers:
                to = layer_of(header, table)
                if own is None:
                    problems.append(f"{path}: not in any layer of the README's table")
                    break
                if to is None:
                    problems.append(f"{path} includes {header}: not a header of any layer")
                    continue
                closed = system_folder(header, src) or (to if to in private else None)
                if closed and not path.startswith(closed + "/"):
                    problems.append(f"{path} includes {header}: only {closed} may include its own headers")
                elif to != own and to not in table[own]:
                    allowed = ", ".join(sorted(table[own])) or "nothing"
                    problems.append(f"{path} includes {header}: {own} may use {allowed}, not {to}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    args = parser.parse_args()
    try:
        problems = check(os.path.realpath(args.root))
    except (OSError, ValueError) as error:
        print(f"check-includes: {error}", file=sys.stderr)
        return 2
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
