# The start every casino run shares, sourced after its arguments are read (it
# needs "game", "artefacts" and "run_name"): a scratch folder removed on exit,
# "fail" that keeps the screenshots and logs, fresh home and XDG folders with
# windowed preferences, and a copy of the game and its data whose first screen
# is the developer launch screen ("copy", "data", "scenes", "manifest"); the
# screen helpers (screenshots, colours at window positions, clicks) and
# start_game.

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for png in "$work"/*.png; do
    [ -f "$png" ] && cp "$png" "$artefacts/failed-${run_name}-$(basename "$png")"
  done
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

mkdir -p "$artefacts" "$work/home" "$work/config/quarrix" "$work/share" || fail "cannot make the folders"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
# GL drivers keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$work/config/quarrix/preferences.xml" <<'XML' || fail "cannot write the preferences"
<?xml version="1.0" encoding="utf-8" ?>
<preferences>
	<string id="fullscreen" value="#bool_false#" />
	<string id="showmoregames" value="#bool_false#" />
	<string id="showpromos" value="#bool_false#" />
</preferences>
XML

# ---- The copy: the first screen the game builds is the developer launch
# screen. The start-up builds and shows the scene described as
# "SCENE_SPLASH", so the copy describes the launch screen under that name
# too; the casino leaves to the real "SCENE_MAP", built from the same
# description. The launch screen's pictures load before the first frame. ----
copy="$work/game"
mkdir -p "$copy" && cp "$game" "$copy/quarrix" && cp -r "$(dirname "$game")/data" "$copy/data" ||
  fail "cannot copy the game"
data="$copy/data"
scenes="$data/properties/scenes.xml"
awk '
  /<SceneMap id="SCENE_MAP"/ { inmap = 1 }
  inmap { map = map $0 "\n" }
  /<\/SceneMap>/ { inmap = 0 }
  { lines[NR] = $0 }
  END {
    sub(/id="SCENE_MAP"/, "id=\"SCENE_SPLASH\"", map)
    for (i = 1; i <= NR; i++) {
      if (lines[i] ~ /<SceneSplash id="SCENE_SPLASH"/) { skip = 1; printf "%s", map }
      if (!skip) print lines[i]
      if (lines[i] ~ /<\/SceneSplash>/) skip = 0
    }
  }' "$(dirname "$game")/data/properties/scenes.xml" >"$scenes" || fail "cannot write the scene descriptions"
grep -q '<SceneMap id="SCENE_SPLASH"' "$scenes" && grep -q '<SceneMap id="SCENE_MAP"' "$scenes" ||
  fail "the copy does not describe the launch screen under both names"
manifest="$data/properties/application.xml"
sed -i 's|<Node section="splash" />|&<Node section="scenemap" />|' "$manifest" || fail "cannot edit the manifest"
grep -q 'section="scenemap"' "$manifest" || fail "the manifest copy does not preload the launch screen"

wid=
origin_x=0
origin_y=0

near_levels=8
. "$(dirname "${BASH_SOURCE[0]}")/../support/pixels.sh"

shot() { timeout 5 import -window root "$1" 2>/dev/null; }

# Takes screenshots until the colour shows (or, with "not", stops showing) at
# the window position; the last screenshot stays in <png>. False at the deadline.
await() { # [not] <x> <y> <"r g b"> <png> <seconds>
  local want=1
  if [ "$1" = not ]; then want=0; shift; fi
  local deadline=$((SECONDS + $5)) seen
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended"
    if shot "$4"; then
      seen=$(pixel_at "$4" "$1" "$2")
      if near "$seen" "$3"; then [ $want = 1 ] && return 0; else [ $want = 0 ] && return 0; fi
    fi
    sleep 0.1
  done
  return 1
}

click() { # <x> <y>: a player's click at a window position, the window raised and focused first
  timeout 5 xdotool windowraise "$wid" windowfocus "$wid" 2>/dev/null
  xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) && sleep 0.2 && xdotool click 1
  sleep 0.2
  xdotool mousemove $((origin_x + 1010)) $((origin_y + 760))
}

# A region of a screenshot in black and white: what is brighter than the
# plates stands for the text, dimmed or not.
text_of() { # <png> <WxH+x+y in window coordinates> <out png>
  local size=${2%%+*} rest=${2#*+}
  convert "$1" -crop "$size+$((origin_x + ${rest%%+*}))+$((origin_y + ${rest#*+}))" +repage \
    -colorspace gray -threshold 25% "$3"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# Starts the copy and finds its window, whose corner the positions the
# helpers take are counted from.
start_game() {
  "$copy/quarrix" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Quarrix$' | head -n 1)
  [ -n "$wid" ] || fail "no window titled 'Quarrix'"
  eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "no window geometry"
  origin_x=$X
  origin_y=$Y
}
