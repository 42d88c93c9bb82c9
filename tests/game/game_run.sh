#!/usr/bin/env bash
# Runs the game as a player starts it, on the X display in DISPLAY, from a copy
# of its data folder: the splash pictures show one after the other, then the
# loading scene, whose bar starts empty and grows while a slow section loads,
# then the main menu; the settings with the music slider dragged and Cancel,
# and the credits scrolling; a click on quick play shows the tip transition,
# then quick play, where the classic level goes up twice and down again, and
# the classic button starts the play scene at level 1: the board stands in its
# console with the score, level and lines beside it, and a click on a group of
# blocks raises the score. Before the level the classic introduction drops
# in: its switch is ticked and OK starts the level; control+P pauses the game
# and a click anywhere goes on, and another group raises the score again. The
# space bar then fills the board: game over, the score table, the retry, the
# options menu and the way back to quick play. After the quit the saved
# profile hides the classic introduction. The player's profile is written
# before the start: it has reached classic level 3. The copy also has a
# branding file with other times, two splash pictures of its own, full-screen
# and one flat colour each, far apart, so that the run can tell on screen
# which one shows (deep blue, then warm orange), and the slow section: many
# names of one noise picture of which only a sliver is kept, so that decoding
# takes long but memory stays small, asked for by the loading scene itself so
# that it loads while the bar shows. Every wait is bounded; the screenshots
# stay in the artefacts folder.
#
#   game_run.sh <quarrix executable> <folder for the screenshots>
set -uo pipefail

game=$1
artefacts=$2
run_name=game
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.sh"
windowed_preferences showmoregames "#bool_false#" showpromos "#bool_false#"

# ---- The copy of the game and its data. ----
install_copy "$game"
# Splash times of the run: short fades, and pictures that stand long enough
# to be seen on a busy machine.
cat >"$data/splash/branding.xml" <<'XML' || fail "cannot write the branding file"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Integer id="SPLASH_FADE_TIME">300</Integer>
	<Integer id="SPLASH_DISPLAY_TIME">4000</Integer>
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
sed -i -e 's|<Node file="resources/sections.xml" />|&<Node file="resources/testrun.xml" />|' "$manifest" ||
  fail "cannot edit the manifest"
grep -q testrun.xml "$manifest" || fail "the manifest copy lacks testrun.xml"
# The slow section is asked for when the loading scene becomes active, before
# its first frame: queued with the rest at the start, the splash pictures, on a
# busy machine, could last for as long as it takes to load, and the bar would
# have nothing left to grow by.
cat >>"$data/engine/GameNode.lua" <<'LUA' || fail "cannot add the slow section's request"

tzn.Dialog.onActivate = function(self)
	if self:name() == "SCENE_LOAD" then
		tzn.startLoading("slow")
	end
end
LUA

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
MENU_RESUME="71 150 74"               # the options menu's resume button
MENU_BUTTON="51 139 217"              # and its other buttons
INTRO_X=224 INTRO_Y=208               # the mode introduction's corner at rest (576 by 352)
PAUSE_PROBE="332 372"                 # inside the pause dialog's frame, beside its texts
BOARD_X=340 BOARD_Y=23                # the classic board's corner, 12 by 15 cells of 32
SCORE_BOX=240x40+42+76                # the score's number
LEVEL_BOX=40x28+154+336               # quick play's classic level number
PROBE="60 100"                        # an empty spot of every screen
BAR_LEFT=208 BAR_RIGHT=815 BAR_Y=540  # the bar's row in the loading scene
GAME_OVER_PROBE="322 280"             # the game-over banner's left end, beside the board

cell_x() { echo $((BOARD_X + 32 * $1 + 8)); }
cell_y() { echo $((BOARD_Y + 32 * (15 - $1) + 24)); }
# A block in the column of the row above the feed (1 the lowest), read beside its symbol.
block_at() { # <png> <column> <row>
  saturated "$(pixel_at "$1" "$(cell_x "$2")" "$(cell_y "$3")")"
}

