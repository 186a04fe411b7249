#!/usr/bin/env bash
# Checks the LV2 bundle as an LV2 host library (lilv) reads it: the plug-in is found under its URI
# with its name and vendor, and publishes the 45 parameters by identifier.
set -euo pipefail
bundle_dir=$1
uri=$2

info=$(LV2_PATH="$bundle_dir" lv2info "$uri")
grep -q "Name: *Tubenwerk Sarvane" <<<"$info" || { echo "plug-in name missing"; exit 1; }
grep -q "Author: *Ostrel" <<<"$info" || { echo "vendor missing"; exit 1; }

dsp="$bundle_dir/TubenwerkSarvane.lv2/dsp.ttl"
count=$(grep -c 'a lv2:Parameter' "$dsp")
[[ $count -eq 45 ]] || { echo "expected 45 parameters, found $count"; exit 1; }
for id in bypass inChannel hiq ampGain micRatio outputVol limiterOn autoResample; do
    grep -q "rdfs:label \"$id\"" "$dsp" || { echo "parameter $id missing"; exit 1; }
done
echo "LV2 bundle OK"
