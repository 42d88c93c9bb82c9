#!/usr/bin/env bash
# Runs the game as a developer starts the casino, on the X display in DISPLAY,
# from a copy of the game and its data whose first screen is the developer
# launch screen: a click on its casino button shows the tip transition, then
# the casino lobby, where the land's welcome gift drops in; OK raises the coins
# and the spins at once, and "Leave" goes back to the launch screen. The
# profile, written before the start by the profile writer, is in land 3 with
# 40 coins and 2 spins and has never had that land's gift; the saved profile
# afterwards has the gift's flag, the land's gift of coins more and one spin
# more. Other suites share the X server, so the window is raised and focused
# before each input and a click that changed nothing is made again. Every wait
# is bounded; the screenshots stay in the artefacts folder.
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
	<QuarrixPlayer name="Tess" Coins="40" Tokens="2" CurrentLand="3" MaxUnlockedLand="1" />
</root>
XML
"$writer" "$work/profile.xml" "$work/share" >"$work/writer.out" 2>"$work/writer.err" || fail "the profile writer failed"
players="$work/share/Quillmoor/quarrix/players/players.plrs"
[ -f "$players.!" ] || fail "no scrambled player list at $players.!"
gift=$(sed -n 's|.*<Integer id="CASINO_COMP_COINS_3">\([0-9]*\)</Integer>.*|\1|p' "$data/properties/strings.xml")
[ -n "$gift" ] || fail "the data has no gift for land 3"

# ---- Window coordinates and colours. ----
LAUNCH_PROBE_X=60 LAUNCH_PROBE_Y=100 LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
TIP_PROBE_X=192 TIP_PROBE_Y=434 TIP_PANEL="48 57 99"
DIALOG_PROBE_X=300 DIALOG_PROBE_Y=520 DIALOG_FILL="58 62 139"
LEAVE_X=910 LEAVE_Y=709
COINS_BOX=120x30+290+546   # the coins' number, right-aligned on its plate
SPINS_BOX=120x30+754+546   # the spins' number

start_game

# ---- The launch screen, then its casino button: the tip, then the lobby. ----
await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/launch.png" 30 || fail "the launch screen did not show"
sleep 0.5
tipped=
for attempt in 1 2 3; do
  click $CASINO_BUTTON_X $CASINO_BUTTON_Y
  if await $TIP_PROBE_X $TIP_PROBE_Y "$TIP_PANEL" "$work/tip.png" 4; then
    tipped=1
    break
  fi
done
[ -n "$tipped" ] || fail "the casino button did not bring the tip transition"
cp "$work/tip.png" "$artefacts/casino-tip-transition.png"

# ---- The gift drops in over the lobby. ----
await $DIALOG_PROBE_X $DIALOG_PROBE_Y "$DIALOG_FILL" "$work/gift.png" 30 || fail "the gift did not show in the lobby"
sleep 1.5
shot "$work/gift.png" || fail "no screenshot of the gift"
cp "$work/gift.png" "$artefacts/casino-gift.png"
text_of "$work/gift.png" $COINS_BOX "$work/coins-before.png"
text_of "$work/gift.png" $SPINS_BOX "$work/spins-before.png"
# Its OK button: the first row of the button's blue in the panel's middle column.
ok_top=$(convert "$work/gift.png" -crop "1x240+$((origin_x + 470))+$((origin_y + 380))" +repage -depth 8 txt:- |
  awk -F'[^0-9]+' 'NR > 1 && $5 > 190 && $3 < 120 { print $2 + 380; exit }')
[ -n "$ok_top" ] || fail "no OK button in the gift's panel"

confirmed=
for attempt in 1 2 3; do
  click 512 $((ok_top + 20))
  sleep 0.3
  if shot "$work/after-ok.png" && ! near "$(pixel_at "$work/after-ok.png" $DIALOG_PROBE_X $DIALOG_PROBE_Y)" "$DIALOG_FILL"; then
    confirmed=1
    break
  fi
done
[ -n "$confirmed" ] || fail "OK did not close the gift"
sleep 1.5
shot "$work/lobby.png" || fail "no screenshot of the lobby"
cp "$work/lobby.png" "$artefacts/casino-lobby.png"
for counter in coins spins; do
  box=$COINS_BOX
  [ $counter = spins ] && box=$SPINS_BOX
  text_of "$work/after-ok.png" "$box" "$work/$counter-at-once.png"
  text_of "$work/lobby.png" "$box" "$work/$counter-later.png"
  same "$work/$counter-before.png" "$work/$counter-at-once.png" && fail "the $counter did not change with OK"
  same "$work/$counter-at-once.png" "$work/$counter-later.png" || fail "the $counter were still changing after OK"
done

# ---- "Leave" goes back to the launch screen, which the save comes before. ----
left=
for attempt in 1 2 3; do
  click $LEAVE_X $LEAVE_Y
  if await $LAUNCH_PROBE_X $LAUNCH_PROBE_Y "$LAUNCH_BACKDROP" "$work/back.png" 6; then
    left=1
    break
  fi
done
[ -n "$left" ] || fail "Leave did not go back to the launch screen"
sleep 0.5
shot "$work/back.png" && cp "$work/back.png" "$artefacts/casino-back-to-launch.png"
# The game asks before it quits; what matters was saved already.
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

# ---- The saved profile: the gift's flag, the coins and one spin more. ----
cp "$players.!" "$work/saved.plrs.!" && "$scramble" --restore "$work/saved.plrs" || fail "cannot read the saved player list"
grep -q "Coins=\"$((40 + gift))\"" "$work/saved.plrs" || fail "the saved coins are not 40 + $gift: $(grep -o 'Coins="[0-9]*"' "$work/saved.plrs")"
grep -q 'Tokens="3"' "$work/saved.plrs" || fail "the saved spins are not 3: $(grep -o 'Tokens="[0-9]*"' "$work/saved.plrs")"
grep -q 'OfferedCasinoComp3="1"' "$work/saved.plrs" || fail "the saved profile lacks land 3's gift flag"
grep -q 'OfferedCasinoComp2="0"' "$work/saved.plrs" || fail "another land's gift was marked as given"
echo "casino run: launch screen, tip, lobby with the gift of $gift coins, OK, leave; saved $((40 + gift)) coins and 3 spins"