# How many pixels of the bar's row show the bar's colour.
bar_width() { # <png>
  local x=$((origin_x + BAR_LEFT)) y=$((origin_y + BAR_Y)) w=$((BAR_RIGHT - BAR_LEFT + 1))
  convert "$1" -crop "${w}x1+$x+$y" +repage -fill black +opaque "rgb(${BAR// /,})" -fill white -opaque "rgb(${BAR// /,})" \
    -format "%[fx:int(mean*w+0.5)]" info:
}

start_game game

# ---- The splash pictures, one after the other. ----
# The game says when a picture has faded in; the frame that shows it whole
# reaches the screen after that, on a busy machine a fade step later, so the
# run waits for the picture's colour there while it stands for the display
# time.
pictures=("$FIRST_PICTURE" "$SECOND_PICTURE")
for n in 1 2; do
  wait_event "splash picture $n" "shows SPLASH_PICTURE_$n" 60
  wait_for "splash picture $n on the screen" "$PROBE" "${pictures[n - 1]}" "$work/splash$n.png" 20
  keep "$work/splash$n.png" splash$n
done

# ---- The loading scene: the bar starts empty and grows. ----
# Loading is work, not time: the game runs in short slices and stands stopped
# in between while a screenshot is taken and read, so the bar grows by a
# slice's worth of loading from one screenshot to the next, however long the
# screenshots take on a busy machine.
loading_shot() { # <png>: a slice of the game, then a screenshot of it stopped
  kill -0 "$pid" 2>/dev/null || fail "the game ended while loading"
  kill -CONT "$pid" && sleep 0.1 && kill -STOP "$pid" 2>/dev/null
  shot "$1"
}
on_loading_scene() { near "$(pixel_at "$1" $PROBE)" "$LOAD_BACKDROP"; }
first=
deadline=$((SECONDS + 60))
until [ -n "$first" ] || [ "$SECONDS" -ge "$deadline" ]; do
  loading_shot "$work/load1.png" && on_loading_scene "$work/load1.png" && first=$(bar_width "$work/load1.png")
done
[ -n "$first" ] || fail "the loading scene did not show at $PROBE"
keep "$work/load1.png" load-start
widths="$first" grown=
deadline=$((SECONDS + 180))
while [ -z "$grown" ] && [ "$SECONDS" -lt "$deadline" ]; do
  loading_shot "$work/load2.png" || continue
  on_loading_scene "$work/load2.png" || break
  width=$(bar_width "$work/load2.png")
  widths="$widths $width"
  [ "$width" -gt $((first + 100)) ] && [ "$width" -lt $((BAR_RIGHT - BAR_LEFT + 1)) ] && grown=1
done
kill -CONT "$pid"
[ "$first" -lt 200 ] || fail "the bar did not start empty: $first pixels of it showed at first"
[ -n "$grown" ] || fail "the bar did not grow while loading: widths $widths"
keep "$work/load2.png" load-growing

# ---- The main menu after the loading. ----
wait_event "the main menu" "active SCENE_SELECTION" 180
wait_for "the main menu drawn" "400 415" "$QUICKPLAY_BUTTON" "$work/menu.png" 30
keep "$work/menu.png" menu

# ---- Settings: the music slider dragged, then Cancel. ----
click_button "the settings" 382 544 BUTTON_SETTINGS "dialog DIALOG_SETTINGS"
wait_for "the settings drawn" "270 400" "$DIALOG_FILL" "$work/settings.png" 10
keep "$work/settings.png" settings
region "$work/settings.png" 300x30+444+306 "$work/music0.png"
# The knob stands at the music volume's end of the groove; drag it to the middle.
drag "718 321" "690 321" "650 321" "610 321" "580 321"
wait_region "the music slider's knob after the drag" 300x30+444+306 "$work/music0.png" "$work/settings-dragged.png" 10
keep "$work/settings-dragged.png" settings-music-dragged
click_button "Cancel on the settings" 632 542 BUTTON_CANCEL "hidden DIALOG_SETTINGS"
wait_for "the menu after Cancel" "270 400" "$DIALOG_FILL" "$work/settings-closed.png" 10 not

