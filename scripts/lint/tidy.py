#!/usr/bin/env python3
"""Runs clang-tidy over the launcher's own sources in a build's compile_commands.json.

Nearly all of clang-tidy's time goes into matching its checks against the system headers each
translation unit pulls in (nlohmann-json, GTK, the standard library), not against our code. So the
files that share one compile command are checked together, a few at a time, as one translation unit
that includes them: the headers are parsed and matched once per batch instead of once per file. A
batch whose files do not compile together (two helpers of the same name in anonymous namespaces)
is checked again file by file, so nothing is left unchecked.

Usage: tidy.py BUILD_DIR [-j JOBS] [--batch N]. Exits 1 when clang-tidy reports anything.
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


def compile_flags(entry):
    """The entry's flags without the compiler, its output and its source, and without -Werror
    (clang's own warnings are not what this step checks)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags = []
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
    options = parser.parse_args()

    with open(os.path.join(options.build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f)
                   if any(os.path.realpath(os.path.join(e["directory"], e["file"])).startswith(d)
                          for d in LINTED_DIRS)]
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
