#!/usr/bin/env bash
# Renders a table of fixed settings through two builds' renderers and prints, for each, the largest
# difference between their outputs: the check that a change leaves the sound as it was.
#
#   tools/dev/compare-renders.sh BUILD_BEFORE BUILD_AFTER [TOLERANCE]
#
# BUILD_* are build folders holding tools/renderer/sarvane-render. Exits non-zero when any render
# differs by more than TOLERANCE (default 1e-6). Needs python3.
set -euo pipefail
before=$1/tools/renderer/sarvane-render
after=$2/tools/renderer/sarvane-render
tolerance=${3:-1e-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The demo riff, mono, and a stereo copy of it with the right channel delayed and quieter.
"$after" --demo "$work/demo.wav" --bits 32 --no-progress --set bypass=0 >/dev/null
python3 - "$work/demo.wav" "$work/mono.wav" "$work/stereo.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos, fmt, samples = 12, None, None
while pos + 8 <= len(data):
    tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    if tag == b'fmt ':
        fmt = struct.unpack('<HHIIHH', data[pos + 8:pos + 24])
    elif tag == b'data':
        samples = struct.unpack('<%df' % (size // 4), data[pos + 8:pos + 8 + size])
    pos += 8 + size + (size & 1)
channels, rate = fmt[1], fmt[2]
left = samples[0::channels]
right = [0.0] * 300 + [0.7 * x for x in left[:-300]]
def write(path, channels, frames):
    header = struct.pack('<4sI4s4sIHHIIHH4sI', b'RIFF', 36 + len(frames), b'WAVE', b'fmt ', 16, 3, channels, rate, rate * 4 * channels, 4 * channels, 32, b'data', len(frames))
    open(path, 'wb').write(header + frames)
write(sys.argv[2], 1, struct.pack('<%df' % len(left), *left))
write(sys.argv[3], 2, b''.join(struct.pack('<ff', l, r) for l, r in zip(left, right)))
PY

cases=(
    "default|mono|"
    "MV clean|mono|--set ampType=0 --set ampChannel=0"
    "MV drive|mono|--set ampType=0 --set ampChannel=1 --set ampGain=0.8"
    "BKVG clean|mono|--set ampType=0.5 --set ampChannel=0"
    "BKVG drive|mono|--set ampType=0.5 --set ampChannel=1 --set ampGain=0.8"
    "JC clean|mono|--set ampType=1 --set ampChannel=0 --set ampGain=0.7"
    "JC drive|mono|--set ampType=1 --set ampChannel=1 --set ampGain=0.8"
    "MV drive hiq|mono|--set ampType=0 --set ampChannel=1 --set hiq=1"
    "BKVG clean hiq|mono|--set ampType=0.5 --set ampChannel=0 --set hiq=1"
    "JC drive hiq|mono|--set ampType=1 --set ampChannel=1 --set hiq=1"
    "JC drive hiq stereo|stereo|--set ampType=1 --set ampChannel=1 --set hiq=1 --set inChannel=1"
    "BKVG drive stereo|stereo|--set ampType=0.5 --set ampChannel=1 --set inChannel=1"
    "input R|stereo|--set inChannel=0.3"
    "sum L+R|stereo|--set inChannel=0.6"
    "gate|mono|--set gateOn=1 --set gateThr=0.4 --set gateAtt=0.2 --set gateDec=0.3"
    "tremolo|mono|--set fxDepth=0.8 --set fxSpeed=0.4"
    "tremolo synced|mono|--set fxDepth=0.6 --set fxSync=1 --set fxSpeed=0.5"
    "limiter|mono|--set limiterOn=1 --set inputVol=1 --set outputVol=1 --set ampMaster=1"
    "cabinet stereo mode|mono|--set cabIrType=1 --set limiterOn=1"
    "amp off|mono|--set ampOn=0 --set inputVol=0.8"
    "power off|stereo|--set bypass=0"
    "block 1|mono|--block 1 --set ampChannel=1"
    "48 kHz|mono|--rate 48000 --set ampType=0 --set ampChannel=1 --set hiq=1"
    "96 kHz|mono|--rate 96000 --set ampType=0.5 --set ampChannel=1"
)

status=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name input options <<<"$entry"
    # shellcheck disable=SC2086
    "$before" "$work/$input.wav" "$work/before.wav" --bits 32 --no-progress $options >/dev/null
    # shellcheck disable=SC2086
    "$after" "$work/$input.wav" "$work/after.wav" --bits 32 --no-progress $options >/dev/null
    python3 - "$work/before.wav" "$work/after.wav" "$tolerance" "$name" <<'PY' || status=1
import struct, sys
def samples(path):
    data = open(path, 'rb').read()
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if tag == b'data':
            return struct.unpack('<%df' % (size // 4), data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
a, b = samples(sys.argv[1]), samples(sys.argv[2])
if len(a) != len(b):
    print('%-22s lengths differ: %d / %d' % (sys.argv[4], len(a), len(b))); sys.exit(1)
diff = max(abs(x - y) for x, y in zip(a, b))
peak = max(abs(x) for x in a)
print('%-22s max difference %.3g (peak %.3g)%s' % (sys.argv[4], diff, peak, '' if diff <= float(sys.argv[3]) else '  <-- over tolerance'))
sys.exit(0 if diff <= float(sys.argv[3]) else 1)
PY
done
exit $status
