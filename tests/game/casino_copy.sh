# The start every casino run shares, sourced after its arguments are read (it
# needs "game", "artefacts" and "run_name"): the end-to-end helpers
# (tests/e2e/screen.sh) with windowed preferences, and a copy of the game and
# its data whose first screen is the developer launch screen ("install",
# "data", "manifest"), with the launch screen's way to the casino.

. "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.sh"
windowed_preferences showmoregames "#bool_false#" showpromos "#bool_false#"
near_levels=8

# ---- The copy: the first screen the game builds is the developer launch
# screen. The start-up builds and shows the scene described as
# "SCENE_SPLASH", so the copy describes the launch screen under that name
# too; the casino leaves to the real "SCENE_MAP", built from the same
# description. The launch screen's pictures load before the first frame. ----
install_copy "$game"
scenes="$data/properties/scenes.xml"
awk '
  /<SceneMap id="SCENE_MAP"/ { inmap = 1 }
  inmap { map = map $0 "\n" }
  /<\/SceneMap>/ { inmap = 0 }
  { lines[NR] = $0 }
  END {
    sub(/id="SCENE_MAP"/, "id=\"SCENE_SPLASH\"", map)
    for (i = 1; i <= NR; i++) {
      if (lines[i] ~ /<SceneSplash id="SCENE_SPLASH"/) { skip = 1; printf "%s", map }
      if (!skip) print lines[i]
      if (lines[i] ~ /<\/SceneSplash>/) skip = 0
    }
  }' "$(dirname "$game")/data/properties/scenes.xml" >"$scenes" || fail "cannot write the scene descriptions"
grep -q '<SceneMap id="SCENE_SPLASH"' "$scenes" && grep -q '<SceneMap id="SCENE_MAP"' "$scenes" ||
  fail "the copy does not describe the launch screen under both names"
sed -i 's|<Node section="splash" />|&<Node section="scenemap" />|' "$manifest" || fail "cannot edit the manifest"
grep -q 'section="scenemap"' "$manifest" || fail "the manifest copy does not preload the launch screen"

# Window coordinates and colours of the launch screen and the lobby.
LAUNCH_PROBE="60 100" LAUNCH_BACKDROP="26 37 72"
CASINO_BUTTON_X=886 CASINO_BUTTON_Y=318
TIP_PROBE="192 434" TIP_PANEL="48 57 99"
LEAVE_X=910 LEAVE_Y=709
PLAY_Y=450                      # the lobby's four play buttons
SLOTS_X=140 HILO_X=388 WHEEL_X=636 PACHINKO_X=884

# The launch screen, shown and drawn.
at_launch_screen() { # <png>
  wait_event "the launch screen" "active SCENE_SPLASH" 60
  wait_for "the launch screen drawn" "$LAUNCH_PROBE" "$LAUNCH_BACKDROP" "$1" 20
}
# The launch screen's casino button, the tip transition, the lobby.
to_lobby() {
  click_button "the casino button" $CASINO_BUTTON_X $CASINO_BUTTON_Y BUTTON_PLAY_CASINO "active TransitionScene"
  wait_event "the lobby after the tip" "active SCENE_CASINO" 60
}
# A lobby's play button: the game's scene, shown and in front.
to_casino_game() { # <what> <x> <button> <scene>
  click_button "$1" "$2" $PLAY_Y "$3" "active TransitionScene"
  wait_event "$1 after the tip" "active $4" 60
}
