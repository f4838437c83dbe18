#!/usr/bin/env bash
# Reads a headless run's standard output and writes it with every `tree` listing replaced by
# one line "tree <lines> <sha256>": the `state` lines and other output stay as they are, so a
# difference shows which interval and which keys moved, while the listings stay small.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
  function flush() {
    if (n > 0) { close(file); print "@tree " n " " file; n = 0 }
  }
  /^- Scene / { flush(); file = dir "/t" (++k); n = 0 }
  file != "" && (/^- Scene / || /^ / || /^javaside /) { print > file; n++; next }
  { flush(); file = ""; print }
  END { flush() }
' | while IFS= read -r line; do
  if [[ $line == '@tree '* ]]; then
    read -r _ count path <<<"$line"
    echo "tree $count $(sha256sum "$path" | cut -d' ' -f1)"
  else
    printf '%s\n' "$line"
  fi
done
