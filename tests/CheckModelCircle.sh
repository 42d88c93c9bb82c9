#!/bin/bash
# Fails when the classes of the game's model (source/main) include each other
# in a circle larger than a board with its block sprites: the rules stand
# below the boards and the profile below the sprites, so a change to a rule
# does not rebuild the boards, the profile and the sprites.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
source="${1:-$here/../source}"
limit=5
report=$(bash "$here/../tools/structure/measure.sh" "$source" -v)
size=$(sed -nE 's/^largest circle of classes with one in main\/: ([0-9]+)$/\1/p' <<<"$report")
if [ -z "$size" ]; then
    echo "CheckModelCircle: the measure gave no figure for main/:" >&2
    echo "$report" >&2
    exit 1
fi
if [ "$size" -gt "$limit" ]; then
    members=$(grep -A1 '^largest circle of classes with one in main/' <<<"$report" | tail -n 1)
    echo "CheckModelCircle: $size classes of main/ include each other in one circle (at most $limit):$members" >&2
    exit 1
fi
