#!/usr/bin/env bash
# Runs the game as a player plays the prize wheel, on the X display in
# DISPLAY, from a copy of the game and its data whose first screen is the
# developer launch screen: its casino button leads to the lobby, the lobby's
# wheel button to the wheel. The player spins: the wheel turns (it looks
# different from the still wheel) and shows a prize. Then the game starts
# again on a copy of the data whose weights leave only the head piece of the
# wheel's outfit: the first spin wins it, the prize dialog shows it on the
# mannequin, and OK turns the wedge under the pointer into the bonus-spin
# wedge. The profile, written before the start by the profile writer, is in
# land 3 with three tokens, its land's gift taken and the wheel's
# introduction seen. Every wait is bounded; the screenshots stay in the
# artefacts folder.
#
#   wheel_run.sh <quarrix executable> <profile writer> <folder for the screenshots>
set -uo pipefail

game=$1
writer=$2
artefacts=$3
run_name=wheel
. "$(dirname "${BASH_SOURCE[0]}")/casino_copy.sh"

# ---- The player: land 3 reached, three tokens, the gift taken, the wheel's introduction seen. ----
cat >"$work/profile.xml" <<'XML' || fail "cannot write the profile"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<QuarrixPlayer name="Tess" Coins="40" Tokens="3" CurrentLand="3" MaxUnlockedLand="3">
		<Node id="OfferedCasinoComps" OfferedCasinoComp3="1" />
		<Node id="SeenCasinoGameIntros" SeenCasinoGameIntro3="1" />
	</QuarrixPlayer>
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"

# ---- Window coordinates and colours. ----
SPIN_X=512 SPIN_Y=480
WHEEL_BOX=260x260+382+200               # the wheel's upper part, around the hub
PRIZE="898 330"                         # the prize icon's middle
PRIZE_BOX=60x60+868+300
TOP_WEDGE="512 290"                     # the wedge under the pointer
OK_X=512 OK_Y=550                       # the prize dialog's OK button

# The launch screen, its casino button, the lobby, its wheel button; the
# wheel once the tip over the way in has gone.
enter_wheel() { # <prefix of the screenshots>
  at_launch_screen "$work/launch.png"
  to_lobby
  to_casino_game "the wheel" $WHEEL_X BUTTON_PLAY_WHEEL SCENE_WHEEL_OF_FORTUNE
  shot "$work/$1-ready.png" || fail "no screenshot of the wheel"
}

# ---- The first run: a spin, the wheel turning, the prize. ----
start_game spin
enter_wheel spin
keep "$work/spin-ready.png" ready
region "$work/spin-ready.png" $PRIZE_BOX "$work/prize-before.png"
region "$work/spin-ready.png" $WHEEL_BOX "$work/wheel-still.png"
click_button "the spin" $SPIN_X $SPIN_Y BUTTON_SPIN
wait_region "the wheel turning" $WHEEL_BOX "$work/wheel-still.png" "$work/turning.png" 20
keep "$work/turning.png" turning
wait_region "a prize after the spin" $PRIZE_BOX "$work/prize-before.png" "$work/prize.png" 30
keep "$work/prize.png" prize
grep -qi "prize wheel" "$work/spin.err" && { cat "$work/spin.err" >&2; fail "the wheel reported a fault"; }
check_output spin
stop_game

# ---- The second run: only the head piece can win. ----
strings="$data/properties/strings.xml"
sed -i -E 's|(<Integer id="WHEELOFFORTUNE_PROBABILITY_)([0-9]+)(">)[0-9]+(</Integer>)|\1\2\3W\2\4|; s|>W3<|>1<|; s|>W[0-9]+<|>0<|' \
  "$strings" || fail "cannot edit the weights"
[ "$(grep -c 'WHEELOFFORTUNE_PROBABILITY_[0-9]*">0<' "$strings")" = 17 ] &&
  grep -q 'WHEELOFFORTUNE_PROBABILITY_3">1<' "$strings" || fail "the copy's weights do not leave only section 3"
start_game outfit
enter_wheel outfit
wedge_before=$(pixel_at "$work/outfit-ready.png" $TOP_WEDGE)
click_button "the spin for the outfit" $SPIN_X $SPIN_Y BUTTON_SPIN "dialog DIALOG_PRIZE" 60
shot "$work/dialog.png" && keep "$work/dialog.png" prize-dialog
click_button "OK on the prize" $OK_X $OK_Y BUTTON_OK "hidden DIALOG_PRIZE"
# The wedge switches after the dialog: the bonus-spin wedge is teal, green
# and blue well above red.
teal_wedge() {
  shot "$work/switched.png" || return 1
  local rgb=($(pixel_at "$work/switched.png" $TOP_WEDGE))
  [ $((rgb[1] - rgb[0])) -gt 40 ] && [ $((rgb[2] - rgb[0])) -gt 40 ]
}
wait_until "the bonus-spin wedge under the pointer (it was $wedge_before)" 20 teal_wedge
keep "$work/switched.png" bonus-wedge
grep -qi "prize wheel" "$work/outfit.err" && { cat "$work/outfit.err" >&2; fail "the wheel reported a fault"; }
check_output outfit
stop_game
echo "wheel run: lobby, wheel, spin, prize; head piece, prize dialog, bonus-spin wedge"