# ---- The credits scroll; a click closes them early. ----
click_button "the credits" 512 604 BUTTON_CREDITS "dialog DIALOG_CREDITS"
wait_for "the credits drawn" "230 300" "$DIALOG_FILL" "$work/credits1.png" 10
keep "$work/credits1.png" credits
region "$work/credits1.png" 500x300+262+200 "$work/band1.png"
wait_region "the credits scrolling" 500x300+262+200 "$work/band1.png" "$work/credits2.png" 20
keep "$work/credits2.png" credits-scrolled
click_for "a click on the credits" 300 300 "hidden DIALOG_CREDITS"
wait_for "the menu after the credits" "230 300" "$DIALOG_FILL" "$work/credits-closed.png" 10 not

# ---- Quick play, behind the tip transition. ----
click_button "quick play" 512 402 BUTTON_PLAY_QUICKPLAY "active TransitionScene"
wait_for "the tip transition" "192 434" "$TIP_PANEL" "$work/tip.png" 20
keep "$work/tip.png" tip-transition
wait_event "quick play after the tip" "active SCENE_QUICKPLAY" 60
wait_for "quick play drawn" "60 176" "$CLASSIC_BUTTON" "$work/quickplay.png" 20
keep "$work/quickplay.png" quickplay
near "$(pixel_at "$work/quickplay.png" 52 360)" "$ARROW_OFF" || fail "classic's down arrow is not off at level 1"
region "$work/quickplay.png" $LEVEL_BOX "$work/level1.png"

# ---- Classic up twice and down again, then the classic button: level 1. ----
click_button "classic one level up" 214 350 BUTTON_UP_CLASSIC_LEVEL "enabled BUTTON_DOWN_CLASSIC_LEVEL"
click_button "classic two levels up" 214 350 BUTTON_UP_CLASSIC_LEVEL "disabled BUTTON_UP_CLASSIC_LEVEL"
wait_region "classic's level number at 3" $LEVEL_BOX "$work/level1.png" "$work/level3.png" 10
keep "$work/level3.png" quickplay-level3
wait_for "classic's down arrow on at level 3" "52 360" "$ARROW_ON" "$work/level3.png" 10
click_button "classic one level down" 66 350 BUTTON_DOWN_CLASSIC_LEVEL "enabled BUTTON_UP_CLASSIC_LEVEL"
click_button "classic two levels down" 66 350 BUTTON_DOWN_CLASSIC_LEVEL "disabled BUTTON_DOWN_CLASSIC_LEVEL"
# The number stands on the panel over the moving starfield: it is the same
# number when no pixel differs by more than a tenth (another number differs in
# a hundred pixels or so).
region_fuzz=10 wait_region "classic's level number back at 1" $LEVEL_BOX "$work/level1.png" "$work/back1.png" 10 same

# ---- The classic introduction drops in over the play scene. ----
# The motion comes from the game: from above the window down to its place.
panel_top() { # <png>: the first window row that shows a dialog's inside in the column left of the intro's icon
  convert "$1" -crop "1x768+$((origin_x + INTRO_X + 20))+$origin_y" +repage -depth 8 txt:- |
    awk -v r="${DIALOG_FILL% * *}" -v g="$(echo "$DIALOG_FILL" | cut -d' ' -f2)" -v b="${DIALOG_FILL##* }" -F'[^0-9]+' '
      NR > 1 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2; if (d <= 75) { print $2; exit } }'
}
click_button "classic" 140 162 BUTTON_PLAY_CLASSIC "drops DIALOG_MODE_INTRO from -?[0-9]+ to $INTRO_Y" 60
read -r _ _ _ from _ to <<<"$last_event"
[ "$from" -lt 0 ] || fail "the classic introduction starts inside the window, at row $from"
wait_event "the classic introduction at rest" "rests DIALOG_MODE_INTRO at $INTRO_Y" 20
shot "$work/intro.png" || fail "no screenshot of the introduction"
rest_top=$(panel_top "$work/intro.png")
[ -n "$rest_top" ] && [ "$rest_top" -ge "$INTRO_Y" ] && [ "$rest_top" -le $((INTRO_Y + 40)) ] ||
  fail "the introduction does not show at its place: its inside starts at row '$rest_top'"
keep "$work/intro.png" mode-intro

