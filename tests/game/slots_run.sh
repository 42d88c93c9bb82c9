#!/usr/bin/env bash
# Runs the game into the slot machine on the X display in DISPLAY, from a copy
# of the game and its data whose first screen is the developer launch screen:
# its casino button opens the lobby, whose slot machine button enters the
# slots. The profile, written before the start by the profile writer, is in
# land 2 with 50 coins and that land's gift already given. The slots' first
# visit shows the introduction; OK closes it, the rules open and close, and
# SPIN spins one line at bet 1. A profile's first spin always pays three
# bombs on line 1: the game reports the win on line 1, the run keeps a
# screenshot of it, waits for the coin count to settle at 50 - 1 + the
# three-bomb payout, then goes back to the lobby with the casino button,
# where the new count shows, and leaving the casino saves that count. Every
# wait is bounded; the screenshots stay in the artefacts folder.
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
LOBBY_COINS_BOX=120x30+290+546
INTRO_OK_X=512 INTRO_OK_Y=454
SPIN_X=512 SPIN_Y=656
BACK_X=114 BACK_Y=724
RULES_X=295 RULES_Y=724
RULES_OK_X=512 RULES_OK_Y=576
CABINET_PROBE="895 300" CABINET_FILL="13 5 16"
SLOTS_COINS_BOX=150x30+736+517
LINE1_PROBE="289 289" LINE1_COLOUR="255 213 79"   # line 1's bar between reels 0 and 1

start_game game
at_launch_screen "$work/launch.png"

# ---- Launch screen, lobby, slots. ----
to_lobby
wait_for "the lobby drawn" "60 320" "59 41 69" "$work/lobby.png" 20
keep "$work/lobby.png" lobby-before
text_of "$work/lobby.png" $LOBBY_COINS_BOX "$work/lobby-coins-before.png"
to_casino_game "the slot machine" $SLOTS_X BUTTON_PLAY_SLOTS SCENE_SLOTS
wait_dialog "the slots' introduction" DIALOG_CASINO_GAME_INTRO 30
wait_for "the cabinet" "$CABINET_PROBE" "$CABINET_FILL" "$work/intro.png" 20
keep "$work/intro.png" intro

# ---- The introduction's OK, the rules, then SPIN. ----
click_button "OK on the introduction" $INTRO_OK_X $INTRO_OK_Y BUTTON_OK "hidden DIALOG_CASINO_GAME_INTRO"
shot "$work/idle.png" && keep "$work/idle.png" idle
text_of "$work/idle.png" $SLOTS_COINS_BOX "$work/coins-idle.png"
click_button "the rules" $RULES_X $RULES_Y BUTTON_RULES "dialog DIALOG_RULES_SLOTS"
shot "$work/rules.png" && keep "$work/rules.png" rules
click_button "OK on the rules" $RULES_OK_X $RULES_OK_Y BUTTON_OK "hidden DIALOG_RULES_SLOTS"
click_button "SPIN" $SPIN_X $SPIN_Y BTN_SLOTS_SPIN
region_cut=text_of wait_region "the bet taken by SPIN" $SLOTS_COINS_BOX "$work/coins-idle.png" "$work/spinning.png" 20
keep "$work/spinning.png" spinning
# The reels settle about 3 s after the spin, and the game presents the win on
# line 1: its bar shows for about a second. The screenshot is of the game
# stopped just after it says so.
wait_event "the win on line 1" "wins line 1 code .*" 30
still_shot "$work/win.png" || fail "no screenshot of the win"
keep "$work/win.png" win
shows "$work/win.png" "$LINE1_PROBE" "$LINE1_COLOUR" || note "line 1's bar was not drawn yet in the screenshot of the win"
# The count settles once the win is paid.
text_of "$work/win.png" $SLOTS_COINS_BOX "$work/coins-win.png"
region_cut=text_of wait_region "the coins paid out" $SLOTS_COINS_BOX "$work/spinning-region.png" \
  "$work/after.png" 20
keep "$work/after.png" after-win

# ---- The casino button: back in the lobby with the new coins. ----
click_button "the casino button" $BACK_X $BACK_Y BTN_CASINO "active SCENE_CASINO" 60
wait_for "the lobby again" "60 320" "59 41 69" "$work/back.png" 20
keep "$work/back.png" lobby-after
text_of "$work/back.png" $LOBBY_COINS_BOX "$work/lobby-coins-after.png"
same_picture "$work/lobby-coins-before.png" "$work/lobby-coins-after.png" && fail "the lobby shows the coins from before the spin"

# ---- Leaving the casino saves the profile: 50 - 1 + the payout. ----
click_button "Leave" $LEAVE_X $LEAVE_Y EXIT_CASINO "active SCENE_MAP" 60
stop_game
check_output game
players="$work/share/Quillmoor/quarrix/players/players.plrs"
cp "$players.!" "$work/saved.plrs.!" && "$scramble" --restore "$work/saved.plrs" || fail "cannot read the saved player list"
grep -q "Coins=\"$((50 - 1 + payout))\"" "$work/saved.plrs" ||
  fail "the saved coins are not 50 - 1 + $payout: $(grep -o 'Coins="[0-9]*"' "$work/saved.plrs")"
echo "slots run: lobby, slots, intro, rules, one spin of three bombs on line 1; coins end at $((50 - 1 + payout))"
