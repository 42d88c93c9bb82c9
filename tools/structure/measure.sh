#!/bin/bash
# Measures how the game's folders lean on each other: the include lines from
# the model (main/) into the screens (scenes/, dialogs/), the largest circle
# of game classes that include each other across folders, the largest circle
# that has a class of the model in it, and the pairs of the model's classes
# that include each other. A class counts as its header, the .cpp of the
# header's name (modules of free functions have no members to define) and
# every .cpp that defines members of a class the header declares (a class
# name declared in several headers counts for the .cpp's own one); the
# composition root QuarrixApp and main.cpp are left out, as they build every
# screen.
#   tools/structure/measure.sh [source folder] [-v]
set -eu
source="${1:-$(cd "$(dirname "$0")/../../source" && pwd)}"
verbose="${2:-}"
if [ ! -d "$source/main" ]; then
    echo "measure: no folder main/ in $source" >&2
    exit 1
fi
cd "$source"
includes=$(grep -noE '^\s*#\s*include\s*"(main|scenes|dialogs)/[^"]+"' -r --include='*.h' --include='*.cpp' \
    main scenes dialogs | sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)"$/\1 \2 \3/')

upward=$(awk '$1 ~ /^main\// && $3 ~ /^(scenes|dialogs)\// && $1 !~ /^main\/(QuarrixApp\.(h|cpp)|main\.cpp)$/' <<<"$includes")
root=$(awk '$1 ~ /^main\/(QuarrixApp\.(h|cpp)|main\.cpp)$/ && $3 ~ /^(scenes|dialogs)\//' <<<"$includes" | wc -l)
echo "include lines from main/ into scenes/ or dialogs/: $(grep -c . <<<"$upward" || true) (the composition root adds $root)"
if [ -n "$verbose" ] && [ -n "$upward" ]; then
    awk '{ print "  " $1 ":" $2 ": " $3 }' <<<"$upward"
fi

# The class circles: Tarjan's strongly connected components over the classes.
# Declarations and member definitions start at the line's first column.
{
    grep -noE '^(class|struct) [A-Za-z_][A-Za-z0-9_]*[^;]*$' -r --include='*.h' main scenes dialogs |
        sed -E 's/^([^:]+):[0-9]+:(class|struct) ([A-Za-z0-9_]+).*$/D \1 \3/'
    grep -noE '^[A-Za-z][^(;]*\b[A-Za-z_][A-Za-z0-9_]*::~?[A-Za-z_][A-Za-z0-9_]*\(' -r --include='*.cpp' \
        main scenes dialogs | sed -E 's/^([^:]+):[0-9]+:.*\b([A-Za-z_][A-Za-z0-9_]*)::~?[A-Za-z_][A-Za-z0-9_]*\($/M \1 \2/'
    find main scenes dialogs -name '*.h' | sed 's/^/H /'
    find main scenes dialogs -name '*.cpp' | sed -E 's/^(.*)\.cpp$/P \1.cpp \1.h/'
    sed 's/^/I /' <<<"$includes"
} | awk -v verbose="$verbose" '
function find(x) { while (x in up) x = up[x]; return x }
function join(a, b) { a = find(a); b = find(b); if (a != b) up[a] = b }
function left_out(u) { return u ~ /^main\/(QuarrixApp\.(h|cpp)|main\.cpp)$/ }
function visit(v,    i, w, n, size, members, parts, key) {
    index_[v] = low[v] = counter++
    stack[++top] = v; on[v] = 1
    for (i = 1; i <= degree[v]; i++) {
        w = edge[v, i]
        if (!(w in index_)) { visit(w); if (low[w] < low[v]) low[v] = low[w] }
        else if (on[w] && index_[w] < low[v]) low[v] = index_[w]
    }
    if (low[v] != index_[v])
        return
    size = 0; members = ""; delete folders
    do {
        w = stack[top--]; on[w] = 0; size++
        split(w, parts, "/"); folders[parts[1]]++
        members = members " " parts[2]
    } while (w != v)
    n = 0
    for (key in folders) n++
    if (size > 1 && ("main" in folders) && size > best_model) {
        best_model = size
        best_model_members = members
    }
    if (size > 1 && n > 1 && size > best) {
        best = size
        best_folders = ""
        for (key in folders) best_folders = best_folders " " key " " folders[key]
        best_members = members
    }
}
$1 == "D" { if (!(($3, $2) in declared)) { declared[$3, $2] = 1; header[$3] = $2; headers[$3]++ }; next }
$1 == "M" { defines[++defs] = $2 " " $3; next }
$1 == "H" { exists[$2] = 1; next }
$1 == "P" { pair[++pairs] = $2 " " $3; next }
$1 == "I" { line[++lines] = $2 " " $4 }
END {
    for (k = 1; k <= defs; k++) {
        split(defines[k], p, " ")
        # A name that several headers declare (a nested Model, say) belongs
        # to the header of the .cpp'"'"'s own name, or is left unjoined.
        own = p[1]; sub(/\.cpp$/, ".h", own)
        target = ((p[2], own) in declared) ? own : (headers[p[2]] == 1 ? header[p[2]] : "")
        if (target != "" && !left_out(target)) join(p[1], target)
    }
    for (k = 1; k <= pairs; k++) {
        split(pair[k], p, " ")
        if ((p[2] in exists) && !left_out(p[1]) && !left_out(p[2])) join(p[1], p[2])
    }
    for (k = 1; k <= lines; k++) {
        split(line[k], p, " ")
        if (left_out(p[1]) || left_out(p[2])) continue
        a = find(p[1]); b = find(p[2])
        nodes[a] = 1; nodes[b] = 1
        if (a == b || ((a, b) in seen)) continue
        seen[a, b] = 1
        edge[a, ++degree[a]] = b
    }
    best = 0; best_model = 0
    for (v in nodes)
        if (!(v in index_)) visit(v)
    printf "largest circle of classes across folders: %d%s\n", best, best ? " (" substr(best_folders, 2) ")" : ""
    if (verbose != "" && best)
        print " " best_members
    printf "largest circle of classes with one in main/: %d\n", best_model
    if (verbose != "" && best_model)
        print " " best_model_members
    # Two classes of main/ that include each other, each pair once, in order.
    n = 0
    for (key in seen) {
        split(key, p, SUBSEP)
        if (p[1] < p[2] && ((p[2], p[1]) in seen) && p[1] ~ /^main\// && p[2] ~ /^main\//) {
            sub(/^main\//, "", p[1]); sub(/^main\//, "", p[2])
            pair_list[++n] = p[1] " ~ " p[2]
        }
    }
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && pair_list[j - 1] > pair_list[j]; j--) {
            key = pair_list[j]; pair_list[j] = pair_list[j - 1]; pair_list[j - 1] = key
        }
    printf "pairs of classes of main/ that include each other: %d\n", n
    if (verbose != "")
        for (i = 1; i <= n; i++)
            print "  " pair_list[i]
}'