# ---- Its switch hides it from now on; OK starts the level. ----
switch_x=$((INTRO_X + 136 + 18)) switch_y=$((INTRO_Y + 226 + 18))
SWITCH_BOX=20x20+$((switch_x - 10))+$((switch_y - 10))
region "$work/intro.png" $SWITCH_BOX "$work/switch0.png"
click_for "the hide switch" $switch_x $switch_y "checked SWITCH_HIDE_INTRO"
wait_region "the hide switch ticked" $SWITCH_BOX "$work/switch0.png" "$work/ticked.png" 10
keep "$work/ticked.png" mode-intro-ticked
click_button "OK on the introduction" $((INTRO_X + 288)) $((INTRO_Y + 302)) BUTTON_OK "hidden DIALOG_MODE_INTRO"

# ---- The play scene: the board in its console at (340, 23), the HUD beside it. ----
# Play begins once the starting rows have come in from below.
wait_event "play after the introduction" "state SCENE_GAME_CLASSIC playing" 30
wait_for "the play scene's score plate" "40 100" "$HUD_PLATE" "$work/play.png" 30
block_at "$work/play.png" 0 1 && block_at "$work/play.png" 11 1 ||
  fail "the board's lowest row at $BOARD_X,$BOARD_Y is not full of blocks"
keep "$work/play.png" play-classic
near "$(pixel_at "$work/play.png" $((BOARD_X - 8)) $((BOARD_Y + 200)))" "$CONSOLE" ||
  fail "no console just left of the board: saw '$(pixel_at "$work/play.png" $((BOARD_X - 8)) $((BOARD_Y + 200)))'"

# ---- A click on a group raises the score. ----
# The feed pushes the stack up a row every few seconds: the board is aimed at
# on a screenshot of the game stopped, and the click is made before it goes
# on, so that at most the push of the frame it stopped in comes between. The
# cell chosen survives that push. A click while the blocks move, though, is
# ignored by the rules of a click: when the push was under way as the game
# stopped, the click scores nothing and a fresh look is taken (three at most).
score_a_group() { # <what>
  local try
  for try in 1 2 3; do
    aim_and_click "$1" && return 0
    note "$1: the click on column $column, row $row from the top scored nothing: the blocks moved (try $try)"
  done
  fail "$1: three clicks on a group scored nothing"
}
aim_and_click() { # <what>
  kill -STOP "$pid"
  shot "$work/board.png" || { kill -CONT "$pid"; fail "no screenshot of the board"; }
  # Each cell's mean colour, 12 columns by 15 rows from the top; a cell that
  # shares its colour with two neighbours lies in a group of three or more.
  convert "$work/board.png" -crop "384x480+$((origin_x + BOARD_X))+$((origin_y + BOARD_Y))" +repage \
    -scale '12x15!' -depth 8 txt:- >"$work/cells.txt" || { kill -CONT "$pid"; fail "cannot read the board's cells"; }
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
      # Best a cell whose neighbour below shares its colour: a push lifts
      # that neighbour, of the same group, under the pointer.
      for (r = 13; r >= 0; r--) for (k = 0; k < 12; k++)
        if (grouped(k, r) && same(c[k, r], c[k, r + 1])) { print k, r; exit }
      for (r = 14; r >= 0; r--) for (k = 0; k < 12; k++)
        if (grouped(k, r)) { print k, r; exit }
    }' "$work/cells.txt")
  [ -n "$target" ] || { kill -CONT "$pid"; fail "$1: no group of three blocks on the board: $(tr '\n' ';' <"$work/cells.txt")"; }
  read -r column row <<<"$target"
  region "$work/board.png" $SCORE_BOX "$work/score0.png"
  focus
  timeout 10 xdotool mousemove --window "$wid" $((BOARD_X + 32 * column + 16)) $((BOARD_Y + 32 * row + 16)) click 1 ||
    { kill -CONT "$pid"; fail "cannot click on the board"; }
  kill -CONT "$pid"
  move_away
  within 10 score_changed
}
score_changed() {
  shot "$work/scored.png" && region "$work/scored.png" $SCORE_BOX "$work/score1.png" &&
    ! same_picture "$work/score0.png" "$work/score1.png"
}
score_a_group "the first group"
keep "$work/scored.png" play-classic-scored

