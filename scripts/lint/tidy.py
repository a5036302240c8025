#!/usr/bin/env python3
"""Runs clang-tidy over the launcher's own sources in a build's compile_commands.json.

Nearly all of clang-tidy's time goes into matching its checks against the system headers each
translation unit pulls in (nlohmann-json, GTK, the standard library), not against our code. So the
files that share one compile command are checked together, a few at a time, as one translation unit
that includes them: the headers are parsed and matched once per batch instead of once per file. A
batch whose files do not compile together (two helpers of the same name in anonymous namespaces)
is checked again file by file, so nothing is left unchecked.

A cross build's database (the Windows build's, made with mingw-w64's g++) is checked with --cross:
clang-tidy then parses for the compiler's target, with its C++ library and system headers, and
only the folders given with --only (the Windows layers) are checked, the shared sources being the
plain build's.

Usage: tidy.py BUILD_DIR [-j JOBS] [--batch N] [--cross [--only DIR]...]. Exits 1 when
clang-tidy reports anything.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Generated sources (the embedded front end) live in the build folder and are not ours to lint.
LINTED_DIRS = [os.path.join(ROOT, "src") + os.sep, os.path.join(ROOT, "tools") + os.sep]
# clang 14 lacks __builtin_source_location, which libstdc++ 12's <source_location> needs.
PRELUDE = os.path.join(ROOT, "scripts", "lint", "source_location_clang14.hpp")
CONFIG = os.path.join(ROOT, ".clang-tidy")


def cross_flags(compiler):
    """For clang to parse as `compiler` (a GCC cross compiler) does: its target and its include
    folders, except GCC's own builtin headers, which clang brings in its own form."""
    target = subprocess.run([compiler, "-dumpmachine"], stdout=subprocess.PIPE, text=True,
                            check=True).stdout.strip()
    listing = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             check=True).stderr
    folders = listing.split("#include <...> search starts here:", 1)[1].split("End of search list.", 1)[0]
    flags = ["--target=" + target, "-nostdinc", "-nostdinc++"]
    resource = subprocess.run(["clang", "-print-resource-dir"], stdout=subprocess.PIPE, text=True,
                              check=True).stdout.strip()
    flags += ["-isystem", os.path.join(resource, "include")]
    for folder in folders.split():
        folder = os.path.normpath(folder)
        if os.path.basename(folder) in ("include", "include-fixed") and "/lib/gcc/" in folder:
            continue
        flags += ["-isystem", folder]
    return flags


CROSS = {}


def compile_flags(entry):
    """The entry's flags without the compiler, its output and its source, and without -Werror
    (clang's own warnings are not what this step checks); for a cross compiler, with the flags
    that make clang parse as it does."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags = list(CROSS.get(args[0], []))
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c"):
            skip = arg == "-o"
            continue
        if arg == "-Werror" or arg == entry["file"]:
            continue
        flags.append(arg)
    return flags


def batches(entries, size):
    groups = {}
    for entry in entries:
        key = (entry["directory"], tuple(compile_flags(entry)))
        groups.setdefault(key, []).append(os.path.realpath(os.path.join(entry["directory"],
                                                                         entry["file"])))
    for (directory, flags), files in sorted(groups.items()):
        files.sort()
        count = -(-len(files) // size)
        for i in range(count):
            yield directory, list(flags), files[i::count]


def tidy(directory, flags, source):
    command = ["clang-tidy", "--quiet", "--config-file=" + CONFIG, source, "--", *flags,
               "-include", PRELUDE]
    done = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def reported(output):
    """The lines of clang-tidy's output that are findings, without its counts of suppressions."""
    noise = ("warnings generated", "warning generated", "Suppressed ", "Use -header-filter",
             "treated as error")
    return "\n".join(line for line in output.splitlines()
                     if line.strip() and not any(n in line for n in noise))


def check_batch(batch_dir, directory, flags, files):
    """clang-tidy's exit code and output for `files` checked as one translation unit, or None when
    they do not compile together."""
    if len(files) == 1:
        return tidy(directory, flags, files[0])
    name = hashlib.sha1("\n".join(files).encode()).hexdigest()[:16] + ".cpp"
    unity = os.path.join(batch_dir, name)
    with open(unity, "w", encoding="utf-8") as out:
        for f in files:
            out.write('#include "%s"  // NOLINT(bugprone-suspicious-include)\n' % f)
    code, output = tidy(directory, flags, unity)
    return None if "clang-diagnostic-error" in output else (code, output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--batch", type=int, default=8)
    parser.add_argument("--cross", action="store_true")
    parser.add_argument("--only", action="append", default=[])
    options = parser.parse_args()

    linted = [os.path.join(ROOT, d) + os.sep for d in options.only] or LINTED_DIRS
    with open(os.path.join(options.build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f)
                   if any(os.path.realpath(os.path.join(e["directory"], e["file"])).startswith(d)
                          for d in linted)]
    if options.cross:
        for entry in entries:
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            if args[0] not in CROSS:
                CROSS[args[0]] = cross_flags(args[0])
    batch_dir = os.path.join(os.path.realpath(options.build_dir), "tidy-batches")
    os.makedirs(batch_dir, exist_ok=True)

    failed = False

    def report(code, output):
        nonlocal failed
        text = reported(output)
        if code != 0 or text:
            failed = True
            print(text or output, flush=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        batch_of = {pool.submit(check_batch, batch_dir, d, fl, fs): (d, fl, fs)
                    for d, fl, fs in batches(entries, options.batch)}
        pending = set(batch_of)
        while pending:
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for run in done:
                if run.result() is not None:
                    report(*run.result())
                    continue
                directory, flags, files = batch_of[run]
                pending |= {pool.submit(tidy, directory, flags, f) for f in files}
    print("clang-tidy: %d files, %s" % (len(entries), "findings above" if failed else "clean"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
