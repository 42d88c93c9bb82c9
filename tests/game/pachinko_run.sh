#!/usr/bin/env bash
# Runs the game as a player plays the pachinko, on the X display in DISPLAY,
# from a copy of the game and its data whose first screen is the developer
# launch screen: its casino button leads to the lobby, the lobby's pachinko
# button to the machine. There the board draws with its motor bars turning;
# the player chooses the bet of 20, presses the launcher handle, drags it down
# and lets go, and the ball leaves through the latch into the board, lands
# and pays or loses; the casino button leads back to the lobby. The profile, written before
# the start by the profile writer, is in land 3 with 100 coins, its land's
# gift taken and the pachinko's introduction seen. Every wait is bounded; the
# screenshots at rest and in flight stay in the artefacts folder.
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
LAUNCH_PROBE_X=60 LAUNCH_PROBE_Y=100 LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
PLAY_PACH_X=884 PLAY_PACH_Y=450
LANE_PROBE_X=890 LANE_PROBE_Y=300 LANE="41 71 86"
HANDLE_X=900 HANDLE_Y=492
PULL_TO_Y=640
# The corner around the two motor bars at the bottom right, and the lane's top and the board's upper right.
MOTOR_REGION=90x90+765+545
FLIGHT_REGION=400x700+470+20
BET_2_X=70 BET_2_Y=330 BET_2_PROBE_X=26 BET_2_PROBE_Y=316
CASINO_X=70 CASINO_Y=730
# The coin label, and the ball that comes back onto the launcher when the game is ready again.
COINS_REGION=130x28+5+116
LAUNCHER_BALL_X=900 LAUNCHER_BALL_Y=453 LAUNCHER_BALL="216 218 219"

start_game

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

crop() { # <png> <WxH+x+y in window coordinates> <out png>
  local size=${2%%+*} rest=${2#*+}
  convert "$1" -crop "$size+$((origin_x + ${rest%%+*}))+$((origin_y + ${rest#*+}))" +repage "$3"
}

# ---- The launch screen, its casino button, the lobby, its pachinko button. ----
await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch.png" 30 || fail "the launch screen did not show"
sleep 0.5
click_until_changed $CASINO_BUTTON_X $CASINO_BUTTON_Y $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$work/tip.png" 6 ||
  fail "the casino button did not leave the launch screen"
sleep 3
click_until_changed $PLAY_PACH_X $PLAY_PACH_Y $LANE_PROBE_X $LANE_PROBE_Y "$work/enter.png" 8 ||
  fail "the lobby's pachinko button did not open the game"
await $LANE_PROBE_X $LANE_PROBE_Y "$LANE" "$work/board.png" 10 || fail "the launcher lane did not show"
sleep 2

# ---- At rest: the motor bars turn between two pictures. ----
shot "$work/rest.png" || fail "no screenshot of the board"
cp "$work/rest.png" "$artefacts/pachinko-rest.png"
sleep 0.13
shot "$work/rest2.png" || fail "no second screenshot of the board"
crop "$work/rest.png" $MOTOR_REGION "$work/motor1.png"
crop "$work/rest2.png" $MOTOR_REGION "$work/motor2.png"
same "$work/motor1.png" "$work/motor2.png" && fail "the motor bars stand still"

# ---- The bet: the second switch (20 coins) is checked. ----
text_of "$work/rest.png" $COINS_REGION "$work/coins-before.png"
click_until_changed $BET_2_X $BET_2_Y $BET_2_PROBE_X $BET_2_PROBE_Y "$work/bet.png" 4 ||
  fail "the second bet switch did not change"
sleep 0.5

# ---- The drag: press on the handle, pull it down, let go; the ball flies. ----
timeout 5 xdotool windowraise "$wid" windowfocus "$wid" 2>/dev/null
xdotool mousemove $((origin_x + HANDLE_X)) $((origin_y + HANDLE_Y)) && sleep 0.2
xdotool mousedown 1 && sleep 0.2
for y in 520 560 600 $PULL_TO_Y; do
  xdotool mousemove $((origin_x + HANDLE_X)) $((origin_y + y))
  sleep 0.1
done
shot "$work/pulled.png" && cp "$work/pulled.png" "$artefacts/pachinko-pulled.png"
xdotool mouseup 1
sleep 0.35
shot "$work/flight.png" || fail "no screenshot of the flight"
cp "$work/flight.png" "$artefacts/pachinko-flight.png"
sleep 0.5
shot "$work/flight2.png" && cp "$work/flight2.png" "$artefacts/pachinko-flight-later.png"
crop "$work/rest2.png" $FLIGHT_REGION "$work/field-rest.png"
crop "$work/flight.png" $FLIGHT_REGION "$work/field-flight.png"
same "$work/field-rest.png" "$work/field-flight.png" && fail "nothing moved after the release"
text_of "$work/flight.png" $COINS_REGION "$work/coins-launched.png"
same "$work/coins-before.png" "$work/coins-launched.png" && fail "the bet did not leave the coins at the launch"

# ---- The landing: a win or a sorry, then the ball is back on the launcher. ----
# Screenshots until the ball is back; the ones just before show the result
# (the coins falling or the sorry sign rising), the oldest of the last three is kept.
deadline=$((SECONDS + 45)) back=0 n=0
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$pid" 2>/dev/null || fail "the game ended"
  n=$((n + 1))
  if shot "$work/watch-$n.png"; then
    near "$(pixel_at "$work/watch-$n.png" $LAUNCHER_BALL_X $LAUNCHER_BALL_Y)" "$LAUNCHER_BALL" && { back=1; break; }
  fi
  rm -f "$work/watch-$((n - 4)).png"
  sleep 0.1
done
[ $back = 1 ] || fail "the game did not come back to the ready state after the ball"
cp "$work/watch-$n.png" "$work/ready.png"
for k in 3 2 1; do
  [ -f "$work/watch-$((n - k)).png" ] && { cp "$work/watch-$((n - k)).png" "$artefacts/pachinko-result.png"; break; }
done
cp "$work/ready.png" "$artefacts/pachinko-payout.png"
text_of "$work/ready.png" $COINS_REGION "$work/coins-after.png"
# The data has no bucket that pays exactly the bet: a win shows more than
# 100 coins, a loss the 80 left at the launch; either way not the 100.
same "$work/coins-before.png" "$work/coins-after.png" && fail "the coins did not change by the payout minus the bet"
grep -i "pachinko" "$work/game.err" | grep -v "is given back" | grep -q . &&
  { cat "$work/game.err" >&2; fail "the pachinko reported a fault"; }

# ---- The casino button leads back to the lobby. ----
click_until_changed $CASINO_X $CASINO_Y $LANE_PROBE_X $LANE_PROBE_Y "$work/lobby.png" 10 ||
  fail "the casino button did not return to the lobby"
sleep 2
shot "$work/lobby.png" && cp "$work/lobby.png" "$artefacts/pachinko-back-in-lobby.png"
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
echo "pachinko run: lobby, pachinko, board at rest, bet 20, ball launched and landed, coins changed, back in the lobby"
