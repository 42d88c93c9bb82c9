#!/bin/bash
# Fails when a file of the game's model (source/main) includes a header of the
# screens (source/scenes, source/dialogs). The model owns the interfaces the
# screens implement; only the composition root, which builds every scene and
# dialog, reaches up. Its files are named here.
set -eu
source="${1:-$(cd "$(dirname "$0")/../source" && pwd)}"
root="QuarrixApp.cpp QuarrixApp.h main.cpp"
if [ ! -d "$source/main" ]; then
    echo "CheckGameFolders: no folder main/ in $source" >&2
    exit 1
fi
status=0
while IFS=: read -r file line included; do
    case " $root " in
    *" $(basename "$file") "*) continue ;;
    esac
    echo "$file:$line: includes $included from the screens; main/ owns an interface for it instead" >&2
    status=1
done < <(grep -rnoE '^\s*#\s*include\s*"(scenes|dialogs)/[^"]+"' --include='*.h' --include='*.cpp' "$source/main" |
    sed -E 's/^([^:]+:[0-9]+):[^"]*"([^"]+)"$/\1:\2/')
exit $status
