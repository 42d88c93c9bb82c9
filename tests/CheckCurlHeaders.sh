#!/bin/bash
# Fails when a file other than the one that loads libcurl includes one of its
# headers. The folder of those headers is a default one of the compiler on
# Debian, so the build alone would not notice; every other file reaches
# libcurl through engine/io/CurlLibrary.h, which names none of its types.
set -eu
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
loader="engine/io/CurlLibrary.cpp"
cd "$root"
found=$(grep -rnE '^\s*#\s*include\s*[<"]curl/' --include='*.h' --include='*.cpp' --include='*.c' \
    engine source demo tests tools bench | grep -v "^$loader:" || true)
if [ -n "$found" ]; then
    while IFS= read -r line; do
        echo "CheckCurlHeaders: ${line%%:*}: includes a header of libcurl, which only $loader may" >&2
    done <<<"$found"
    exit 1
fi
if ! grep -qE '^\s*#\s*include\s*<curl/curl\.h>' "$loader"; then
    echo "CheckCurlHeaders: $loader no longer includes <curl/curl.h>: the check looks for the wrong loader" >&2
    exit 1
fi