# ---- Control+P pauses; a click anywhere goes on, and play goes on. ----
mark
key ctrl+p
wait_dialog "the pause after control+P" DIALOG_PAUSE 20
wait_for "the pause drawn" "$PAUSE_PROBE" "$DIALOG_FILL" "$work/pause.png" 10
keep "$work/pause.png" pause
click_for "a click on the pause" 60 700 "hidden DIALOG_PAUSE"
wait_for "the pause gone" "$PAUSE_PROBE" "$DIALOG_FILL" "$work/play.png" 10 not
score_a_group "a group after the pause"
keep "$work/scored.png" play-after-pause

# ---- The space bar pushes rows up until the board is full: game over, the
# score table with the new score, then the retry, which plays the level again. ----
over=
for press in $(seq 1 80); do
  key space
  sleep 0.15
  if [ $((press % 4)) -eq 0 ] && reddish "$(screen_colour "$GAME_OVER_PROBE")"; then
    over=1
    break
  fi
done
[ -n "$over" ] || fail "no game-over banner after 80 presses of space: saw '$(screen_colour "$GAME_OVER_PROBE")'"
shot "$work/over.png" && keep "$work/over.png" over
wait_dialog "the score table after the game over" DIALOG_HIGHSCORES 30
wait_for "the score table drawn" "175 300" "$DIALOG_FILL" "$work/scores.png" 10
keep "$work/scores.png" over-scores
click_button "OK on the score table" 752 614 BUTTON_OK "dialog DIALOG_RETRY"
wait_for "the retry question drawn" "240 300" "$DIALOG_FILL" "$work/retry.png" 10
keep "$work/retry.png" over-retry
click_button "retry" 418 448 BUTTON_RETRY "hidden DIALOG_RETRY"
# The level again: the full board gone, the starting rows coming in.
replayed() { shot "$work/replay.png" && ! block_at "$work/replay.png" 0 15 && block_at "$work/replay.png" 11 1; }
wait_until "the level played again after retry" 30 replayed
keep "$work/replay.png" over-replayed

# ---- The options menu: resume and the five buttons of quick play; leaving asks. ----
click_button "the options menu" 162 552 BUTTON_MENU "dialog DIALOG_MENU"
wait_for "the options menu drawn" "412 284" "$MENU_RESUME" "$work/options.png" 10
keep "$work/options.png" options-menu
for slot in 150 200 250 300 350; do
  near "$(pixel_at "$work/options.png" 412 $((184 + slot)))" "$MENU_BUTTON" ||
    fail "no menu button at 412,$((184 + slot)): saw '$(pixel_at "$work/options.png" 412 $((184 + slot)))'"
done
click_button "quick play in the options" 512 484 BUTTON_QUICKPLAY "dialog DIALOG_EXIT_LEVEL"
wait_for "the exit-level question drawn" "300 300" "$DIALOG_FILL" "$work/exit.png" 10
keep "$work/exit.png" options-exit-question
click_button "exit the level" 412 440 BUTTON_EXIT "active SCENE_QUICKPLAY" 60
wait_for "quick play after leaving the level" "60 176" "$CLASSIC_BUTTON" "$work/left.png" 20
keep "$work/left.png" options-left-to-quickplay

quit_game game
check_output game
"$(dirname "$game")/tools/scramble" --restore "$players/players.plrs" ||
  fail "cannot read back the saved player list"
grep -q 'HideModeIntroDialog1="1"' "$players/players.plrs" ||
  fail "the saved profile does not hide the classic introduction: $(grep -o '<HideModeIntroDialogs[^>]*>' "$players/players.plrs")"
echo "The game ran: splash pictures, the loading bar growing (widths $widths), the menu, settings with the music slider dragged and Cancel, the credits scrolling, the tip, quick play, classic at 3 and back at 1, the classic board at $BOARD_X,$BOARD_Y, the classic introduction dropped in from row $from to $to and hidden, a group clicked for points, a pause and a click on, another group, game over, the scores, retry, the options menu, leaving the level for quick play, quit."
