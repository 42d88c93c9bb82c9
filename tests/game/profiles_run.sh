#!/usr/bin/env bash
# The game's first start as a new player sees it, on the X display in DISPLAY,
# with empty settings and data folders: after the intro the name input opens
# by itself; "  Ada  " typed and Return make the first profile. The player
# selection then adds "Bob" (who becomes current), switches to Ada and back,
# and removes Bob, after which Ada is current. The extras open the redeem
# dialog, where the first reward code typed in mixed case is accepted and the
# costume dialog opens. The saved player list is read back at the end. Every
# wait is bounded; the screenshots stay in the artefacts folder.
#
#   profiles_run.sh <quarrix executable> <folder for the screenshots>
set -uo pipefail

game=$1
artefacts=$2
run_name=profiles
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.sh"
# Everything else as on a first start.
windowed_preferences

NAME_PROBE="292 404"       # inside the name input, below its field
SELECT_PROBE="460 400"     # inside the player selection, between the rows and the avatar
EXTRAS_PROBE="350 400"     # inside the extras, left of its buttons
REDEEM_PROBE="272 364"     # inside the redeem dialog, left of its texts
COSTUME_PROBE="320 400"    # inside the costume dialog, left of the mannequin
ROW_X=352 ROW_Y=268 ROW_STEP=56
CHANGE_NAME_X=382 CHANGE_NAME_Y=473
ADD_X=336 REMOVE_X=512 SELECT_OK_X=688 SELECT_BUTTONS_Y=560
YES_X=412 YES_Y=446 YES_FACE="65 146 68"

player_list() { # the saved list, restored to plain text
  local list
  list=$(find "$work/share" -name 'players.plrs.!' | head -n 1)
  [ -n "$list" ] || return 1
  cp "$list" "$work/list.plrs.!" && "$(dirname "$game")/tools/scramble" --restore "$work/list.plrs" >/dev/null &&
    cat "$work/list.plrs"
}
# The saved list names the player current (and, when given, no longer holds another).
saved_current() { # <name> [name gone]
  local list
  list=$(player_list 2>/dev/null)
  grep -q "currentplayer=\"$1\"" <<<"$list" && { [ -z "${2:-}" ] || ! grep -q "name=\"$2\"" <<<"$list"; }
}
# The game saves the list after the change it follows.
wait_saved_current() { # <name> <what> [name gone]
  wait_until "$2: $1 current in the saved list${3:+ without $3}" 20 saved_current "$1" "${3:-}"
}
# The name input's text, then Return, which closes it.
give_name() { # <text> <what>
  mark
  type_text "$1"
  key Return
  wait_event "$2: Return closes the name input" "hidden DIALOG_NEWPLAYER" 20
}
open_selection() { # <what> <png>
  click_button "$1" $CHANGE_NAME_X $CHANGE_NAME_Y BUTTON_CHANGENAME "dialog DIALOG_PLAYERSELECT"
  wait_for "$1: drawn" "$SELECT_PROBE" "$DIALOG_FILL" "$2" 10
}
# The selection's rows are buttons without names.
select_row() { # <y> <name>
  click_for "the row of $2" $ROW_X "$1" "click "
  wait_saved_current "$2" "$2 after a click on the row"
}

start_game first "$game"

# ---- A first start: the name input opens by itself. ----
wait_dialog "the name input after the intro" DIALOG_NEWPLAYER 150
wait_for "the name input drawn" "$NAME_PROBE" "$DIALOG_FILL" "$work/name.png" 20
keep "$work/name.png" first-name
give_name "  Ada  " "the first name"
wait_for "the menu after the name" "$NAME_PROBE" "$DIALOG_FILL" "$work/menu.png" 10 not
keep "$work/menu.png" menu-ada
wait_saved_current Ada "the first name"

# ---- The player selection: add Bob, switch, remove Bob. ----
open_selection "the player selection" "$work/select.png"
click_button "Add" $ADD_X $SELECT_BUTTONS_Y BUTTON_ADD "dialog DIALOG_NEWPLAYER"
give_name "Bob" "the second name"
wait_saved_current Bob "Bob added"
open_selection "the player selection again" "$work/select2.png"
select_row $ROW_Y Ada
select_row $((ROW_Y + ROW_STEP)) Bob
shot "$work/select-bob.png" && keep "$work/select-bob.png" select-bob
# The yes-no question is named after its text.
click_button "Remove" $REMOVE_X $SELECT_BUTTONS_Y BUTTON_REMOVE "dialog CTEXT_REMOVE_PLAYER"
wait_for "the remove question drawn" "$YES_X $YES_Y" "$YES_FACE" "$work/question.png" 10
keep "$work/question.png" remove-question
click_button "yes to the removal" $YES_X $YES_Y BUTTON_YES "hidden CTEXT_REMOVE_PLAYER"
wait_saved_current Ada "Bob removed" Bob
shot "$work/removed.png" && keep "$work/removed.png" bob-removed
click_button "OK on the selection" $SELECT_OK_X $SELECT_BUTTONS_Y BUTTON_OK "hidden DIALOG_PLAYERSELECT"

# ---- Extras, then the redeem dialog: the first code in mixed case. ----
click_button "the extras" 512 593 BUTTON_EXTRAS "dialog DIALOG_EXTRAS_NOLINK"
wait_for "the extras drawn" "$EXTRAS_PROBE" "$DIALOG_FILL" "$work/extras.png" 10
keep "$work/extras.png" extras
click_button "redeem a code" 512 300 BUTTON_REDEEM_CODES "dialog DIALOG_REDEEM_CODES"
wait_for "the redeem dialog drawn" "$REDEEM_PROBE" "$DIALOG_FILL" "$work/redeem.png" 10
type_text "  MarLoWick "
click_button "OK on the code" 412 518 BUTTON_OK_PROMOCODE "dialog DIALOG_WIN_REDEEMED_COSTUME"
wait_for "the costume dialog" "$COSTUME_PROBE" "$DIALOG_FILL" "$work/costume.png" 10
keep "$work/costume.png" costume
check_output first
echo "profiles run: all steps passed"
