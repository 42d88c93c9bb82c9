#!/usr/bin/env bash
# Runs the game as a player plays hi-lo, on the X display in DISPLAY, from a
# copy of the game and its data whose first screen is the developer launch
# screen: its casino button leads to the lobby, the lobby's hi-lo button to
# the card table. There the player picks the second bet, deals (the opening
# card lands face up on the first pile), guesses higher, sees the outcome
# over the second pile and leaves with the casino button, back in the lobby.
# The profile, written before the start by the profile writer, is in land 3
# with hi-lo open, 500 coins, its land's gift taken and hi-lo's introduction
# seen. Other suites share the X server, so the window is raised and focused
# before each input and a click that changed nothing is made again. Every
# wait is bounded; the screenshots stay in the artefacts folder.
#
#   hilo_run.sh <quarrix executable> <profile writer> <folder for the screenshots>
set -uo pipefail

game=$1
writer=$2
artefacts=$3
run_name=hilo
. "$(dirname "${BASH_SOURCE[0]}")/casino_copy.sh"

# ---- The player: land 3 reached, 500 coins, the gift taken, hi-lo's introduction seen. ----
cat >"$work/profile.xml" <<'XML' || fail "cannot write the profile"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<QuarrixPlayer name="Tess" Coins="500" Tokens="2" CurrentLand="3" MaxUnlockedLand="3">
		<Node id="OfferedCasinoComps" OfferedCasinoComp3="1" />
		<Node id="SeenCasinoGameIntros" SeenCasinoGameIntro1="1" />
	</QuarrixPlayer>
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"

# ---- Window coordinates and colours. ----
LAUNCH_PROBE_X=60 LAUNCH_PROBE_Y=100 LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
PLAY_HILO_X=388 PLAY_HILO_Y=450
TABLE_PROBE_X=512 TABLE_PROBE_Y=420
BET_2_X=176 BET_2_Y=562
BET_2_PROBE_X=146 BET_2_PROBE_Y=550   # the switch's face, away from its caption
DEAL_X=520 DEAL_Y=562
HIGHER_X=268 HIGHER_Y=224
PILE_1_X=171 PILE_1_Y=300   # below the middle suit of a card on pile 1
PILE_2_X=268 PILE_2_Y=300
BACK_X=914 BACK_Y=724
CARD_FACE="250 247 240"

start_game

# Clicks until the colour at the probe changes away from what it was; false after three tries.
click_until_changed() { # <x> <y> <probe x> <probe y> <png> <seconds>
  local before after attempt
  shot "$5" || return 1
  before=$(pixel_at "$5" "$3" "$4")
  for attempt in 1 2 3; do
    click "$1" "$2"
    await not "$3" "$4" "$before" "$5" "$6" && return 0
  done
  return 1
}

# ---- The launch screen, its casino button, the lobby, its hi-lo button. ----
await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch.png" 30 || fail "the launch screen did not show"
sleep 0.5
click_until_changed $CASINO_BUTTON_X $CASINO_BUTTON_Y $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$work/tip.png" 6 ||
  fail "the casino button did not leave the launch screen"
sleep 3
shot "$work/lobby.png" && cp "$work/lobby.png" "$artefacts/hilo-lobby.png"
click_until_changed $PLAY_HILO_X $PLAY_HILO_Y $TABLE_PROBE_X $TABLE_PROBE_Y "$work/enter.png" 8 ||
  fail "the lobby's hi-lo button did not open the game"
sleep 3
shot "$work/table.png" || fail "no screenshot of the table"
cp "$work/table.png" "$artefacts/hilo-table.png"
table=$(pixel_at "$work/table.png" $TABLE_PROBE_X $TABLE_PROBE_Y)
near "$(pixel_at "$work/table.png" $PILE_1_X $PILE_1_Y)" "$CARD_FACE" && fail "a card lies on pile 1 before the deal"

# ---- The second bet, the deal: the opening card lands face up. ----
click_until_changed $BET_2_X $BET_2_Y $BET_2_PROBE_X $BET_2_PROBE_Y "$work/bet.png" 3 || fail "the second bet did not light up"
sleep 1
click $DEAL_X $DEAL_Y
await $PILE_1_X $PILE_1_Y "$CARD_FACE" "$work/deal.png" 6 || fail "the deal put no card face up on pile 1"
sleep 1.2
shot "$work/deal.png" && cp "$work/deal.png" "$artefacts/hilo-deal.png"

# ---- Higher: the second card and its outcome over pile 2. ----
click_until_changed $HIGHER_X $HIGHER_Y $PILE_2_X $PILE_2_Y "$work/guess.png" 6 || fail "higher dealt no second card"
sleep 1.3
shot "$work/outcome.png" || fail "no screenshot of the outcome"
cp "$work/outcome.png" "$artefacts/hilo-outcome.png"

# ---- The casino button: back in the lobby once the hand allows it. ----
sleep 4
back=
for attempt in 1 2 3 4; do
  click $BACK_X $BACK_Y
  if await not $TABLE_PROBE_X $TABLE_PROBE_Y "$table" "$work/back.png" 4; then
    back=1
    break
  fi
  sleep 2
done
[ -n "$back" ] || fail "the casino button did not leave hi-lo"
sleep 2
shot "$work/back.png" && cp "$work/back.png" "$artefacts/hilo-back-in-lobby.png"
grep -qi "hi-lo" "$work/game.err" && { cat "$work/game.err" >&2; fail "hi-lo reported a fault"; }
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
echo "hi-lo run: lobby, hi-lo, second bet, deal, higher, outcome, back to the lobby"
