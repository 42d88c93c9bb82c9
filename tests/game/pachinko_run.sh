#!/usr/bin/env bash
# Runs the game as a player plays the pachinko, on the X display in DISPLAY,
# from a copy of the game and its data whose first screen is the developer
# launch screen: its casino button leads to the lobby, the lobby's pachinko
# button to the machine. There the board draws with its motor bars turning;
# the player chooses the bet of 20, presses the launcher handle, drags it down
# and lets go, and the ball leaves through the latch into the board, lands
# and pays or loses; the casino button leads back to the lobby. The profile,
# written before the start by the profile writer, is in land 3 with 100
# coins, its land's gift taken and the pachinko's introduction seen. Every
# wait is bounded; the screenshots at rest and in flight stay in the
# artefacts folder.
#
#   pachinko_run.sh <quarrix executable> <profile writer> <folder for the screenshots>
set -uo pipefail

game=$1
writer=$2
artefacts=$3
run_name=pachinko
. "$(dirname "${BASH_SOURCE[0]}")/casino_copy.sh"

# ---- The player: land 3 reached, 100 coins, the gift taken, the pachinko's introduction seen. ----
cat >"$work/profile.xml" <<'XML' || fail "cannot write the profile"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<QuarrixPlayer name="Tess" Coins="100" Tokens="2" CurrentLand="3" MaxUnlockedLand="3">
		<Node id="OfferedCasinoComps" OfferedCasinoComp3="1" />
		<Node id="SeenCasinoGameIntros" SeenCasinoGameIntro4="1" />
	</QuarrixPlayer>
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"

# ---- Window coordinates and colours. ----
LANE_PROBE="890 300" LANE="41 71 86"
HANDLE_X=900 HANDLE_Y=492
PULL_TO_Y=640
# The corner around the two motor bars at the bottom right, and the lane's top and the board's upper right.
MOTOR_REGION=90x90+765+545
FLIGHT_REGION=400x700+470+20
BET_2_X=70 BET_2_Y=330
CASINO_X=70 CASINO_Y=730
# The coin label, and the ball that comes back onto the launcher when the game is ready again.
COINS_REGION=130x28+5+116
LAUNCHER_BALL="900 453" LAUNCHER_BALL_COLOUR="216 218 219"

start_game game
at_launch_screen "$work/launch.png"

# ---- The launch screen, its casino button, the lobby, its pachinko button. ----
to_lobby
to_casino_game "the pachinko" $PACHINKO_X BUTTON_PLAY_PACH SCENE_PACHINKO
wait_for "the launcher lane" "$LANE_PROBE" "$LANE" "$work/rest.png" 20
wait_for "the ball on the launcher" "$LAUNCHER_BALL" "$LAUNCHER_BALL_COLOUR" "$work/rest.png" 20
keep "$work/rest.png" rest

# ---- At rest: the motor bars turn between two pictures. ----
region "$work/rest.png" $MOTOR_REGION "$work/motor1.png"
wait_region "the motor bars turning" $MOTOR_REGION "$work/motor1.png" "$work/rest2.png" 20

# ---- The bet: the second switch (20 coins) is checked. ----
text_of "$work/rest.png" $COINS_REGION "$work/coins-before.png"
click_for "the second bet switch" $BET_2_X $BET_2_Y "checked .*"

# ---- The drag: press on the handle, pull it down, let go; the ball flies. ----
region "$work/rest2.png" $FLIGHT_REGION "$work/field-rest.png"
drag "$HANDLE_X $HANDLE_Y" "$HANDLE_X 520" "$HANDLE_X 560" "$HANDLE_X 600" "$HANDLE_X $PULL_TO_Y"
region_cut=text_of wait_region "the bet taken at the launch" $COINS_REGION "$work/coins-before.png" "$work/flight.png" 20
wait_region "the ball in the board" $FLIGHT_REGION "$work/field-rest.png" "$work/flight.png" 20
keep "$work/flight.png" flight

# ---- The landing: a win or a sorry, then the ball is back on the launcher. ----
wait_for "the ball back on the launcher" "$LAUNCHER_BALL" "$LAUNCHER_BALL_COLOUR" "$work/ready.png" 60
keep "$work/ready.png" payout
text_of "$work/ready.png" $COINS_REGION "$work/coins-after.png"
# The data has no bucket that pays exactly the bet: a win shows more than
# 100 coins, a loss the 80 left at the launch; either way not the 100.
same_picture "$work/coins-before.png" "$work/coins-after.png" && fail "the coins did not change by the payout minus the bet"
grep -i "pachinko" "$work/game.err" | grep -v "is given back" | grep -q . &&
  { cat "$work/game.err" >&2; fail "the pachinko reported a fault"; }

# ---- The casino button leads back to the lobby. ----
click_button "the casino button" $CASINO_X $CASINO_Y BUTTON_CASINO "active SCENE_CASINO" 60
shot "$work/lobby.png" && keep "$work/lobby.png" back-in-lobby
check_output game 'is given back'
stop_game
echo "pachinko run: lobby, pachinko, board at rest, bet 20, ball launched and landed, coins changed, back in the lobby"
