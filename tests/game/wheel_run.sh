#!/usr/bin/env bash
# Runs the game as a player plays the prize wheel, on the X display in
# DISPLAY, from a copy of the game and its data whose first screen is the
# developer launch screen: its casino button leads to the lobby, the lobby's
# wheel button to the wheel. The player spins (screenshots while the wheel
# turns and at the prize). Then the game starts again on a copy of the data
# whose weights leave only the head piece of the wheel's outfit: the first
# spin wins it, the prize dialog shows it on the mannequin, and OK turns the
# wedge under the pointer into the bonus-spin wedge. The profile, written
# before the start by the profile writer, is in land 3 with three tokens, its
# land's gift taken and the wheel's introduction seen. Every wait is bounded;
# the screenshots stay in the artefacts folder.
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
LAUNCH_PROBE_X=60 LAUNCH_PROBE_Y=100 LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
PLAY_WHEEL_X=636 PLAY_WHEEL_Y=450
SPIN_X=512 SPIN_Y=480
WHEEL_PROBE_X=430 WHEEL_PROBE_Y=330    # on the wheel, off the pointer and the hub
PRIZE_X=898 PRIZE_Y=330                 # the prize icon's middle
TOP_WEDGE_X=512 TOP_WEDGE_Y=290         # the wedge under the pointer
OK_X=512 OK_Y=550                       # the prize dialog's OK button

# Clicks until the colour at the probe changes away from what it was; false after three tries.
click_until_changed() { # <x> <y> <probe x> <probe y> <png> <seconds>
  local before attempt
  shot "$5" || return 1
  before=$(pixel_at "$5" "$3" "$4")
  for attempt in 1 2 3; do
    click "$1" "$2"
    await not "$3" "$4" "$before" "$5" "$6" && return 0
  done
  return 1
}

# The launch screen, its casino button, the lobby, its wheel button.
enter_wheel() { # <prefix of the screenshots>
  await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch.png" 30 || fail "the launch screen did not show"
  sleep 0.5
  click_until_changed $CASINO_BUTTON_X $CASINO_BUTTON_Y $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$work/tip.png" 6 ||
    fail "the casino button did not leave the launch screen"
  sleep 3
  click_until_changed $PLAY_WHEEL_X $PLAY_WHEEL_Y $WHEEL_PROBE_X $WHEEL_PROBE_Y "$work/enter.png" 8 ||
    fail "the lobby's wheel button did not open the wheel"
  # The tip over the way in fades out.
  sleep 5
  # A screenshot can time out while the machine is busy: a few tries.
  local attempt
  for attempt in 1 2 3; do
    shot "$work/$1-ready.png" && return 0
    sleep 1
  done
  fail "no screenshot of the wheel"
}

stop_game() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# ---- The first run: a spin, the wheel turning, the prize. ----
start_game
enter_wheel spin
cp "$work/spin-ready.png" "$artefacts/wheel-ready.png"
prize_before=$(pixel_at "$work/spin-ready.png" $PRIZE_X $PRIZE_Y)
click $SPIN_X $SPIN_Y
sleep 2
shot "$work/turning.png" || fail "no screenshot of the turning wheel"
cp "$work/turning.png" "$artefacts/wheel-turning.png"
same "$work/spin-ready.png" "$work/turning.png" && fail "the spin button did not turn the wheel"
await not $PRIZE_X $PRIZE_Y "$prize_before" "$work/prize.png" 12 || fail "no prize was shown after the spin"
sleep 1.5
shot "$work/prize.png" && cp "$work/prize.png" "$artefacts/wheel-prize.png"
grep -qi "prize wheel" "$work/game.err" && { cat "$work/game.err" >&2; fail "the wheel reported a fault"; }
stop_game

# ---- The second run: only the head piece can win. ----
strings="$data/properties/strings.xml"
sed -i -E 's|(<Integer id="WHEELOFFORTUNE_PROBABILITY_)([0-9]+)(">)[0-9]+(</Integer>)|\1\2\3W\2\4|; s|>W3<|>1<|; s|>W[0-9]+<|>0<|' \
  "$strings" || fail "cannot edit the weights"
[ "$(grep -c 'WHEELOFFORTUNE_PROBABILITY_[0-9]*">0<' "$strings")" = 17 ] &&
  grep -q 'WHEELOFFORTUNE_PROBABILITY_3">1<' "$strings" || fail "the copy's weights do not leave only section 3"
start_game
enter_wheel outfit
wedge_before=$(pixel_at "$work/outfit-ready.png" $TOP_WEDGE_X $TOP_WEDGE_Y)
click $SPIN_X $SPIN_Y
sleep 2
# The dialog darkens the wheel around it.
await not $WHEEL_PROBE_X 210 "$(pixel_at "$work/outfit-ready.png" $WHEEL_PROBE_X 210)" "$work/dialog.png" 14 ||
  fail "the prize dialog did not open"
sleep 1
shot "$work/dialog.png" && cp "$work/dialog.png" "$artefacts/wheel-prize-dialog.png"
click $OK_X $OK_Y
sleep 1.5
shot "$work/switched.png" || fail "no screenshot after the dialog"
cp "$work/switched.png" "$artefacts/wheel-bonus-wedge.png"
rgb=($(pixel_at "$work/switched.png" $TOP_WEDGE_X $TOP_WEDGE_Y))
# The bonus-spin wedge is teal: green and blue well above red.
[ $((rgb[1] - rgb[0])) -gt 40 ] && [ $((rgb[2] - rgb[0])) -gt 40 ] ||
  fail "the wedge under the pointer is ${rgb[*]}, not the bonus-spin wedge (it was $wedge_before)"
grep -qi "prize wheel" "$work/game.err" && { cat "$work/game.err" >&2; fail "the wheel reported a fault"; }
stop_game
echo "wheel run: lobby, wheel, spin, prize; head piece, prize dialog, bonus-spin wedge"
