#!/bin/bash
# Fails when two classes of the game's model (source/main) include each
# other, but for the board with its block sprites (the blocks and the feed
# row's covers), which hand each other their clicks: what one class needs of
# another stands below both, or in the class whose job it is, so that a
# change to either rebuilds only what stands above it.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
source="${1:-$here/../source}"
allowed=("BlockCover.h ~ GameBoardBase.h" "BlockSprite.h ~ GameBoardBase.h")
report=$(bash "$here/../tools/structure/measure.sh" "$source" -v)
if ! grep -qE '^pairs of classes of main/ that include each other: [0-9]+$' <<<"$report"; then
    echo "CheckModelPairs: the measure gave no count of pairs:" >&2
    echo "$report" >&2
    exit 1
fi
status=0
while read -r pair; do
    [ -n "$pair" ] || continue
    for known in "${allowed[@]}"; do
        [ "$pair" = "$known" ] && continue 2
    done
    echo "CheckModelPairs: $pair: these classes of main/ include each other" >&2
    status=1
done < <(sed -n '/^pairs of classes of main\//,$p' <<<"$report" | sed -n 's/^  //p')
exit $status
