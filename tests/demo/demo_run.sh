#!/usr/bin/env bash
# Runs the engine demo as a user would, on the X display in DISPLAY: start it,
# wait for its scene, click the button, see the dialog, close it with OK, open
# it again, quit with SIGTERM, then check what it saved and printed. A second
# run reads the saved settings back; a third writes its sound to a file, where
# the click must show; a copy without the manifest must fail to start. Every
# wait is bounded.
#
#   demo_run.sh <engine-demo executable> <folder for the screenshots>
set -uo pipefail

demo=$1
artefacts=$2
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
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

mkdir -p "$artefacts" "$work/home" "$work/config" "$work/share" || fail "cannot make the folders"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
# GL drivers keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Where the demo's pictures show, in window coordinates.
BUTTON_X=440 BUTTON_Y=588       # the open button's face, beside its caption
CENTRE_X=512 CENTRE_Y=400       # the dialog's flat centre, between its text and OK
OK_X=440 OK_Y=460               # the dialog's OK button

# The colour at a position of a picture file, as "r g b".
picture_colour() { # <png> <x> <y>
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

wid=
origin_x=0
origin_y=0

start_demo() { # <name>: output goes to $work/<name>.out and .err
  "$demo" >"$work/$1.out" 2>"$work/$1.err" &
  pid=$!
  wid=$(timeout 15 xdotool search --sync --name '^Engine Demo$' | head -n 1)
  [ -n "$wid" ] || fail "$1: no window titled 'Engine Demo'"
  eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "$1: no window geometry"
  origin_x=$X
  origin_y=$Y
}

. "$(dirname "${BASH_SOURCE[0]}")/../support/pixels.sh"

# Takes screenshots until the colour shows at the window position; the last
# screenshot stays in <png>. The first frame comes only after the preload.
wait_for_colour() { # <what> <x> <y> <"r g b"> <png>
  local deadline=$((SECONDS + 15)) seen=
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the demo ended while waiting for $1"
    if timeout 5 import -window root "$5" 2>/dev/null; then
      seen=$(pixel_at "$5" "$2" "$3")
      near "$seen" "$4" && return 0
    fi
    sleep 0.2
  done
  fail "$1 did not show at $2,$3: saw '$seen', expected '$4'"
}

click_at() { # <x> <y>
  timeout 5 xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  timeout 5 xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "cannot click at $1,$2"
}

stop_demo() { # <name>: SIGTERM is the user's request to quit; expects status 0
  kill -TERM "$pid"
  timeout 15 tail --pid="$pid" -f /dev/null || fail "$1: the demo did not end after SIGTERM"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

check_output() { # <name>
  local pattern='Type not found|stack traceback|Lua error|no image|no resource section|Gave up waiting|builds no'
  if grep -E -i "$pattern" "$work/$1.out" "$work/$1.err"; then
    fail "$1: the output reports an error"
  fi
}

# The colours to look for come from the generated pictures themselves, at the
# same places: the background fills the window from its corner, the button's
# first frame lies at 416,560, and the dialog's centre is one repeated tile.
images="$(dirname "$demo")/data/images"
BACKGROUND=$(picture_colour "$images/demo/background.png" $CENTRE_X $CENTRE_Y) || fail "cannot read the background"
BUTTON_FACE=$(picture_colour "$images/demo/button.png" $((BUTTON_X - 416)) $((BUTTON_Y - 560))) ||
  fail "cannot read the button strip"
DIALOG_CENTRE=$(picture_colour "$images/dialog/frame_c.png" 0 0) || fail "cannot read the dialog's centre"
# The three must differ, or a wait could be met by the wrong picture.
! near "$BACKGROUND" "$BUTTON_FACE" && ! near "$BACKGROUND" "$DIALOG_CENTRE" ||
  fail "the background ($BACKGROUND) is too close to the button ($BUTTON_FACE) or the dialog ($DIALOG_CENTRE)"

preferences="$work/config/enginedemo/preferences.xml"
saved="$work/share/Quillmoor/enginedemo/players"

# ---- The first run: scene, dialog by a click, OK closes it, quit. ----
start_demo first
wait_for_colour "the button face" $BUTTON_X $BUTTON_Y "$BUTTON_FACE" "$work/scene.png"
cp "$work/scene.png" "$artefacts/demo-scene.png"
click_at $BUTTON_X $BUTTON_Y
wait_for_colour "the dialog's centre" $CENTRE_X $CENTRE_Y "$DIALOG_CENTRE" "$work/dialog.png"
cp "$work/dialog.png" "$artefacts/demo-dialog.png"
click_at $OK_X $OK_Y
wait_for_colour "the background where the dialog was" $CENTRE_X $CENTRE_Y "$BACKGROUND" "$work/closed.png"
# A closed dialog opens again.
click_at $BUTTON_X $BUTTON_Y
wait_for_colour "the dialog's centre, again" $CENTRE_X $CENTRE_Y "$DIALOG_CENTRE" "$work/again.png"
stop_demo first
check_output first

[ -f "$preferences" ] || fail "no preferences file $preferences"
grep -q '<string id="shutdowncorrect" value="#bool_true#" />' "$preferences" ||
  fail "the preferences do not record a correct shutdown"
ls "$saved"/players.* >/dev/null 2>&1 || fail "no player list in $saved"
ls "$saved"/scores.* >/dev/null 2>&1 || fail "no score file in $saved"

# ---- The second run reads the saved settings back and keeps them. ----
sed -i 's|<number id="soundvolume" value="1" />|<number id="soundvolume" value="0.25" />|' "$preferences"
grep -q 'id="soundvolume" value="0.25"' "$preferences" || fail "cannot change the saved sound volume"
start_demo second
wait_for_colour "the button face" $BUTTON_X $BUTTON_Y "$BUTTON_FACE" "$work/second.png"
stop_demo second
check_output second
grep -q 'id="soundvolume" value="0.25"' "$preferences" || fail "the second run did not keep the saved sound volume"
grep -q '<string id="shutdowncorrect" value="#bool_true#" />' "$preferences" ||
  fail "the second run does not record a correct shutdown"

# ---- The click reaches the sound output: written to a file, it is not silent. ----
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_demo sound
wait_for_colour "the button face" $BUTTON_X $BUTTON_Y "$BUTTON_FACE" "$work/sound.png"
before=$(stat -c %s "$SDL_DISKAUDIOFILE") || fail "no sound file $SDL_DISKAUDIOFILE"
# Nothing else plays: what was written up to now is silence.
[ "$(tr -d '\000' <"$SDL_DISKAUDIOFILE" | head -c 1 | wc -c)" -eq 0 ] || fail "the sound output was not silent before the click"
click_at $BUTTON_X $BUTTON_Y
wait_for_colour "the dialog's centre" $CENTRE_X $CENTRE_Y "$DIALOG_CENTRE" "$work/sound.png"
sleep 0.5
stop_demo sound
check_output sound
[ "$(tail -c +$((before + 1)) "$SDL_DISKAUDIOFILE" | tr -d '\000' | head -c 1 | wc -c)" -eq 1 ] ||
  fail "the sound output stayed silent after the click"
export SDL_AUDIODRIVER=dummy
unset SDL_DISKAUDIOFILE

# ---- Without the manifest, start-up fails before any window. ----
copy="$work/nomanifest"
mkdir -p "$copy" && cp "$demo" "$copy/" && cp -r "$(dirname "$demo")/data" "$copy/data" || fail "cannot copy the demo"
rm "$copy/data/properties/application.xml"
timeout 15 "$copy/$(basename "$demo")" >"$work/nomanifest.out" 2>"$work/nomanifest.err"
status=$?
[ "$status" -eq 1 ] || fail "without the manifest: exit status $status, expected 1"
expected="Error: Couldn't find or failed to parse application manifest file properties/application.xml"
grep -qxF "$expected" "$work/nomanifest.err" || fail "without the manifest: stderr lacks '$expected'"

echo "The demo ran: scene, dialog, OK, quit, saved settings read back, missing manifest refused."
