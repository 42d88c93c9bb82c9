#!/bin/bash
# The structure measure on a small source tree of its own: two models declare
# a nested class of one name, and a member defined in one .cpp must count for
# that .cpp's own header. Joined to the other header instead, the measure
# reports a circle the includes do not make.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/source-tree.sh"
write main/RelapseRules.h '#pragma once' 'class Model' '{' '};'
write main/RelapseRules.cpp '#include "main/RelapseRules.h"' 'int Model::Count() { return 0; }'
write main/WheelRules.h '#pragma once' 'class Model' '{' '};'
write main/WheelRules.cpp '#include "main/WheelRules.h"' '#include "main/Board.h"' 'void Model::Spin() {}'
write main/Board.h '#pragma once' '#include "main/RelapseRules.h"' 'class Board' '{' '};'
report=$(bash "$here/../tools/structure/measure.sh" "$tree" -v)
if ! grep -qx 'largest circle of classes with one in main/: 0' <<<"$report"; then
    echo "CheckMeasureFixture: the wheel's Model counted for the relapse header; the measure says:" >&2
    echo "$report" >&2
    exit 1
fi
