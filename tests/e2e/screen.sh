# The helpers the end-to-end runs share, sourced after the run has set
# "run_name", "artefacts", "work" (its scratch folder) and "install" (the
# folder holding the copied game): failing with the screenshots and logs kept,
# colours at window positions, screenshots, bounded waits for a colour, and a
# player's clicks and keys on the game's window. Positions are window
# coordinates; the window is raised and focused before every input and every
# screenshot, since other programs may open windows on the same X server.

pid=
wid=
origin_x=0
origin_y=0

fail() {
  echo "FAIL: $*" >&2
  for png in "$work"/*.png; do
    [ -f "$png" ] && cp "$png" "$artefacts/failed-$(basename "$png")"
  done
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 60 "$log" >&2; }
  done
  exit 1
}
note() { echo "$run_name [${SECONDS} s]: $*" >&2; }

. "$(dirname "${BASH_SOURCE[0]}")/../support/pixels.sh"
reddish() { # <"r g b">: the game-over banner's deep red
  local c=($1)
  [ "${c[0]}" -gt $((c[1] + 40)) ] && [ "${c[0]}" -gt $((c[2] + 30)) ]
}
region() { # <png> <WxH+x+y in window coordinates> <out png>
  local size=${2%%+*} rest=${2#*+}
  convert "$1" -crop "$size+$((origin_x + ${rest%%+*}))+$((origin_y + ${rest#*+}))" +repage "$3"
}
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

raise() { timeout 5 xdotool windowraise "$wid" >/dev/null 2>&1; }
shot() { # <png>: the screen with the game's window on top
  raise
  timeout 5 import -window root "$1" 2>/dev/null
}
keep() { # <png> <name>
  cp "$1" "$artefacts/$run_name-$2.png"
}
shows() { # <png> <"x y"> <"r g b">
  near "$(pixel_at "$1" $2)" "$3"
}
# Polls until the colour shows (or, with "not", stops showing) at the
# position; false when the time ran out, with the last colour seen in
# last_seen. The last screenshot stays in <png>.
poll_for() { # <what> <"x y"> <"r g b"> <png> <seconds> [not]
  local deadline=$((SECONDS + $5))
  last_seen=
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1"
    if shot "$4"; then
      last_seen=$(pixel_at "$4" $2)
      if [ "${6:-}" = not ]; then near "$last_seen" "$3" || return 0; else near "$last_seen" "$3" && return 0; fi
    fi
    sleep 0.2
  done
  return 1
}
# Waits as poll_for does; a timeout ends the run.
wait_for() { # <what> <"x y"> <"r g b"> <png> <seconds> [not]
  poll_for "$@" || fail "$1: saw '$last_seen' at $2 after $5 s"
}
# The colour at a window position straight from the screen, as "r g b": one
# pixel, so no picture is written.
screen_colour() { # <"x y">
  local at=($1)
  raise
  timeout 5 import -window root -crop "1x1+$((origin_x + at[0]))+$((origin_y + at[1]))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

focus() {
  raise
  timeout 5 xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || note "the window did not take the focus at once"
}
click() { # <x> <y>: a player's click at a window position
  focus
  timeout 5 xdotool mousemove --window "$wid" "$1" "$2" sleep 0.15 click 1 || fail "cannot click at $1,$2"
  sleep 0.2
  # Off every button, so no hover stays.
  timeout 5 xdotool mousemove --window "$wid" 1000 10 >/dev/null 2>&1
}
key() { # <key>
  focus
  timeout 5 xdotool key --clearmodifiers "$1" || fail "cannot press $1"
}
# Clicks a button until what it opens shows: a click another window took, or
# one that came while the screen still moved, is made again.
click_until() { # <what> <x> <y> <"x y"> <"r g b"> <png> <seconds per try> [not]
  local attempt
  for attempt in 1 2 3; do
    click "$2" "$3"
    poll_for "$1" "$4" "$5" "$6" "$7" "${8:-}" && return 0
    note "the click at $2,$3 did not bring $1 (attempt $attempt)"
  done
  fail "$1: saw '$last_seen' at $4 after three clicks at $2,$3"
}

start_game() { # <name>: output goes to $work/<name>.out and .err
  "$install/quarrix" >"$work/$1.out" 2>"$work/$1.err" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --pid "$pid" --name '^Quarrix$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "$1: no window titled 'Quarrix' of process $pid"
  eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "$1: no window geometry"
  origin_x=$X
  origin_y=$Y
}

# SIGTERM is the player's request to quit: the game asks, and yes ends it
# with status 0 within 10 s. DIALOG_YESNO: 480 by 180, centred; BUTTON_YES at
# 60,104 from its corner.
QUIT_PROBE="290 380"
QUIT_YES_X=412 QUIT_YES_Y=422
DIALOG_FILL="58 62 139"
quit_game() { # <name>
  kill -TERM "$pid"
  wait_for "$1: the quit question after SIGTERM" "$QUIT_PROBE" "$DIALOG_FILL" "$work/$1-quit.png" 10
  sleep 0.5
  shot "$work/$1-quit.png" && keep "$work/$1-quit.png" "$1-quit-question"
  local attempt
  for attempt in 1 2 3; do
    click $QUIT_YES_X $QUIT_YES_Y
    timeout 10 tail --pid="$pid" -f /dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    note "$1: the game still runs 10 s after yes (attempt $attempt)"
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: the game did not end after SIGTERM and yes"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# The faults the game reports on its own output.
check_output() { # <name> [pattern of lines to let pass]
  local pattern='Type not found|stack traceback|Lua error|no image|no resource section|Gave up waiting|builds no|no sound|no music|no sprite|has no scene|has no dialog|ERROR|AddressSanitizer|runtime error'
  if grep -E "$pattern" "$work/$1.out" "$work/$1.err" | grep -vE "${2:-^$}"; then
    fail "$1: the output reports an error"
  fi
}

# SCENE_SELECTION: LABEL_PLAYERNAME, 340 by 24 centred at 512,252 on its
# plate (NAME_PLATE, selection_name_plate, at 332,230).
NAME_LABEL_BOX=340x24+342+240
NAME_LABEL_IN_PLATE=340x24+10+10
# The menu's name label shows text: the plate's own picture differs from what
# is drawn where the label stands.
name_shown() { # <png>
  region "$1" "$NAME_LABEL_BOX" "$work/namelabel.png"
  convert "$install/data/images/menu/name_plate.png" -crop "$NAME_LABEL_IN_PLATE" +repage -background black \
    -alpha remove "$work/plate.png" || fail "cannot read the name plate's picture"
  [ "$(compare -metric AE -fuzz 5% "$work/namelabel.png" "$work/plate.png" null: 2>&1)" -gt 100 ]
}
