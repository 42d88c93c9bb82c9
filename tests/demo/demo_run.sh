#!/usr/bin/env bash
# Runs the engine demo as a user would, on the X display in DISPLAY: start it,
# wait for its scene, click the button, see the dialog, close it with OK, open
# it again, quit with SIGTERM, then check what it saved and printed. A second
# run reads the saved settings back and writes its sound to a file, where the
# click must show; a copy without the manifest must fail to start. Every wait
# is bounded.
#
#   demo_run.sh <engine-demo executable> <folder for the screenshots>
set -uo pipefail

demo=$1
artefacts=$2
run_name=demo
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.sh"

# Where the demo's pictures show, in window coordinates.
BUTTON_X=440 BUTTON_Y=588       # the open button's face, beside its caption
CENTRE_X=512 CENTRE_Y=400       # the dialog's flat centre, between its text and OK
OK_X=440 OK_Y=460               # the dialog's OK button

# The colours to look for come from the generated pictures themselves, at the
# same places: the background fills the window from its corner, the button's
# first frame lies at 416,560, and the dialog's centre is one repeated tile.
images="$(dirname "$demo")/data/images"
BACKGROUND=$(picture_colour "$images/demo/background.png" $CENTRE_X $CENTRE_Y) || fail "cannot read the background"
BUTTON_FACE=$(picture_colour "$images/demo/button.png" $((BUTTON_X - 416)) $((BUTTON_Y - 560))) ||
  fail "cannot read the button strip"
DIALOG_CENTRE=$(picture_colour "$images/dialog/frame_c.png" 0 0) || fail "cannot read the dialog's centre"
# The three must differ, or a wait could be met by the wrong picture.
! near "$BACKGROUND" "$BUTTON_FACE" && ! near "$BACKGROUND" "$DIALOG_CENTRE" ||
  fail "the background ($BACKGROUND) is too close to the button ($BUTTON_FACE) or the dialog ($DIALOG_CENTRE)"

preferences="$work/config/enginedemo/preferences.xml"
saved="$work/share/Quillmoor/enginedemo/players"

# The scene in front and drawn: its first frame comes only after the preload.
start_demo() { # <name>
  start_app "$1" "$demo" "Engine Demo"
  wait_event "$1: the demo's scene" "active SCENE_DEMO" 60
  wait_for "$1: the button face" "$BUTTON_X $BUTTON_Y" "$BUTTON_FACE" "$work/$1.png" 20
}
open_dialog() { # <what> <png>
  click_button "$1" $BUTTON_X $BUTTON_Y BUTTON_OPEN "shown DIALOG_DEMO"
  wait_for "$1: the dialog's centre" "$CENTRE_X $CENTRE_Y" "$DIALOG_CENTRE" "$2" 20
}
stop_demo() { # <name>: SIGTERM is the user's request to quit; expects status 0
  kill -TERM "$pid"
  wait_exit "$1: after SIGTERM" 30
}

# ---- The first run: scene, dialog by a click, OK closes it, quit. ----
start_demo first
cp "$work/first.png" "$artefacts/demo-scene.png"
open_dialog "the dialog" "$work/dialog.png"
cp "$work/dialog.png" "$artefacts/demo-dialog.png"
click_button "OK on the dialog" $OK_X $OK_Y BUTTON_OK "hidden DIALOG_DEMO"
wait_for "the background where the dialog was" "$CENTRE_X $CENTRE_Y" "$BACKGROUND" "$work/closed.png" 20
# A closed dialog opens again.
open_dialog "the dialog, again" "$work/again.png"
stop_demo first
check_output first

[ -f "$preferences" ] || fail "no preferences file $preferences"
grep -q '<string id="shutdowncorrect" value="#bool_true#" />' "$preferences" ||
  fail "the preferences do not record a correct shutdown"
ls "$saved"/players.* >/dev/null 2>&1 || fail "no player list in $saved"
ls "$saved"/scores.* >/dev/null 2>&1 || fail "no score file in $saved"

# ---- The second run reads the saved settings back and keeps them; it writes
# its sound to a file, where the click must show. ----
sed -i 's|<number id="soundvolume" value="1" />|<number id="soundvolume" value="0.25" />|' "$preferences"
grep -q 'id="soundvolume" value="0.25"' "$preferences" || fail "cannot change the saved sound volume"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_demo second
before=$(stat -c %s "$SDL_DISKAUDIOFILE") || fail "no sound file $SDL_DISKAUDIOFILE"
# Nothing else plays: what was written up to now is silence.
[ "$(tr -d '\000' <"$SDL_DISKAUDIOFILE" | head -c 1 | wc -c)" -eq 0 ] || fail "the sound output was not silent before the click"
open_dialog "the dialog with sound" "$work/sound.png"
# The mixer writes on its own thread: the sound file grows until the click's
# sound shows in it.
sound_after_click() { [ "$(tail -c +$((before + 1)) "$SDL_DISKAUDIOFILE" | tr -d '\000' | head -c 1 | wc -c)" -eq 1 ]; }
wait_until "the click's sound in the sound output" 20 sound_after_click
stop_demo second
check_output second
export SDL_AUDIODRIVER=dummy
unset SDL_DISKAUDIOFILE
grep -q 'id="soundvolume" value="0.25"' "$preferences" || fail "the second run did not keep the saved sound volume"
grep -q '<string id="shutdowncorrect" value="#bool_true#" />' "$preferences" ||
  fail "the second run does not record a correct shutdown"

# ---- Without the manifest, start-up fails before any window. ----
install_copy "$demo"
rm "$manifest"
timeout 30 "$install/$(basename "$demo")" >"$work/nomanifest.out" 2>"$work/nomanifest.err"
status=$?
[ "$status" -eq 1 ] || fail "without the manifest: exit status $status, expected 1"
expected="Error: Couldn't find or failed to parse application manifest file properties/application.xml; the data folder was looked for in "
# One line, naming the places looked at.
[ "$(grep -c '' "$work/nomanifest.err")" -eq 1 ] && [ "$(head -c ${#expected} "$work/nomanifest.err")" = "$expected" ] ||
  fail "without the manifest: stderr is not the one line '$expected...'"

echo "The demo ran: scene, dialog, OK, quit, saved settings read back, the click heard, missing manifest refused."
