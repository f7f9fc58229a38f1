#!/usr/bin/env python3
"""Checks that no source file of a unity batch leans on another file of its batch.

    scripts/compile_alone.py BUILD_DIR [JOBS]

A unity batch compiles eight files as one, so a file that lacks an include can borrow it from a
file before it in the batch and nobody notices until the batches change. This reads the unity
files of an already built folder (its compile_commands.json, its generated moc and resource
files), and runs clang's syntax check on each file of every batch without the other files, with
the compile options of its batch and its precompiled header. The first file of a batch, and
files outside batches, are compiled without other files by the build already.

That is all it checks: the precompiled header (the common Qt, standard and GoogleTest headers
of cmake/pch.cmake) stays in, as it is in every build, batched or not, so a file that uses one
of those headers without including it passes here and fails only a build with -DMX_PCH=OFF.
Checking without it would parse those headers again for every file, which costs CI far more
than the check itself (docs/testrig.md).

A syntax check is enough to find a missing declaration and is far cheaper than a second build:
clang's precompiled headers can hold the templates their headers instantiate
(-fpch-instantiate-templates), so each file pays only for its own code. Warnings are the
build's business (gcc, with its own set), so only errors count here.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

DROPPED = ('-c', '-Winvalid-pch', '-fno-sanitize-recover=undefined')


def clang_options(command):
    """The batch's options for clang: without output, sanitizers and gcc's PCH check."""
    args = shlex.split(command)[1:]
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a == '-o':
            i += 2
            continue
        if a not in DROPPED and not a.startswith('-fsanitize'):
            out.append(a)
        i += 1
    return out


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    work_dir = os.path.join(build, 'compile-alone')
    os.makedirs(work_dir, exist_ok=True)

    pchs = {}    # precompiled header text -> (clang pch, options, directory)
    checks = []  # (source, clang arguments, directory)
    for e in entries:
        if not re.search(r'/unity_[0-9]+_cxx\.cxx$', e['file']):
            continue
        with open(e['file'], encoding='utf-8') as f:
            members = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        options = clang_options(e['command'])[:-1]  # the unity file is the last argument
        if '-include' in options:
            k = options.index('-include')
            header = options[k + 1]
            del options[k:k + 2]
            if header not in pchs:
                pchs[header] = (os.path.join(work_dir, f'pch{len(pchs)}.pch'), list(options), e['directory'])
            options += ['-include-pch', pchs[header][0]]
        # The first file of a batch is compiled as it would be alone: nothing comes before it.
        for m in members[1:]:
            checks.append((m, ['clang++', '-fsyntax-only', '-w'] + options + [m], e['directory']))
    if not checks:
        print(f'{build} holds no unity batches: nothing to check.', file=sys.stderr)
        return 1

    def run(args, cwd):
        return subprocess.run(args, cwd=cwd, capture_output=True, text=True)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        made = pool.map(lambda h: run(['clang++', '-w', '-fpch-instantiate-templates', '-x', 'c++-header']
                                      + pchs[h][1] + [h, '-o', pchs[h][0]], pchs[h][2]), pchs)
        for header, r in zip(pchs, made):
            if r.returncode:
                print(f'The precompiled header {header} does not compile with clang:\n{r.stderr}')
                return 1
        for (source, _, _), r in zip(checks, pool.map(lambda c: run(c[1], c[2]), checks)):
            if r.returncode:
                failed += 1
                print(f'{source} does not compile on its own:\n{r.stderr}')
    print(f'{len(checks)} files of unity batches checked on their own, {failed} failed.')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
