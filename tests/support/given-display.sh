# Read by bash before a display test's script (BASH_ENV, set in
# tests/CMakeLists.txt). Under scripts/test, CTest hands each display test an X
# server of its own as the resource "display" ("id:<display number>,slots:1");
# the script and the programs it starts draw there.
if [[ ${CTEST_RESOURCE_GROUP_0_DISPLAY:-} =~ ^id:([0-9]+), ]]; then
  export DISPLAY=":${BASH_REMATCH[1]}"
fi
