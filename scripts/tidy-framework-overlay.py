#!/usr/bin/env python3
"""Makes the framework's audio-processor module readable by the lint's clang.

usage: tidy-framework-overlay.py MODULES_DIR OUT_DIR

JUCE 7.0.5 declares a constructor template in AudioPluginInstance whose body calls a base
constructor that does not exist; GCC accepts it because the template is never used, newer clang
reports it as an error in every file that includes the module, and clang-tidy then fails them all.
OUT_DIR/juce_audio_processors mirrors MODULES_DIR/juce_audio_processors through symbolic links,
except for that one header, which is copied without the two lines of the unused template. The lint
puts OUT_DIR ahead of the framework's folder (-isystem), so it reads the module as the compiler
does, less that constructor. Run again, it makes the same tree. A framework without the template
gets its header copied unchanged.
"""

import os
import shutil
import sys

MODULE = "juce_audio_processors"
HEADER = os.path.join("processors", "juce_AudioPluginInstance.h")
UNUSED_TEMPLATE = (
    b"    template <size_t numLayouts>\r\n"
    b"    AudioPluginInstance (const short channelLayoutList[numLayouts][2]) : AudioProcessor (channelLayoutList) {}\r\n"
)


def mirror(source, target, patched):
    """Links every entry of `source` into `target`, descending only into folders on the way to `patched`."""
    os.makedirs(target)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        if patched and patched[0] == name:
            if len(patched) == 1:
                continue
            mirror(path, os.path.join(target, name), patched[1:])
        else:
            os.symlink(path, os.path.join(target, name))


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    modules, out = argv
    source = os.path.join(modules, MODULE)
    with open(os.path.join(source, HEADER), "rb") as f:
        header = f.read()
    # The framework's files use either line ending; the template is matched with the file's own.
    template = UNUSED_TEMPLATE if b"\r\n" in header else UNUSED_TEMPLATE.replace(b"\r\n", b"\n")
    if header.count(template) != 1:
        # Another release of the framework: the overlay holds its header as it is.
        print(f"tidy-framework-overlay: {HEADER} does not hold the unused template; copied unchanged", file=sys.stderr)
    target = os.path.join(out, MODULE)
    shutil.rmtree(target, ignore_errors=True)
    mirror(source, target, HEADER.split(os.sep))
    with open(os.path.join(target, HEADER), "wb") as f:
        f.write(header.replace(template, b""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
