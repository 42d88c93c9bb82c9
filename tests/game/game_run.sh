#!/usr/bin/env bash
# Runs the game as a player starts it, on the X display in DISPLAY, from a copy
# of its data folder: the splash pictures show one after the other, then the
# loading scene, whose bar starts empty and grows while a slow section loads,
# then the main menu; a click on quick play shows the tip transition, then
# quick play, where the classic level goes up twice and down again, and the
# classic button starts the play scene at level 1: the board stands in its
# console with the score, level and lines beside it, and a click on a group of
# blocks raises the score. Before the level the classic introduction drops
# in: its switch is ticked and OK starts the level; control+P pauses the game
# and a click anywhere goes on, and another group raises the score again. After
# the quit the saved profile hides the classic introduction. The player's
# profile is written before the start: it has reached classic level 3. The copy
# also has a branding file with shorter times, two splash pictures of its own,
# full-screen and one flat colour each, far apart, so that the run can tell on
# screen which one shows (deep blue, then warm orange), and the slow section: many
# names of one noise picture of which only a sliver is kept, so that decoding
# takes long but memory stays small. Every wait is bounded; the screenshots
# stay in the artefacts folder.
#
#   game_run.sh <quarrix executable> <folder for the screenshots>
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
  # The screenshots taken so far, to see what the player saw.
  for png in "$work"/*.png; do
    [ -f "$png" ] && cp "$png" "$artefacts/failed-$(basename "$png")"
  done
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

# Windowed from the start: a first start with the full-screen setting still at
# its default letter-boxes the picture for the desktop's size.
mkdir -p "$work/config/quarrix" && cat >"$work/config/quarrix/preferences.xml" <<'XML' || fail "cannot write the preferences"
<?xml version="1.0" encoding="utf-8" ?>
<preferences>
	<string id="fullscreen" value="#bool_false#" />
	<string id="showmoregames" value="#bool_false#" />
	<string id="showpromos" value="#bool_false#" />
</preferences>
XML

# ---- The copy of the game and its data. ----
copy="$work/game"
mkdir -p "$copy" && cp "$game" "$copy/quarrix" && cp -r "$(dirname "$game")/data" "$copy/data" ||
  fail "cannot copy the game"
data="$copy/data"
manifest="$data/properties/application.xml"

cat >"$data/splash/branding.xml" <<'XML' || fail "cannot write the branding file"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Integer id="SPLASH_FADE_TIME">300</Integer>
	<Integer id="SPLASH_DISPLAY_TIME">1200</Integer>
	<Boolean id="SHOW_QUILLMOOR_ANIMATION">false</Boolean>
</root>
XML

convert -size 1024x768 xc:"#1C3C9C" "PNG32:$data/splash/splash1.png" &&
  convert -size 1024x768 xc:"#E8781C" "PNG32:$data/splash/splash2.png" || fail "cannot make the splash pictures"

mkdir -p "$data/images/testrun" && convert -size 1024x1024 xc: +noise Random -depth 8 "$data/images/testrun/noise.png" ||
  fail "cannot make the test pictures"
SLOW_PICTURES=300
{
  echo '<?xml version="1.0" encoding="utf-8" ?>'
  echo '<root><Vector id="Sections">'
  echo '<Section name="slow">'
  for i in $(seq 1 $SLOW_PICTURES); do
    ln -s noise.png "$data/images/testrun/noise$i.png" || exit 1
    # The whole picture is decoded, one 16-pixel column of it kept.
    echo "<Image id=\"noise$i\" file=\"images/testrun/noise$i.png\" columncount=\"64\" framecount=\"1\" separateframes=\"true\" />"
  done
  echo '</Section></Vector></root>'
} >"$data/resources/testrun.xml" || fail "cannot write the test resource list"
sed -i -e 's|<Node file="resources/sections.xml" />|&<Node file="resources/testrun.xml" />|' \
  -e 's|<Node section="preloading" />|&<Node section="slow" />|' "$manifest" || fail "cannot edit the manifest"
for added in testrun.xml 'section="slow"'; do
  grep -q "$added" "$manifest" || fail "the manifest copy lacks $added"
done

# ---- The player: classic reached level 3; every introduction still shows. ----
players="$work/share/Quillmoor/quarrix/players"
mkdir -p "$players" && cat >"$players/players.plrs" <<'XML' || fail "cannot write the player list"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Players id="players" version="1" currentplayer="Tess">
		<Vector id="playernames">
			<QuarrixPlayer name="Tess" CurrentClassicLevel="1" MaxClassicLevel="3" />
		</Vector>
	</Players>
</root>
XML
"$(dirname "$game")/tools/scramble" "$players/players.plrs" && rm "$players/players.plrs" ||
  fail "cannot scramble the player list"

# ---- Colours of the data, and where they show in window coordinates. ----
FIRST_PICTURE="28 60 156"
SECOND_PICTURE="232 120 28"
LOAD_BACKDROP="26 34 56"
BAR="60 200 120"
QUICKPLAY_BUTTON="218 132 37"         # the menu's quick-play button, below its gloss
TIP_PANEL="48 57 99"                  # the tip transition's panel, near its bottom
CLASSIC_BUTTON="34 126 207"           # quick play's classic button
ARROW_ON="42 153 142"                 # a level arrow, enabled
ARROW_OFF="130 130 135"               # and disabled
HUD_PLATE="27 37 64"                  # the play scene's score plate, below its caption
CONSOLE="26 34 54"                    # the board's console beside the board
PANEL="58 62 139"                     # the inside of a dialog's frame
INTRO_X=224 INTRO_Y=208               # the mode introduction's corner at rest (576 by 352)
PAUSE_PROBE_X=332 PAUSE_PROBE_Y=372   # inside the pause dialog's frame, beside its texts
BOARD_X=340 BOARD_Y=23                # the classic board's corner
SCORE_X=42 SCORE_Y=76 SCORE_BOX=240x40 # the score's number
PROBE_X=60 PROBE_Y=100                # an empty spot of every screen
BAR_LEFT=208 BAR_RIGHT=815 BAR_Y=540  # the bar's row in the loading scene

DIALOG_FILL="58 62 139"                # the inside of a dialog's frame
MENU_RESUME="71 150 74"               # the options menu's resume button
MENU_BUTTON="51 139 217"              # and its other buttons

wid=
origin_x=0
origin_y=0

. "$(dirname "${BASH_SOURCE[0]}")/../support/pixels.sh"

# Takes screenshots until the colour shows at the window position; the last
# screenshot stays in <png>.
wait_for_colour() { # <what> <x> <y> <"r g b"> <png> <seconds>
  local deadline=$((SECONDS + $6)) seen=
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1"
    if timeout 5 import -window root "$5" 2>/dev/null; then
      seen=$(pixel_at "$5" "$2" "$3")
      near "$seen" "$4" && return 0
    fi
    sleep 0.1
  done
  fail "$1 did not show at $2,$3: saw '$seen', expected '$4'"
}

# How many pixels of the bar's row show the bar's colour.
bar_width() { # <png>
  local x=$((origin_x + BAR_LEFT)) y=$((origin_y + BAR_Y)) w=$((BAR_RIGHT - BAR_LEFT + 1))
  convert "$1" -crop "${w}x1+$x+$y" +repage -fill black +opaque "rgb(${BAR// /,})" -fill white -opaque "rgb(${BAR// /,})" \
    -format "%[fx:int(mean*w+0.5)]" info:
}

"$copy/quarrix" >"$work/game.out" 2>"$work/game.err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Quarrix$' | head -n 1)
[ -n "$wid" ] || fail "no window titled 'Quarrix'"
eval "$(xdotool getwindowgeometry --shell "$wid")" || fail "no window geometry"
origin_x=$X
origin_y=$Y

# ---- The splash pictures, one after the other. ----
wait_for_colour "the first splash picture" $PROBE_X $PROBE_Y "$FIRST_PICTURE" "$work/splash1.png" 20
cp "$work/splash1.png" "$artefacts/game-splash1.png"
wait_for_colour "the second splash picture" $PROBE_X $PROBE_Y "$SECOND_PICTURE" "$work/splash2.png" 10
cp "$work/splash2.png" "$artefacts/game-splash2.png"

# ---- The loading scene: the bar starts empty and grows. ----
# From the second splash picture to the end of the loading the game runs in
# short slices and stands stopped in between, while a screenshot is taken and
# read: the bar then grows by a slice's worth of loading from one screenshot
# to the next, however long the screenshots take on a busy machine.
run_slice() {
  kill -CONT "$pid" 2>/dev/null && sleep 0.1 && kill -STOP "$pid" 2>/dev/null
}
loading_shot() { # <png>: a slice of the game, then a screenshot; false when none came
  kill -0 "$pid" 2>/dev/null || fail "the game ended while loading"
  run_slice
  timeout 5 import -window root "$1" 2>/dev/null
}
first=
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  loading_shot "$work/load1.png" || continue
  if near "$(pixel_at "$work/load1.png" $PROBE_X $PROBE_Y)" "$LOAD_BACKDROP"; then
    first=$(bar_width "$work/load1.png")
    break
  fi
done
[ -n "$first" ] || { kill -CONT "$pid"; fail "the loading scene did not show at $PROBE_X,$PROBE_Y"; }
cp "$work/load1.png" "$artefacts/game-load-start.png"
widths="$first"
grown=
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  loading_shot "$work/load2.png" || continue
  near "$(pixel_at "$work/load2.png" $PROBE_X $PROBE_Y)" "$LOAD_BACKDROP" || break
  width=$(bar_width "$work/load2.png")
  widths="$widths $width"
  if [ "$width" -gt $((first + 100)) ] && [ "$width" -lt $((BAR_RIGHT - BAR_LEFT + 1)) ]; then
    grown=1
    cp "$work/load2.png" "$artefacts/game-load-growing.png"
    break
  fi
done
kill -CONT "$pid" 2>/dev/null
[ "$first" -lt 200 ] || fail "the bar did not start empty: $first pixels of it showed at first"
[ -n "$grown" ] || fail "the bar did not grow while loading: widths $widths"

click() { # <x> <y>: a player's click at a window position
  xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) && sleep 0.2 && xdotool click 1
  sleep 0.3
  xdotool mousemove $((origin_x + 1000)) $((origin_y + 10))
}

# ---- The main menu after the loading; quick play is free once the logo has dropped. ----
wait_for_colour "the main menu" 400 415 "$QUICKPLAY_BUTTON" "$work/menu.png" 90
sleep 1
timeout 5 import -window root "$work/menu.png" || fail "no screenshot of the menu"
cp "$work/menu.png" "$artefacts/game-menu.png"

# ---- Settings: the music slider dragged, then Cancel. ----
region() { # <png> <WxH+x+y in window coordinates> <out png>
  local size=${2%%+*} rest=${2#*+}
  convert "$1" -crop "$size+$((origin_x + ${rest%%+*}))+$((origin_y + ${rest#*+}))" +repage "$3"
}
differs() { [ "$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1)" != "0" ]; }
click 382 544
wait_for_colour "the settings" 270 400 "$DIALOG_FILL" "$work/settings.png" 10
sleep 0.5
timeout 5 import -window root "$work/settings.png" || fail "no screenshot of the settings"
cp "$work/settings.png" "$artefacts/game-settings.png"
region "$work/settings.png" 300x30+444+306 "$work/music0.png"
# The knob stands at the music volume's end of the groove; drag it to the middle.
xdotool mousemove $((origin_x + 718)) $((origin_y + 321)) && sleep 0.2 && xdotool mousedown 1 && sleep 0.2
for x in 690 650 610 580; do xdotool mousemove $((origin_x + x)) $((origin_y + 321)); sleep 0.1; done
xdotool mouseup 1
sleep 0.5
timeout 5 import -window root "$work/settings-dragged.png" || fail "no screenshot of the dragged slider"
cp "$work/settings-dragged.png" "$artefacts/game-settings-music-dragged.png"
region "$work/settings-dragged.png" 300x30+444+306 "$work/music1.png"
differs "$work/music0.png" "$work/music1.png" || fail "the music slider's knob did not move"
click 632 542
sleep 1
timeout 5 import -window root "$work/settings-closed.png" || fail "no screenshot after Cancel"
near "$(pixel_at "$work/settings-closed.png" 270 400)" "$DIALOG_FILL" && fail "the settings stayed open after Cancel"

# ---- The credits scroll; a click closes them early. ----
click 512 604
wait_for_colour "the credits" 230 300 "$DIALOG_FILL" "$work/credits1.png" 10
sleep 2
timeout 5 import -window root "$work/credits1.png" || fail "no screenshot of the credits"
cp "$work/credits1.png" "$artefacts/game-credits.png"
sleep 3
timeout 5 import -window root "$work/credits2.png" || fail "no screenshot of the scrolled credits"
cp "$work/credits2.png" "$artefacts/game-credits-scrolled.png"
region "$work/credits1.png" 500x300+262+200 "$work/band1.png"
region "$work/credits2.png" 500x300+262+200 "$work/band2.png"
differs "$work/band1.png" "$work/band2.png" || fail "the credits did not scroll"
click 300 300
sleep 1
timeout 5 import -window root "$work/credits-closed.png" || fail "no screenshot after the credits"
near "$(pixel_at "$work/credits-closed.png" 230 300)" "$DIALOG_FILL" && fail "the credits stayed open after a click"

# ---- Quick play, behind the tip transition. ----
click 512 402
wait_for_colour "the tip transition" 192 434 "$TIP_PANEL" "$work/tip.png" 10
cp "$work/tip.png" "$artefacts/game-tip-transition.png"
wait_for_colour "quick play" 60 176 "$CLASSIC_BUTTON" "$work/quickplay.png" 30
sleep 0.5
timeout 5 import -window root "$work/quickplay.png" || fail "no screenshot of quick play"
cp "$work/quickplay.png" "$artefacts/game-quickplay.png"
near "$(pixel_at "$work/quickplay.png" 52 360)" "$ARROW_OFF" || fail "classic's down arrow is not off at level 1"
convert "$work/quickplay.png" -crop "40x28+$((origin_x + 154))+$((origin_y + 336))" +repage "$work/level1.png"

# ---- Classic up twice and down again, then the classic button: level 1. ----
click 214 350
click 214 350
sleep 0.5
timeout 5 import -window root "$work/level3.png" || fail "no screenshot of quick play at level 3"
cp "$work/level3.png" "$artefacts/game-quickplay-level3.png"
near "$(pixel_at "$work/level3.png" 52 360)" "$ARROW_ON" || fail "classic's down arrow is not on after two steps up"
convert "$work/level3.png" -crop "40x28+$((origin_x + 154))+$((origin_y + 336))" +repage "$work/level3crop.png"
[ "$(compare -metric AE "$work/level1.png" "$work/level3crop.png" null: 2>&1)" != "0" ] ||
  fail "the classic level shows the same number after two steps up"
click 66 350
click 66 350
# The number stands on the panel over the moving starfield: it is the same
# number when no pixel differs by more than a tenth (another number differs in
# a hundred pixels or so). A slow build may draw it late.
back=
deadline=$((SECONDS + 10))
while [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.5
  timeout 5 import -window root "$work/back1.png" 2>/dev/null || continue
  convert "$work/back1.png" -crop "40x28+$((origin_x + 154))+$((origin_y + 336))" +repage "$work/back1crop.png"
  [ "$(compare -metric AE -fuzz 10% "$work/level1.png" "$work/back1crop.png" null: 2>&1)" = "0" ] && { back=1; break; }
done
[ -n "$back" ] || fail "the classic level is not back at 1 after two steps down"

# ---- The classic introduction drops in over the play scene. ----
panel_top() { # <png>: the first window row that shows a dialog's inside in the column left of the intro's icon
  convert "$1" -crop "1x768+$((origin_x + INTRO_X + 20))+$origin_y" +repage -depth 8 txt:- |
    awk -v r="${PANEL% * *}" -v g="$(echo "$PANEL" | cut -d' ' -f2)" -v b="${PANEL##* }" -F'[^0-9]+' '
      NR > 1 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2; if (d <= 75) { print $2; exit } }'
}
click 140 162
# Screenshots as fast as they come until the panel has shown for a while; its
# top row at rest is known only afterwards.
shots=0 first_seen=
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  timeout 5 import -window root "$work/intro$shots.png" 2>/dev/null || continue
  top=$(panel_top "$work/intro$shots.png")
  shots=$((shots + 1))
  if [ -n "$top" ] && [ -z "$first_seen" ]; then
    first_seen=$SECONDS
  fi
  [ -n "$first_seen" ] && [ $((SECONDS - first_seen)) -ge 2 ] && break
done
[ -n "$first_seen" ] || fail "the classic introduction did not show"
rest_top=$(panel_top "$work/intro$((shots - 1)).png")
[ -n "$rest_top" ] && [ "$rest_top" -ge "$INTRO_Y" ] && [ "$rest_top" -le $((INTRO_Y + 40)) ] ||
  fail "the introduction does not rest at its place: its inside starts at row '$rest_top'"
cp "$work/intro$((shots - 1)).png" "$artefacts/game-mode-intro.png"
moving=
for i in $(seq 0 $((shots - 2))); do
  top=$(panel_top "$work/intro$i.png")
  if [ -n "$top" ] && [ "$top" -ne "$rest_top" ]; then
    moving=$i
    break
  fi
done
if [ -n "$moving" ]; then
  cp "$work/intro$moving.png" "$artefacts/game-mode-intro-dropping.png"
else
  echo "note: no screenshot came while the introduction was moving (one every $((2000 / shots)) ms or so)"
fi

# ---- Its switch hides it from now on; OK starts the level. ----
switch_x=$((INTRO_X + 136 + 18)) switch_y=$((INTRO_Y + 226 + 18))
convert "$work/intro$((shots - 1)).png" -crop "20x20+$((origin_x + switch_x - 10))+$((origin_y + switch_y - 10))" +repage \
  "$work/switch0.png"
click $switch_x $switch_y
timeout 5 import -window root "$work/ticked.png" || fail "no screenshot of the ticked switch"
cp "$work/ticked.png" "$artefacts/game-mode-intro-ticked.png"
convert "$work/ticked.png" -crop "20x20+$((origin_x + switch_x - 10))+$((origin_y + switch_y - 10))" +repage \
  "$work/switch1.png"
[ "$(compare -metric AE "$work/switch0.png" "$work/switch1.png" null: 2>&1)" != "0" ] ||
  fail "the hide switch looks the same after the click"
click $((INTRO_X + 288)) $((INTRO_Y + 278 + 24))

# ---- The play scene: the board in its console at (340, 23), the HUD beside it. ----
wait_for_colour "the play scene's score plate" 40 100 "$HUD_PLATE" "$work/play.png" 30
# The starting rows come in from below: wait until the lowest row above the
# feed holds a block in its first column (a saturated colour, read beside the
# block's symbol).
cell_x() { echo $((BOARD_X + 32 * $1 + 8)); }
cell_y() { echo $((BOARD_Y + 32 * (15 - $1) + 24)); }
saturated() { # <"r g b">: a block's colour, not the console's
  local c=($1) max min
  max=$(printf '%s\n' "${c[@]}" | sort -n | tail -n 1)
  min=$(printf '%s\n' "${c[@]}" | sort -n | head -n 1)
  [ $((max - min)) -ge 80 ]
}
deadline=$((SECONDS + 20))
entered=
while [ "$SECONDS" -lt "$deadline" ]; do
  timeout 5 import -window root "$work/play.png" 2>/dev/null || continue
  if saturated "$(pixel_at "$work/play.png" "$(cell_x 0)" "$(cell_y 1)")"; then
    entered=1
    break
  fi
  sleep 0.3
done
[ -n "$entered" ] || fail "no block came into the board's lowest row at $(cell_x 0),$(cell_y 1)"
sleep 1.5
timeout 5 import -window root "$work/play.png" || fail "no screenshot of the play scene"
cp "$work/play.png" "$artefacts/game-play-classic.png"
near "$(pixel_at "$work/play.png" $((BOARD_X - 8)) $((BOARD_Y + 200)))" "$CONSOLE" ||
  fail "no console just left of the board: saw '$(pixel_at "$work/play.png" $((BOARD_X - 8)) $((BOARD_Y + 200)))'"
saturated "$(pixel_at "$work/play.png" "$(cell_x 11)" "$(cell_y 1)")" ||
  fail "no block in the lowest row's last column: the board does not stand at $BOARD_X,$BOARD_Y"

# ---- A click on a group raises the score. ----
score_by_click() { # on a fresh screenshot of the board
  timeout 5 import -window root "$work/play.png" || fail "no screenshot of the board"
  # Each cell's mean colour, 12 columns by 15 rows from the top; a cell that
  # shares its colour with two neighbours lies in a group of three or more.
  convert "$work/play.png" -crop "384x480+$((origin_x + BOARD_X))+$((origin_y + BOARD_Y))" +repage \
    -scale '12x15!' -depth 8 txt:- >"$work/cells.txt" || fail "cannot read the board's cells"
  target=$(awk -F'[,: ()]+' '
    NR > 1 { c[$1, $2] = $4 " " $5 " " $6 }
    function same(a, b,   x, y, i) {
      if (a == "" || b == "") return 0
      split(a, x, " "); split(b, y, " ")
      for (i = 1; i <= 3; i++) if (x[i] - y[i] > 6 || y[i] - x[i] > 6) return 0
      return 1
    }
    function block(a,   x) { split(a, x, " "); return (x[1] + x[2] + x[3]) > 150 }
    function grouped(k, r) {
      if (!block(c[k, r])) return 0
      return same(c[k, r], c[k - 1, r]) + same(c[k, r], c[k + 1, r]) + same(c[k, r], c[k, r - 1]) + same(c[k, r], c[k, r + 1]) >= 2
    }
    END {
      # Best a cell whose neighbour below shares its colour: a push between
      # the screenshot and the click lifts that neighbour, of the same
      # group, under the pointer.
      for (r = 13; r >= 0; r--) for (k = 0; k < 12; k++)
        if (grouped(k, r) && same(c[k, r], c[k, r + 1])) { print k, r; exit }
      for (r = 14; r >= 0; r--) for (k = 0; k < 12; k++)
        if (grouped(k, r)) { print k, r; exit }
    }' "$work/cells.txt")
  [ -n "$target" ] || fail "no group of three blocks on the board: $(tr '\n' ';' <"$work/cells.txt")"
  read -r column row <<<"$target"
  convert "$work/play.png" -crop "$SCORE_BOX+$((origin_x + SCORE_X))+$((origin_y + SCORE_Y))" +repage "$work/score0.png"
  click $((BOARD_X + 32 * column + 16)) $((BOARD_Y + 32 * row + 16))
  raised=
  deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 import -window root "$work/scored.png" 2>/dev/null || continue
    convert "$work/scored.png" -crop "$SCORE_BOX+$((origin_x + SCORE_X))+$((origin_y + SCORE_Y))" +repage "$work/score1.png"
    if [ "$(compare -metric AE "$work/score0.png" "$work/score1.png" null: 2>&1)" != "0" ]; then
      raised=1
      break
    fi
    sleep 0.2
  done
}
# The feed pushes the stack up a row every few seconds. The cell chosen
# survives one push; should more come between the screenshot and the click on
# a busy machine, a click that scored nothing is tried again on a fresh
# screenshot.
score_a_group() {
  for attempt in 1 2 3; do
    score_by_click
    [ -n "$raised" ] && return
    echo "note: the click on column $column, row $row from the top scored nothing (attempt $attempt)" >&2
  done
  fail "the score did not change after a click on the group at column $column, row $row from the top"
}
score_a_group
sleep 1
timeout 5 import -window root "$work/scored.png" && cp "$work/scored.png" "$artefacts/game-play-classic-scored.png"

# ---- Control+P pauses; a click anywhere goes on, and play goes on. ----
xdotool key ctrl+p
sleep 1.2
timeout 5 import -window root "$work/pause.png" || fail "no screenshot of the pause"
cp "$work/pause.png" "$artefacts/game-pause.png"
near "$(pixel_at "$work/pause.png" $PAUSE_PROBE_X $PAUSE_PROBE_Y)" "$PANEL" ||
  fail "no pause dialog after control+P: saw '$(pixel_at "$work/pause.png" $PAUSE_PROBE_X $PAUSE_PROBE_Y)'"
click 60 700
sleep 1
timeout 5 import -window root "$work/play.png" || fail "no screenshot after the pause"
near "$(pixel_at "$work/play.png" $PAUSE_PROBE_X $PAUSE_PROBE_Y)" "$PANEL" && fail "the pause dialog stays after a click"
score_a_group
timeout 5 import -window root "$work/resumed.png" && cp "$work/resumed.png" "$artefacts/game-play-after-pause.png"

# ---- The space bar pushes rows up until the board is full: game over, the
# score table with the new score, then the retry, which plays the level again. ----
GAME_OVER_PROBE_X=322 GAME_OVER_PROBE_Y=280   # the game-over banner's left end, beside the board
reddish() { # <"r g b">: the banner's deep red
  local c=($1)
  [ "${c[0]}" -gt $((c[1] + 40)) ] && [ "${c[0]}" -gt $((c[2] + 30)) ]
}
over=
for press in $(seq 1 80); do
  xdotool key space
  sleep 0.15
  if [ $((press % 4)) -eq 0 ]; then
    timeout 5 import -window root "$work/filling.png" 2>/dev/null || continue
    if reddish "$(pixel_at "$work/filling.png" $GAME_OVER_PROBE_X $GAME_OVER_PROBE_Y)"; then
      over=1
      break
    fi
  fi
done
[ -n "$over" ] || fail "no game-over banner after 80 presses of space: saw '$(pixel_at "$work/filling.png" $GAME_OVER_PROBE_X $GAME_OVER_PROBE_Y)'"
cp "$work/filling.png" "$artefacts/game-over.png"
wait_for_colour "the score table after the game over" 175 300 "$DIALOG_FILL" "$work/scores.png" 20
sleep 1
timeout 5 import -window root "$work/scores.png" && cp "$work/scores.png" "$artefacts/game-over-scores.png"
click 752 614
wait_for_colour "the retry question" 240 300 "$DIALOG_FILL" "$work/retry.png" 10
sleep 0.5
timeout 5 import -window root "$work/retry.png" && cp "$work/retry.png" "$artefacts/game-over-retry.png"
click 418 472
sleep 2
timeout 5 import -window root "$work/replay.png" || fail "no screenshot of the replayed level"
cp "$work/replay.png" "$artefacts/game-over-replayed.png"
near "$(pixel_at "$work/replay.png" 240 300)" "$DIALOG_FILL" && fail "the retry question stays after RETRY"
saturated "$(pixel_at "$work/replay.png" "$(cell_x 11)" "$(cell_y 1)")" ||
  fail "no block in the lowest row after RETRY: the level did not start again"

# ---- The options menu: resume and the five buttons of quick play; leaving asks. ----
click 162 552
wait_for_colour "the options menu" 412 284 "$MENU_RESUME" "$work/options.png" 10
sleep 0.5
timeout 5 import -window root "$work/options.png" || fail "no screenshot of the options menu"
cp "$work/options.png" "$artefacts/game-options-menu.png"
for slot in 150 200 250 300 350; do
  near "$(pixel_at "$work/options.png" 412 $((184 + slot)))" "$MENU_BUTTON" ||
    fail "no menu button at 412,$((184 + slot)): saw '$(pixel_at "$work/options.png" 412 $((184 + slot)))'"
done
click 512 484
wait_for_colour "the exit-level question" 300 300 "$DIALOG_FILL" "$work/exit.png" 10
sleep 0.3
timeout 5 import -window root "$work/exit.png" && cp "$work/exit.png" "$artefacts/game-options-exit-question.png"
click 412 440
wait_for_colour "quick play after leaving the level" 60 176 "$CLASSIC_BUTTON" "$work/left.png" 30
sleep 0.5
timeout 5 import -window root "$work/left.png" && cp "$work/left.png" "$artefacts/game-options-left-to-quickplay.png"

# SIGTERM is the player's request to quit: the game asks first, and yes ends it.
kill -TERM "$pid"
sleep 1.5
timeout 5 import -window root "$work/quit.png" && cp "$work/quit.png" "$artefacts/game-quit-question.png"
click 412 425
timeout 15 tail --pid="$pid" -f /dev/null || fail "the game did not end after SIGTERM and yes"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
"$(dirname "$game")/tools/scramble" --restore "$players/players.plrs" ||
  fail "cannot read back the saved player list"
grep -q 'HideModeIntroDialog1="1"' "$players/players.plrs" ||
  fail "the saved profile does not hide the classic introduction: $(grep -o '<HideModeIntroDialogs[^>]*>' "$players/players.plrs")"
pattern='Type not found|stack traceback|Lua error|no image|no resource section|Gave up waiting|builds no|no sound|no music|no sprite|ERROR|AddressSanitizer|runtime error'
if grep -E "$pattern" "$work/game.out" "$work/game.err"; then
  fail "the output reports an error"
fi
echo "The game ran: splash pictures, the loading bar growing (widths $widths), the menu, settings with the music slider dragged and Cancel, the credits scrolling, the tip, quick play, classic at 3 and back at 1, the classic board at $BOARD_X,$BOARD_Y, the classic introduction dropped in and hidden, a group clicked for points, a pause and a click on, another group, the options menu, leaving the level for quick play, quit."
