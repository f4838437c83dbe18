#!/usr/bin/env bash
# Plays the late park's scripted hour on a fresh data directory and compares its output (the
# `tree` listings as digests) with the recording: replay_hour.sh <vorn> <script> <recording>.
set -euo pipefail
vorn=$1
script=$2
recording=$3
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$vorn" --headless --log-level error --data-dir "$data/save" --script "$script" >"$data/out.txt"
"$here/digest_output.sh" <"$data/out.txt" >"$data/digest.txt"
if ! cmp -s "$data/digest.txt" "$recording"; then
  echo "the hour's output differs from $recording:" >&2
  diff "$recording" "$data/digest.txt" | cut -c1-400 | head -40 >&2
  exit 1
fi
