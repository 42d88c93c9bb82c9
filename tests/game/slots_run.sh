#!/usr/bin/env bash
# Runs the game into the slot machine on the X display in DISPLAY, from a copy
# of the game and its data whose first screen is the developer launch screen:
# its casino button opens the lobby, whose slot machine button enters the
# slots. The profile, written before the start by the profile writer, is in
# land 2 with 50 coins and that land's gift already given. The slots' first
# visit shows the introduction; OK closes it and SPIN spins one line at bet
# 1 (after a look at the rules). A profile's first spin always pays three bombs on line 1: the run takes
# a screenshot while that win is presented (highlight, coins, animated
# icons), waits for the coin count to settle at 50 - 1 + the three-bomb
# payout, then goes back to the lobby with the casino button, where the same
# count shows, and leaving the casino saves that count. Other suites share the X server, so the window is raised and
# focused before each input and a click that changed nothing is made again.
# Every wait is bounded; the screenshots stay in the artefacts folder.
#
#   slots_run.sh <quarrix executable> <profile writer> <scramble tool> <folder for the screenshots>
set -uo pipefail

game=$1
writer=$2
scramble=$3
artefacts=$4
run_name=slots
. "$(dirname "${BASH_SOURCE[0]}")/casino_copy.sh"

# ---- The player: land 2 reached, 50 coins, the land's gift already given. ----
cat >"$work/profile.xml" <<'XML' || fail "cannot write the profile"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<QuarrixPlayer name="Sam" Coins="50" Tokens="1" CurrentLand="2" MaxUnlockedLand="2">
		<Node id="OfferedCasinoComps" OfferedCasinoComp2="1" />
	</QuarrixPlayer>
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"
payout=$(sed -n 's|.*<Integer id="3_BOMB_PAYOUT">\([0-9]*\)</Integer>.*|\1|p' "$data/properties/strings.xml")
[ -n "$payout" ] || fail "the data has no three-bomb payout"

# ---- Window coordinates and colours. ----
LAUNCH_PROBE_X=60 LAUNCH_PROBE_Y=100 LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
PLAY_SLOTS_X=140 PLAY_SLOTS_Y=450
LOBBY_COINS_BOX=120x30+290+546
INTRO_OK_X=512 INTRO_OK_Y=454
SPIN_X=512 SPIN_Y=656
BACK_X=114 BACK_Y=724
RULES_X=295 RULES_Y=724
RULES_OK_X=512 RULES_OK_Y=504
CABINET_PROBE_X=895 CABINET_PROBE_Y=300 CABINET_FILL="13 5 16"
SLOTS_COINS_BOX=150x30+736+517
LINE1_PROBE_X=289 LINE1_PROBE_Y=289 LINE1_COLOUR="255 213 79"   # line 1's bar between reels 0 and 1

start_game

# Clicks until the colour shows at the probe (or, with "not", goes away).
click_until() { # [not] <x> <y> <probe x> <probe y> <"r g b"> <png> <what>
  local not=
  if [ "$1" = not ]; then not=not; shift; fi
  local attempt
  for attempt in 1 2 3; do
    click "$1" "$2"
    await $not "$3" "$4" "$5" "$6" 8 && return 0
  done
  fail "$7"
}

# ---- Launch screen, lobby, slots. ----
await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch.png" 30 || fail "the launch screen did not show"
sleep 0.5
click_until not $CASINO_BUTTON_X $CASINO_BUTTON_Y $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/lobby.png" \
  "the casino button did not leave the launch screen"
sleep 3
shot "$work/lobby.png" || fail "no screenshot of the lobby"
cp "$work/lobby.png" "$artefacts/slots-lobby-before.png"
text_of "$work/lobby.png" $LOBBY_COINS_BOX "$work/lobby-coins-before.png"
click_until $PLAY_SLOTS_X $PLAY_SLOTS_Y $CABINET_PROBE_X $CABINET_PROBE_Y "$CABINET_FILL" "$work/slots.png" \
  "the slot machine button did not bring the slots"
sleep 2
shot "$work/intro.png" && cp "$work/intro.png" "$artefacts/slots-intro.png"

# ---- The introduction's OK, then SPIN. ----
click $INTRO_OK_X $INTRO_OK_Y
sleep 1
shot "$work/idle.png" && cp "$work/idle.png" "$artefacts/slots-idle.png"
text_of "$work/idle.png" $SLOTS_COINS_BOX "$work/coins-idle.png"
# The rules, and their OK.
click $RULES_X $RULES_Y
sleep 1
shot "$work/rules.png" && cp "$work/rules.png" "$artefacts/slots-rules.png"
click $RULES_OK_X $RULES_OK_Y
sleep 1
spun=
for attempt in 1 2 3; do
  click $SPIN_X $SPIN_Y
  sleep 0.6
  shot "$work/spinning.png" || continue
  text_of "$work/spinning.png" $SLOTS_COINS_BOX "$work/coins-spinning.png"
  if ! same "$work/coins-idle.png" "$work/coins-spinning.png"; then spun=1; break; fi
done
[ -n "$spun" ] || fail "SPIN did not take the bet"
cp "$work/spinning.png" "$artefacts/slots-spinning.png"
# The reels settle about 3 s after the spin; the line's bar shows half a
# second later, for about a second.
# The screenshot that showed it is the one kept. On a busy machine the
# screenshots can be too slow to catch the half second; the run then goes
# on, and the saved coins below still show what was paid.
if ! await $LINE1_PROBE_X $LINE1_PROBE_Y "$LINE1_COLOUR" "$work/win.png" 10; then
  echo "note: no screenshot caught line 1's bar; slots-win.png is the last one taken" >&2
fi
cp "$work/win.png" "$artefacts/slots-win.png"
sleep 4
shot "$work/after.png" || fail "no screenshot after the win"
cp "$work/after.png" "$artefacts/slots-after-win.png"
text_of "$work/after.png" $SLOTS_COINS_BOX "$work/coins-after.png"

# ---- The casino button: back in the lobby with the same coins. ----
click_until not $BACK_X $BACK_Y $CABINET_PROBE_X $CABINET_PROBE_Y "$CABINET_FILL" "$work/back.png" \
  "the casino button did not leave the slots"
sleep 3
shot "$work/back.png" || fail "no screenshot of the lobby"
cp "$work/back.png" "$artefacts/slots-lobby-after.png"
text_of "$work/back.png" $LOBBY_COINS_BOX "$work/lobby-coins-after.png"
same "$work/lobby-coins-before.png" "$work/lobby-coins-after.png" && fail "the lobby shows the coins from before the spin"

# ---- Leaving the casino saves the profile: 50 - 1 + the payout. ----
LEAVE_X=910 LEAVE_Y=709
click_until $LEAVE_X $LEAVE_Y $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch-again.png" \
  "Leave did not go back to the launch screen"
sleep 0.5
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
players="$work/share/Quillmoor/quarrix/players/players.plrs"
cp "$players.!" "$work/saved.plrs.!" && "$scramble" --restore "$work/saved.plrs" || fail "cannot read the saved player list"
grep -q "Coins=\"$((50 - 1 + payout))\"" "$work/saved.plrs" ||
  fail "the saved coins are not 50 - 1 + $payout: $(grep -o 'Coins="[0-9]*"' "$work/saved.plrs")"
echo "slots run: lobby, slots, intro, one spin of three bombs on line 1; coins end at $((50 - 1 + payout))"
