#!/usr/bin/env python3
"""Runs clang-tidy on source files, skipping each file that passed before exactly as it is now.

usage: tidy-cached.py BUILD_DIR CACHE_DIR CLANG_TIDY CLANG [TIDY_ARGUMENT ...] -- SOURCE ...

A file's result is identified by everything clang-tidy reads for it: the bytes of the file and of
every header it includes (as CLANG, the compiler clang-tidy is built from, finds them with the
file's compile command from BUILD_DIR/compile_commands.json; comments and every conditional branch
count), that command, the clang-tidy version, the project's .clang-tidy and the arguments given
here, with the checkout's path taken out so that a clone in another folder finds the same entries.
Only passes are remembered (an empty marker file in CACHE_DIR named by the hash); a file with
findings is checked again every time, so its findings are always printed. The exit status is
clang-tidy's worst.

The build's precompiled header is left out of the commands: clang cannot read GCC's, and each file
is checked as it is written, with the includes it names itself.
"""

import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def without_precompiled_header(entry):
    """The entry with CMake's precompiled-header options (-include cmake_pch.hxx) taken out."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for i, word in enumerate(words):
        if skip:
            skip = False
        elif word == "-include" and i + 1 < len(words) and os.path.basename(words[i + 1]).startswith("cmake_pch"):
            skip = True
        elif word != "-Winvalid-pch":
            out.append(word)
    result = {key: value for key, value in entry.items() if key != "command"}
    result["arguments"] = out
    return result


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = [without_precompiled_header(e) for e in json.load(f)]
    return {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in entries}


def dependency_command(entry, clang):
    """The entry's compile command, run by `clang` to list the files the source includes."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = [clang]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        else:
            out.append(word)
    return out + ["-Wno-unknown-warning-option", "-M", "-MF", "-", "-E", "-o", os.devnull]


def dependencies(make_rule):
    """The files of a make rule as `clang -M` writes it (our paths have no spaces)."""
    text = make_rule.decode().replace("\\\n", " ")
    return text.split(":", 1)[1].split() if ":" in text else []


def main(argv):
    if len(argv) < 5 or "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    build_dir, cache_dir, tidy, clang = argv[0], argv[1], argv[2], argv[3]
    tidy_arguments, sources = argv[4:split], argv[split + 1 :]
    root = os.getcwd()
    os.makedirs(cache_dir, exist_ok=True)

    version = subprocess.run([tidy, "--version"], capture_output=True, check=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    entries = compile_commands(build_dir)
    # clang-tidy reads the commands without the precompiled header from a database of its own.
    database_dir = tempfile.mkdtemp(prefix="tidy-commands-")
    with open(os.path.join(database_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(list(entries.values()), f)

    def unrooted(data):
        return data.replace(root.encode(), b"@ROOT@")

    try:
        status = 0
        for source in sources:
            entry = entries.get(os.path.realpath(source))
            key = hashlib.sha256()
            key.update(version + b"\0" + config + b"\0")
            key.update(unrooted(" ".join(tidy_arguments).encode()) + b"\0")
            if entry is not None:
                command = dependency_command(entry, clang)
                key.update(unrooted(" ".join(command).encode()) + b"\0")
                listed = subprocess.run(command, cwd=entry["directory"], capture_output=True)
                try:
                    if listed.returncode != 0:
                        raise OSError("no dependency list")
                    for path in dependencies(listed.stdout):
                        with open(os.path.join(entry["directory"], path), "rb") as f:
                            key.update(unrooted(path.encode()) + b"\0" + f.read() + b"\0")
                except OSError:
                    entry = None  # not cacheable; clang-tidy says what is wrong, if anything
            marker = os.path.join(cache_dir, key.hexdigest())
            if entry is not None and os.path.exists(marker):
                continue
            result = subprocess.run([tidy, "-p", database_dir] + tidy_arguments + [source])
            if result.returncode == 0 and entry is not None:
                open(marker, "wb").close()
            status = max(status, result.returncode)
    finally:
        shutil.rmtree(database_dir)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
