# The helpers every end-to-end run shares, sourced once the run has set
# "run_name" (a prefix for its screenshots) and "artefacts" (the folder they
# are kept in). It gives the run a scratch folder "work", removed at the end,
# with fresh home and XDG folders; failing with the screenshots and logs kept;
# the game's copy; colours at window positions; screenshots; bounded waits
# for what the game reports or shows; a player's clicks and keys, and walks
# on land 3's map.
#
# The game reports what happens on its standard output when asked by
# QUARRIX_TEST_EVENTS (engine/core/TestEvents.h), one "event: ..." line each:
# "active <scene>", "shown <dialog or scene>", "hidden <dialog or scene>",
# "click <button>", "enabled <button>", "disabled <button>", "checked
# <switch>", "unchecked <switch>"; a dialog that fades in says "fades
# <dialog>" and then "ready <dialog>" once it takes input, one that drops in
# "drops <dialog> from <y> to <y>" and "rests <dialog> at <y>". On a land map:
# "node <index> <walk|launch|teleport|nothing>" for a click on a node,
# "arrives <index>" when the avatar gets there, "follows <scene>" and
# "settles <scene>" when the map scrolls after it and comes to rest, and
# "finale <scene>" when the land's finale starts. The slot machine says
# "wins line <n> code <code>" as it shows a line's win, the splash screen
# "shows SPLASH_PICTURE_<n>" once a picture has faded in.
# A run waits on those lines, and on colours where only the screen shows the
# state; every wait is bounded, and a click is made once and expected to act.
#
# Positions are window coordinates. Every test has an X server of its own
# under scripts/test; the window is still raised before every input and
# screenshot, for runs by hand on a shared display.

work=$(mktemp -d)
pid=
wid=
origin_x=0
origin_y=0
out=/dev/null
marked=0

cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -CONT "$pid" 2>/dev/null
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null
  for png in "$work"/*.png; do
    [ -f "$png" ] && cp "$png" "$artefacts/failed-$run_name-$(basename "$png")"
  done
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 60 "$log" >&2; }
  done
  exit 1
}
note() { echo "$run_name [${SECONDS} s]: $*" >&2; }

mkdir -p "$artefacts" "$work/home" "$work/config/quarrix" "$work/share" || fail "cannot make the folders"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export QUARRIX_TEST_EVENTS=1
# SDL drops a press that it handles within 10 ms of handling the window's
# focus, taking it for the click that focused the window. On a busy machine
# the game handles both in one frame however far apart they came; the runs'
# clicks never focus the window, so SDL lets every press through.
export SDL_MOUSE_FOCUS_CLICKTHROUGH=1
# GL drivers keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Windowed, so that positions are the window's (the full-screen default
# letter-boxes the picture for the screen's size); more settings may follow.
windowed_preferences() { # [<string id> <value>]...
  {
    echo '<?xml version="1.0" encoding="utf-8" ?>'
    echo '<preferences>'
    printf '\t<string id="fullscreen" value="#bool_false#" />\n'
    while [ $# -ge 2 ]; do
      printf '\t<string id="%s" value="%s" />\n' "$1" "$2"
      shift 2
    done
    echo '</preferences>'
  } >"$work/config/quarrix/preferences.xml" || fail "cannot write the preferences"
}

# A copy of the executable with its data folder beside it, for a run that
# changes the data: "install", its "data" and its "manifest".
install_copy() { # <executable>
  install="$work/install"
  mkdir -p "$install" && cp "$1" "$install/" && cp -r "$(dirname "$1")/data" "$install/data" ||
    fail "cannot copy $1 and its data"
  data="$install/data"
  manifest="$data/properties/application.xml"
}
# The copy's draws start from the same seed on every run.
fixed_seed() {
  sed -i 's|<Node name="random" />|<Node name="random"><Node id="seed" value="1234" /></Node>|' "$manifest" ||
    fail "cannot edit the manifest"
  grep -q '<Node id="seed" value="1234" />' "$manifest" || fail "the manifest copy has no fixed seed"
}

# ---- Colours ----
# A colour of a picture file, at its own coordinates, as "r g b".
picture_colour() { # <png> <x> <y>
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# The colour at a window position of a screenshot of the whole screen.
pixel_at() { # <png> <x> <y>
  picture_colour "$1" $((origin_x + $2)) $((origin_y + $3))
}
# Within near_levels (6 unless the run sets it) on every channel.
near() { # <"r g b"> <"r g b">
  local a=($1) b=($2) i d
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le "${near_levels:-6}" ] || return 1
  done
}
shows() { # <png> <"x y"> <"r g b">
  near "$(pixel_at "$1" $2)" "$3"
}
reddish() { # <"r g b">: the game-over banner's deep red
  local c=($1)
  [ "${c[0]}" -gt $((c[1] + 40)) ] && [ "${c[0]}" -gt $((c[2] + 30)) ]
}
saturated() { # <"r g b">: a block's colour, not a console's grey-blue
  local c=($1) max min v
  max=${c[0]} min=${c[0]}
  for v in "${c[@]}"; do
    [ "$v" -gt "$max" ] && max=$v
    [ "$v" -lt "$min" ] && min=$v
  done
  [ $((max - min)) -ge 80 ]
}
region() { # <png> <WxH+x+y in window coordinates> <out png>
  local size=${2%%+*} rest=${2#*+}
  convert "$1" -crop "$size+$((origin_x + ${rest%%+*}))+$((origin_y + ${rest#*+}))" +repage "$3"
}
# A region in black and white: what is brighter than the plates stands for
# the text, dimmed or not.
text_of() { # <png> <WxH+x+y in window coordinates> <out png>
  region "$1" "$2" "$3" && mogrify -colorspace gray -threshold 25% "$3"
}
same_picture() { [ "$(compare -metric AE ${region_fuzz:+-fuzz "$region_fuzz%"} "$1" "$2" null: 2>&1)" = "0" ]; }

# ---- Screenshots ----
raise() { timeout 5 xdotool windowraise "$wid" >/dev/null 2>&1; }
shot() { # <png>: the screen with the game's window on top
  raise
  timeout 10 import -window root "$1" 2>/dev/null
}
keep() { # <png> <name>
  cp "$1" "$artefacts/$run_name-$2.png"
}
# A screenshot of the game stopped: what it shows for a moment stays while
# the screen is read.
still_shot() { # <png>
  kill -STOP "$pid" 2>/dev/null
  shot "$1"
  local status=$?
  kill -CONT "$pid" 2>/dev/null
  return $status
}
# The colour at a window position straight from the screen: one pixel, so no
# picture is written.
screen_colour() { # <"x y">
  local at=($1)
  raise
  timeout 10 import -window root -crop "1x1+$((origin_x + at[0]))+$((origin_y + at[1]))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# ---- Waits ----
# Runs the check (a command and its words) until it holds; false when the
# time ran out first. Every wait of the runs is this one.
within() { # <seconds> <command>...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $*"
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# The same; a timeout ends the run.
wait_until() { # <what> <seconds> <command>...
  local what=$1 secs=$2
  shift 2
  within "$secs" "$@" || fail "$what: not within $secs s"
}

# ---- Waits on the screen ----
# A screenshot in <png> shows the colour (or, with "not", another) at the
# position; the colour seen stays in last_seen.
colour_shows() { # <"x y"> <"r g b"> <png> [not]
  shot "$3" || return 1
  last_seen=$(pixel_at "$3" $1)
  if [ "${4:-}" = not ]; then ! near "$last_seen" "$2"; else near "$last_seen" "$2"; fi
}
# Screenshots until the colour shows (or stops showing); the last one stays
# in <png>. A timeout ends the run.
wait_for() { # <what> <"x y"> <"r g b"> <png> <seconds> [not]
  last_seen=
  within "$5" colour_shows "$2" "$3" "$4" "${6:-}" || fail "$1: saw '$last_seen' at $2 after $5 s"
}
# A screenshot in <png> whose region differs from the picture given (or, with
# "same", matches it); the region stays in <png>-region.png. region_cut=text_of
# compares the regions' text only; region_fuzz (a percentage) lets that much
# difference per pixel count as the same.
region_differs() { # <WxH+x+y> <reference png> <png> [same]
  local cut="${3%.png}-region.png"
  shot "$3" && "${region_cut:-region}" "$3" "$1" "$cut" || return 1
  if [ "${4:-}" = same ]; then same_picture "$2" "$cut"; else ! same_picture "$2" "$cut"; fi
}
wait_region() { # <what> <WxH+x+y> <reference png> <png> <seconds> [same]
  within "$5" region_differs "$2" "$3" "$4" "${6:-}" ||
    fail "$1: the region $2 did not $([ "${6:-}" = same ] && echo match || echo change) within $5 s"
}

# ---- Waits on what the game reports ----
events_since() { # <line count>: the event lines after so many, one per line without "event: "
  awk -v from="$1" '/^event: / && ++k > from { print substr($0, 8) }' "$out" 2>/dev/null
}
event_count() { awk '/^event: / { k++ } END { print k + 0 }' "$out" 2>/dev/null; }
# Waits look at the events after this point: a run marks before each input,
# and then waits for what the game reports after it, in any order.
mark() { marked=$(event_count); }
# True when an event after the mark matched the pattern (an extended regular
# expression for the whole line after "event: "); the first such event stays
# in last_event.
seen_event() { # <pattern>
  last_event=$(awk -v from="$marked" -v re="^event: ($1)\$" \
    '/^event: / && ++k > from && $0 ~ re { print substr($0, 8); exit }' "$out" 2>/dev/null)
  [ -n "$last_event" ]
}
# Waits until the game reports an event matching the pattern after the mark.
wait_event() { # <what> <pattern> <seconds>
  within "$3" seen_event "$2" ||
    fail "$1: no event '$2' within $3 s; the events since: $(events_since "$marked" | tail -n 20 | tr '\n' ';')"
}
# The first dialog shown after the mark that has not been hidden since: its name.
open_dialog_name() {
  awk -v from="$marked" '$1 == "event:" && ++k > from {
      if ($2 == "shown" && $3 ~ /^(DIALOG|CTEXT)_/) { if (!($3 in open)) order[++n] = $3; open[$3] = 1 }
      if ($2 == "hidden") delete open[$3]
    }
    END { for (i = 1; i <= n; i++) if (order[i] in open) { print order[i]; exit } }' "$out" 2>/dev/null
}
# Waits until the dialog shows and takes input where it stands: a dialog
# that fades in takes none until the fade ends, and one that drops in is
# clicked where it comes to rest.
wait_dialog() { # <what> <dialog> <seconds>
  wait_event "$1" "(drops $2 from .*|fades $2|shown $2)" "$3"
  case ${last_event%% *} in
  drops) wait_event "$1: at rest" "rests $2 at .*" "$3" ;;
  fades) wait_event "$1: faded in" "ready $2" "$3" ;;
  esac
}
# The button's last reported state is enabled; a button never disabled counts
# as enabled. Buttons of one name in several dialogs share their reports.
enabled_now() { # <button>
  [ "$(awk -v b="$1" '$1 == "event:" && ($2 == "enabled" || $2 == "disabled") && $3 == b { s = $2 } END { print s }' \
    "$out")" != disabled ]
}
wait_enabled() { # <what> <button> <seconds>
  within "$3" enabled_now "$2" || fail "$1: $2 stayed disabled for $3 s"
}

# ---- A player's input ----
focus() {
  raise
  [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
  timeout 5 xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || fail "the window did not take the focus"
}
# Off every button, so that no hover stays in the next screenshot.
move_away() { timeout 10 xdotool mousemove --window "$wid" 1000 10 >/dev/null 2>&1; }
click() { # <x> <y>: a player's click at a window position
  focus
  timeout 10 xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "cannot click at $1,$2"
  move_away
}
# A click that must act: the game reports the pattern (after the click) in time.
click_for() { # <what> <x> <y> <pattern> [seconds]
  mark
  click "$2" "$3"
  wait_event "$1 (a click at $2,$3)" "$4" "${5:-20}"
}
# A button's click: the game reports the click on it, then, when given, what
# follows: an event's pattern, or "dialog <name>" for a dialog that opens
# (wait_dialog). A button the game disables for a while is waited for first
# (wait_enabled).
click_button() { # <what> <x> <y> <button> [pattern | dialog <name>] [seconds]
  click_for "$1" "$2" "$3" "click $4" "${6:-20}"
  case ${5:-} in
  '') ;;
  dialog\ *) wait_dialog "$1" "${5#dialog }" "${6:-20}" ;;
  *) wait_event "$1" "$5" "${6:-20}" ;;
  esac
}
key() { # <key>...: xdotool key names
  focus
  timeout 10 xdotool key --clearmodifiers "$@" || fail "cannot press $*"
}
type_text() { # <text>
  focus
  timeout 20 xdotool type --delay 60 "$1" || fail "cannot type '$1'"
}
# Presses at the first position, moves through the others and lets go there.
drag() { # <"x y">...
  local at=($1) step args=()
  shift
  args=(mousemove --window "$wid" "${at[0]}" "${at[1]}" mousedown 1)
  for step in "$@"; do
    at=($step)
    args+=(sleep 0.1 mousemove --window "$wid" "${at[0]}" "${at[1]}")
  done
  focus
  timeout 20 xdotool "${args[@]}" sleep 0.1 mouseup 1 || fail "cannot drag from $1"
  move_away
}

# ---- Land 3's map ----
# Walks the avatar node by node, one click each: the game takes the click on
# the node for a walk, the avatar arrives, and the map that follows it comes
# to rest before the next click.
walk() { # <what> <"node x y">...
  local what=$1 step node x y
  shift
  for step in "$@"; do
    read -r node x y <<<"$step"
    click_for "$what: the click on node $node" $x $y "node $node walk"
    wait_event "$what: the avatar at node $node" "arrives $node" 30
    seen_event "follows SCENE_LAND_3" && wait_event "$what: the map at rest" "settles SCENE_LAND_3" 30
  done
  note "walked to $what"
}

# ---- The program ----
# The program's window of that whole title, in wid.
window_titled() { # <title>
  wid=$(xdotool search --pid "$pid" --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$wid" ]
}
# Starts it with its output in $work/<name>.out and .err and finds its
# window, whose corner the positions are counted from.
start_app() { # <name> <executable> <window title>
  out="$work/$1.out"
  marked=0
  "$2" >"$out" 2>"$work/$1.err" &
  pid=$!
  within 60 window_titled "$3" || fail "$1: no window titled '$3' of process $pid within 60 s"
  eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "$1: no window geometry"
  origin_x=$X
  origin_y=$Y
}
start_game() { # <name> [executable, the copy's by default]
  start_app "$1" "${2:-$install/quarrix}" Quarrix
}
# Ends the program without asking, once what matters is saved.
stop_game() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
# Waits for the program's end; fails unless it ends with the status.
wait_exit() { # <what> <seconds> [status, 0 by default]
  timeout "$2" tail --pid="$pid" -f /dev/null || fail "$1: the program still runs after $2 s"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq "${3:-0}" ] || fail "$1: exit status $status"
}

# SIGTERM is the player's request to quit: the game asks, and yes ends it
# with status 0. DIALOG_YESNO: 480 by 180, centred; BUTTON_YES at 60,104 from
# its corner. A window that shows the game scaled gives where the question and
# its yes are drawn.
DIALOG_FILL="58 62 139"
quit_game() { # <name> [<inside the question "x y"> <yes "x y">]
  local probe=${2:-290 380} yes=(${3:-412 422})
  mark
  kill -TERM "$pid"
  wait_dialog "$1: the quit question after SIGTERM" CTEXT_QUESTION_QUIT 20
  wait_for "$1: the quit question drawn" "$probe" "$DIALOG_FILL" "$work/$1-quit.png" 10
  keep "$work/$1-quit.png" "$1-quit-question"
  click_button "$1: yes to the quit question" "${yes[0]}" "${yes[1]}" BUTTON_YES
  wait_exit "$1: after yes to the quit question" 30
}

# The faults the program reports on its output.
check_output() { # <name> [pattern of lines to let pass]
  local pattern='Type not found|stack traceback|Lua error|no image|no resource section|Gave up waiting|builds no|no sound|no music|no sprite|has no scene|has no dialog|ERROR|AddressSanitizer|runtime error'
  if grep -hvE '^event: ' "$work/$1.out" "$work/$1.err" | grep -E "$pattern" | grep -vE "${2:-^$}"; then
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
