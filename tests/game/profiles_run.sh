#!/usr/bin/env bash
# The game's first start as a new player sees it, on the X display in DISPLAY,
# with empty settings and data folders: after the intro the name input opens
# by itself; "  Ada  " typed and Return make the first profile. The player
# selection then adds "Bob" (who becomes current), switches to Ada and back,
# and removes Bob, after which Ada is current. The extras open the redeem
# dialog, where the first reward code typed in mixed case is accepted and the
# costume dialog opens. The saved player list is read back at the end. Every
# wait is bounded; the screenshots stay in the artefacts folder.
#
#   profiles_run.sh <quarrix executable> <folder for the screenshots>
set -uo pipefail

game=$1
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
  for png in "$work"/*.png; do
    [ -f "$png" ] && cp "$png" "$artefacts/failed-profiles-$(basename "$png")"
  done
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

mkdir -p "$artefacts" "$work/home" "$work/config/quarrix" "$work/share" || fail "cannot make the folders"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Windowed only; everything else as on a first start.
cat >"$work/config/quarrix/preferences.xml" <<'XML' || fail "cannot write the preferences"
<?xml version="1.0" encoding="utf-8" ?>
<preferences>
	<string id="fullscreen" value="#bool_false#" />
</preferences>
XML

DIALOG_FILL="58 62 139"   # the inside of a dialog's frame
NAME_PROBE="292 404"       # inside the name input, below its field
SELECT_PROBE="460 400"     # inside the player selection, between the rows and the avatar
REDEEM_PROBE="272 364"     # inside the redeem dialog, left of its texts
COSTUME_PROBE="320 400"    # inside the costume dialog, left of the mannequin
ROW_X=352 ROW_Y=268 ROW_STEP=56

origin_x=0
origin_y=0
. "$(dirname "${BASH_SOURCE[0]}")/../support/pixels.sh"
# Waits until the colour shows (or, with "not", stops showing) at the position.
wait_for() { # <what> <x y> <"r g b"> <png> <seconds> [not]
  local deadline=$((SECONDS + $5)) seen=
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1"
    if timeout 5 import -window root "$4" 2>/dev/null; then
      seen=$(pixel_at "$4" $2)
      if [ "${6:-}" = not ]; then near "$seen" "$3" || return 0; else near "$seen" "$3" && return 0; fi
    fi
    sleep 0.2
  done
  fail "$1: saw '$seen' at $2"
}
click() {
  xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) && sleep 0.2 && xdotool click 1
  sleep 0.4
  xdotool mousemove $((origin_x + 1000)) $((origin_y + 10))
}
keep() { # <png> <name>
  cp "$1" "$artefacts/profiles-$2.png"
}
player_list() { # the saved list, restored to plain text
  local list
  list=$(find "$work/share" -name 'players.plrs.!' | head -n 1)
  [ -n "$list" ] || fail "no saved player list"
  cp "$list" "$work/list.plrs.!" && "$(dirname "$game")/tools/scramble" --restore "$work/list.plrs" >/dev/null &&
    cat "$work/list.plrs"
}

current_is() { # the saved list names $1 current
  grep -q "currentplayer=\"$1\"" <<<"$(player_list)"
}

# A row of the selection clicked until its player is the saved current one:
# the game saves a moment after the click, and on a busy machine the click
# itself can be lost, so it is made again once.
select_row() { # x y name message
  local try i
  for try in 1 2; do
    click "$1" "$2"
    for i in $(seq 1 12); do
      sleep 0.2
      current_is "$3" && return 0
    done
  done
  fail "$4"
}

"$game" >"$work/game.out" 2>"$work/game.err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Quarrix$' | head -n 1)
[ -n "$wid" ] || fail "no window titled 'Quarrix'"
eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "no window geometry"
origin_x=$X
origin_y=$Y

# ---- A first start: the name input opens by itself. ----
wait_for "the name input after the intro" "$NAME_PROBE" "$DIALOG_FILL" "$work/name.png" 120
sleep 1
timeout 5 import -window root "$work/name.png" && keep "$work/name.png" first-name
xdotool type --delay 60 "  Ada  " && sleep 0.3 && xdotool key Return
wait_for "the menu after the name" "$NAME_PROBE" "$DIALOG_FILL" "$work/menu.png" 10 not
sleep 0.5
timeout 5 import -window root "$work/menu.png" && keep "$work/menu.png" menu-ada
grep -q 'currentplayer="Ada"' <<<"$(player_list)" || fail "Ada is not the saved current player"

# ---- The player selection: add Bob, switch, remove Bob. ----
click 382 473
wait_for "the player selection" "$SELECT_PROBE" "$DIALOG_FILL" "$work/select.png" 10
sleep 0.6
click 336 560                                      # Add
wait_for "the name input over the selection" "$NAME_PROBE" "$DIALOG_FILL" "$work/name2.png" 10
sleep 0.6
xdotool type --delay 60 "Bob" && sleep 0.3 && xdotool key Return
wait_for "the menu after Bob" "$SELECT_PROBE" "$DIALOG_FILL" "$work/menu2.png" 10 not
sleep 0.5
grep -q 'currentplayer="Bob"' <<<"$(player_list)" || fail "Bob is not current after being added"
click 382 473
wait_for "the player selection again" "$SELECT_PROBE" "$DIALOG_FILL" "$work/select2.png" 10
sleep 0.6
select_row $ROW_X $ROW_Y Ada "Ada is not current after the switch"
select_row $ROW_X $((ROW_Y + ROW_STEP)) Bob "Bob is not current after the switch back"
timeout 5 import -window root "$work/select-bob.png" && keep "$work/select-bob.png" select-bob
click 512 560                                      # Remove
sleep 1
timeout 5 import -window root "$work/question.png" && keep "$work/question.png" remove-question
click "${YES_X:-412}" "${YES_Y:-446}"               # Yes
sleep 1
grep -q 'currentplayer="Ada"' <<<"$(player_list)" || fail "Ada is not current after Bob's removal"
grep -q 'name="Bob"' <<<"$(player_list)" && fail "Bob is still in the saved list"
timeout 5 import -window root "$work/removed.png" && keep "$work/removed.png" bob-removed
click 688 560                                      # OK
wait_for "the menu after the selection" "$SELECT_PROBE" "$DIALOG_FILL" "$work/menu3.png" 10 not

# ---- Extras, then the redeem dialog: the first code in mixed case. ----
click 512 593
sleep 1.2
timeout 5 import -window root "$work/extras.png" && keep "$work/extras.png" extras
click 512 300                                      # Redeem a code (the extras without links)
wait_for "the redeem dialog" "$REDEEM_PROBE" "$DIALOG_FILL" "$work/redeem.png" 10
sleep 0.6
xdotool type --delay 60 "  MarLoWick " && sleep 0.3
click 412 518                                      # OK
wait_for "the costume dialog" "$COSTUME_PROBE" "$DIALOG_FILL" "$work/costume.png" 10
sleep 0.5
timeout 5 import -window root "$work/costume.png" && keep "$work/costume.png" costume
echo "profiles run: all steps passed"
