#!/usr/bin/env bash
# lv2_validate on the bundle's description (every .ttl file in it), against the LV2 specifications
# that lv2-dev installs: the test fails on any error and prints what was found.
set -euo pipefail
bundle=$1

shopt -s nullglob
files=("$bundle"/*.ttl)
((${#files[@]} > 0)) || { echo "no .ttl files in $bundle"; exit 1; }

status=0
report=$(lv2_validate "${files[@]}" 2>&1) || status=$?
if ((status != 0)) || ! grep -q '^Found 0 errors' <<<"$report"; then
    echo "$report"
    exit 1
fi
grep '^Found' <<<"$report"
