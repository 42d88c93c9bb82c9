#!/bin/bash
# Fails when an engine file includes a header of a layer above its own. The
# layers and their folders are read from engine/CMakeLists.txt, which lists them
# bottom-up; a folder outside every layer (main/) counts as above them all.
set -eu
engine="${1:-$(cd "$(dirname "$0")/../engine" && pwd)}"
declare -A level
while read -r folder rank; do
    level[$folder]=$rank
done < <(awk '/^quarrix_layer\(/ { rank++ } rank && $1 == "FOLDERS" { for (i = 2; i <= NF; i++) print $i, rank }' \
    "$engine/CMakeLists.txt")
if [ ${#level[@]} -eq 0 ]; then
    echo "CheckLayers: no layers found in $engine/CMakeLists.txt" >&2
    exit 1
fi
status=0
for folder in "${!level[@]}"; do
    while IFS=: read -r file line included; do
        target="${included%%/*}"
        if [ "${level[$target]:-999}" -gt "${level[$folder]}" ]; then
            echo "$file:$line: includes $included from a higher layer" >&2
            status=1
        fi
    done < <(grep -rnoE '^\s*#\s*include\s*"[a-z_]+/[^"]+"' --include='*.h' --include='*.cpp' --include='*.c' \
        "$engine/$folder" | sed -E 's/^([^:]+:[0-9]+):[^"]*"([^"]+)"$/\1:\2/')
done
exit $status
