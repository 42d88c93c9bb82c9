# A scratch source tree for the structure checks' fixtures, sourced by them:
# main/, scenes/ and dialogs/ in a folder of its own, removed on exit, and
# `write FILE LINE...` to give a file of it its lines.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/main" "$tree/scenes" "$tree/dialogs"
write() { printf '%s\n' "${@:2}" >"$tree/$1"; }
