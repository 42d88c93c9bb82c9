#!/usr/bin/env bash
# Runs the game as a player plays hi-lo, on the X display in DISPLAY, from a
# copy of the game and its data whose first screen is the developer launch
# screen: its casino button leads to the lobby, the lobby's hi-lo button to
# the card table. There the player picks the second bet, deals (the opening
# card lands face up on the first pile), guesses higher, sees the outcome
# over the second pile and leaves with the casino button, back in the lobby.
# The profile, written before the start by the profile writer, is in land 3
# with hi-lo open, 500 coins, its land's gift taken and hi-lo's introduction
# seen. Every wait is bounded; the screenshots stay in the artefacts folder.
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
TABLE_PROBE="512 420"
BET_2_X=176 BET_2_Y=562
DEAL_X=520 DEAL_Y=562
HIGHER_X=268 HIGHER_Y=224
PILE_1="171 300"   # below the middle suit of a card on pile 1
PILE_2="268 300"
PILE_2_BOX=80x100+228+250
BACK_X=914 BACK_Y=724
CARD_FACE="250 247 240"

start_game game
at_launch_screen "$work/launch.png"

# ---- The launch screen, its casino button, the lobby, its hi-lo button. ----
to_lobby
shot "$work/lobby.png" && keep "$work/lobby.png" lobby
to_casino_game "hi-lo" $HILO_X BUTTON_PLAY_HILO SCENE_HILO
wait_enabled "the deal button" BUTTON_PLAY 20
shot "$work/table.png" || fail "no screenshot of the table"
keep "$work/table.png" table
table=$(pixel_at "$work/table.png" $TABLE_PROBE)
shows "$work/table.png" "$PILE_1" "$CARD_FACE" && fail "a card lies on pile 1 before the deal"

# ---- The second bet, the deal: the opening card lands face up. ----
click_for "the second bet" $BET_2_X $BET_2_Y "checked BUTTON_BET_2"
click_button "the deal" $DEAL_X $DEAL_Y BUTTON_PLAY "enabled BUTTON_HIGHER"
wait_for "the opening card face up on pile 1" "$PILE_1" "$CARD_FACE" "$work/deal.png" 20
keep "$work/deal.png" deal

# ---- Higher: the second card and its outcome over pile 2. ----
region "$work/deal.png" $PILE_2_BOX "$work/pile2.png"
click_button "higher" $HIGHER_X $HIGHER_Y BUTTON_HIGHER
wait_region "the second card on pile 2" $PILE_2_BOX "$work/pile2.png" "$work/guess.png" 20
# The hand is over when the way back is open again.
wait_enabled "the casino button after the hand" BUTTON_CASINO 30
shot "$work/outcome.png" || fail "no screenshot of the outcome"
keep "$work/outcome.png" outcome

# ---- The casino button: back in the lobby. ----
click_button "the casino button" $BACK_X $BACK_Y BUTTON_CASINO "active SCENE_CASINO" 60
wait_for "the lobby after hi-lo" "$TABLE_PROBE" "$table" "$work/back.png" 20 not
keep "$work/back.png" back-in-lobby
grep -qi "hi-lo" "$work/game.err" && { cat "$work/game.err" >&2; fail "hi-lo reported a fault"; }
check_output game
stop_game
echo "hi-lo run: lobby, hi-lo, second bet, deal, higher, outcome, back to the lobby"
