#!/usr/bin/env bash
# A by-hand check in a real DAW, not run by CI (Ardour's headless tools crash now and then on their
# own, mostly as they exit). Runs tools/dev/ardour-session.lua through Ardour 7's Lua session tool
# with the "None (Dummy)" backend: a session with the plug-in's VST3 on a mono track, program 5
# picked from Ardour's program list, "ampGain" set to 0.42, two exports, save, reopen, a third
# export; then program 7 picked and "ampGain" set to 0.33 at once. Then it compares the exports,
# which must be equal sample for sample (the exit status says whether they are), and shows what
# Ardour reports for "ampGain" before saving and after reopening (both 0.42000) and after program 7
# (0.33000).
#
#   tools/dev/ardour-session.sh [BUILD_FOLDER]     (default: build)
#
# Needs Debian's ardour (apt-get install ardour) and python3. Ardour runs with a home of its own
# in a temporary folder (its plug-in scan, cache and settings stay there); the folder is printed
# and kept for a look at the session and the exports.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
bundle=$build/plugin/TubenwerkSarvane_artefacts/Release/VST3/TubenwerkSarvane.vst3
[ -d "$bundle" ] || { echo "no VST3 bundle at $bundle (build the TubenwerkSarvane_VST3 target)" >&2; exit 1; }
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found: apt-get install ardour" >&2; exit 1; }

work=$(mktemp -d /tmp/sarvane-ardour.XXXXXX)
home=$work/home
mkdir -p "$home/.vst3" "$home/.config/ardour7/scripts" "$home/.config/ardour7/export" "$work/exports"
cp -r "$bundle" "$home/.vst3/"
# Ardour scans again a plug-in whose files are newer than its cache entry, which keeps whole
# seconds; the headless tool does not scan, so the bundle is made older and scanned here.
find "$home/.vst3" -exec touch -d '-1 minute' {} +
HOME=$home LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$home/.vst3/TubenwerkSarvane.vst3"
cp "$here/ardour-riff.lua" "$home/.config/ardour7/scripts/"
cat > "$home/.config/ardour7/export/sarvane-float.preset" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="6d44a6c8-7f8f-4a2e-9a5c-2b9f0c8e4a11" name="Sarvane 32-bit float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

echo "work folder: $work"
status=0
HOME=$home timeout 600 ardour7-lua "$here/ardour-session.lua" "$work" 2>&1 | grep -v "Falling back to Reasonable Synth\|Butler drops pool trash\|direct dispatch of call slot" || status=$?
[ "$status" -eq 0 ] || echo "(ardour7-lua ended with status $status; the exports below say whether it got through)"

python3 - "$work/exports" <<'PY'
import os, struct, sys, math
folder = sys.argv[1]
def read(name):
    data = open(os.path.join(folder, name + '.wav'), 'rb').read()
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if tag == b'fmt ':
            fmt = struct.unpack('<HHIIHH', data[pos + 8:pos + 24])
        elif tag == b'data':
            frames = struct.unpack('<%df' % (size // 4), data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    assert fmt[5] == 32, 'not a 32-bit float export'
    return frames
names = ['first', 'second', 'reopened']
missing = [n for n in names if not os.path.exists(os.path.join(folder, n + '.wav'))]
if missing:
    sys.exit('missing exports: ' + ', '.join(missing))
first = read('first')
rms = math.sqrt(sum(x * x for x in first) / len(first))
print('first export: %d samples, RMS %.1f dBFS' % (len(first), 20 * math.log10(rms + 1e-30)))
failed = False
for name in names[1:]:
    other = read(name)
    if len(other) != len(first):
        print('%-9s length %d differs from the first export\'s %d' % (name, len(other), len(first)))
        failed = True
        continue
    diff = [a - b for a, b in zip(first, other)]
    peak = max(abs(d) for d in diff)
    level = math.sqrt(sum(d * d for d in diff) / len(diff))
    if peak:
        print('%-9s vs first: max difference %g, RMS of the difference %.1f dB relative to the export' % (name, peak, 20 * math.log10((level + 1e-30) / (rms + 1e-30))))
    else:
        print('%-9s vs first: identical' % name)
    failed = failed or peak != 0
sys.exit(1 if failed else 0)
PY
