#!/usr/bin/env bash
# Runs the game as a developer starts the casino, on the X display in DISPLAY,
# from a copy of the game and its data whose first screen is the developer
# launch screen: a click on its casino button shows the tip transition, then
# the casino lobby, where the land's welcome gift drops in; OK raises the coins
# and the spins at once, and "Leave" goes back to the launch screen. The
# profile, written before the start by the profile writer, is in land 3 with
# 40 coins and 2 spins and has never had that land's gift; the saved profile
# afterwards has the gift's flag, the land's gift of coins more and one spin
# more. Every wait is bounded; the screenshots stay in the artefacts folder.
#
#   casino_run.sh <quarrix executable> <profile writer> <scramble tool> <folder for the screenshots>
set -uo pipefail

game=$1
writer=$2
scramble=$3
artefacts=$4
run_name=casino
. "$(dirname "${BASH_SOURCE[0]}")/casino_copy.sh"

# ---- The player: land 3 reached, 40 coins, 2 spins, no gift yet. ----
cat >"$work/profile.xml" <<'XML' || fail "cannot write the profile"
<?xml version="1.0" encoding="utf-8" ?>
<root>
	<QuarrixPlayer name="Tess" Coins="40" Tokens="2" CurrentLand="3" MaxUnlockedLand="3" />
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"
players="$work/share/Quillmoor/quarrix/players/players.plrs"
[ -f "$players.!" ] || fail "no scrambled player list at $players.!"
gift=$(sed -n 's|.*<Integer id="CASINO_COMP_COINS_3">\([0-9]*\)</Integer>.*|\1|p' "$data/properties/strings.xml")
[ -n "$gift" ] || fail "the data has no gift for land 3"

DIALOG_PROBE="300 520"
COINS_BOX=120x30+290+546   # the coins' number, right-aligned on its plate
SPINS_BOX=120x30+754+546   # the spins' number

start_game game
at_launch_screen "$work/launch.png"

# ---- The launch screen, then its casino button: the tip, then the lobby. ----
click_button "the casino button" $CASINO_BUTTON_X $CASINO_BUTTON_Y BUTTON_PLAY_CASINO "active TransitionScene"
wait_for "the tip transition" "$TIP_PROBE" "$TIP_PANEL" "$work/tip.png" 20
keep "$work/tip.png" tip-transition

# ---- The gift drops in over the lobby. ----
wait_event "the lobby after the tip" "active SCENE_CASINO" 60
wait_dialog "the gift in the lobby" DIALOG_CASINO_COMP 30
wait_for "the gift drawn" "$DIALOG_PROBE" "$DIALOG_FILL" "$work/gift.png" 10
keep "$work/gift.png" gift
text_of "$work/gift.png" $COINS_BOX "$work/coins-before.png"
text_of "$work/gift.png" $SPINS_BOX "$work/spins-before.png"
# Its OK button: the first row of the button's blue in the panel's middle column.
ok_top=$(convert "$work/gift.png" -crop "1x240+$((origin_x + 470))+$((origin_y + 380))" +repage -depth 8 txt:- |
  awk -F'[^0-9]+' 'NR > 1 && $5 > 190 && $3 < 120 { print $2 + 380; exit }')
[ -n "$ok_top" ] || fail "no OK button in the gift's panel"

click_button "OK on the gift" 512 $((ok_top + 20)) BUTTON_OK "hidden DIALOG_CASINO_COMP"
# The counters take the gift at once: the first picture with other coins
# shows the spins changed as well, and a second and a half later the same.
region_cut=text_of wait_region "the coins after OK" $COINS_BOX "$work/coins-before.png" "$work/after-ok.png" 20
sleep 1.5
shot "$work/lobby.png" || fail "no screenshot of the lobby"
keep "$work/lobby.png" lobby
for counter in coins spins; do
  box=$COINS_BOX
  [ $counter = spins ] && box=$SPINS_BOX
  text_of "$work/after-ok.png" "$box" "$work/$counter-at-once.png"
  text_of "$work/lobby.png" "$box" "$work/$counter-later.png"
  same_picture "$work/$counter-before.png" "$work/$counter-at-once.png" && fail "the $counter did not change with OK"
  same_picture "$work/$counter-at-once.png" "$work/$counter-later.png" || fail "the $counter were still changing after OK"
done

# ---- "Leave" goes back to the launch screen, which the save comes before. ----
click_button "Leave" $LEAVE_X $LEAVE_Y EXIT_CASINO "active SCENE_MAP" 60
wait_for "the launch screen after Leave" "$LAUNCH_PROBE" "$LAUNCH_BACKDROP" "$work/back.png" 20
keep "$work/back.png" back-to-launch
# The game asks before it quits; what matters was saved already.
stop_game
check_output game

# ---- The saved profile: the gift's flag, the coins and one spin more. ----
cp "$players.!" "$work/saved.plrs.!" && "$scramble" --restore "$work/saved.plrs" || fail "cannot read the saved player list"
grep -q "Coins=\"$((40 + gift))\"" "$work/saved.plrs" || fail "the saved coins are not 40 + $gift: $(grep -o 'Coins="[0-9]*"' "$work/saved.plrs")"
grep -q 'Tokens="3"' "$work/saved.plrs" || fail "the saved spins are not 3: $(grep -o 'Tokens="[0-9]*"' "$work/saved.plrs")"
grep -q 'OfferedCasinoComp3="1"' "$work/saved.plrs" || fail "the saved profile lacks land 3's gift flag"
grep -q 'OfferedCasinoComp2="0"' "$work/saved.plrs" || fail "another land's gift was marked as given"
echo "casino run: launch screen, tip, lobby with the gift of $gift coins, OK, leave; saved $((40 + gift)) coins and 3 spins"
