#!/usr/bin/env bash
# Runs one headless script: run_script.sh <vorn> <script>. A first line "#! ARGS a b c" adds
# arguments to the program; @HOST@ in them stands for the build's host folder as a file:// URL.
set -euo pipefail
vorn=$1
script=$2
args=()
first=$(head -n 1 "$script")
if [[ $first == '#! ARGS '* ]]; then
  host="file://$(dirname "$vorn")/host/"
  read -r -a args <<<"${first#'#! ARGS '}"
  for i in "${!args[@]}"; do args[$i]=${args[$i]//@HOST@/$host}; done
fi
exec "$vorn" --headless --script "$script" "${args[@]}"
