# The game's generated sounds and music. Targets are relative to the data folder.
# Each recipe follows "sox -n -r RATE -c CHANNELS -b 16 <file>"; ":" starts the
# next piece of a sequence, which sox appends.

# A short bright tick for buttons.
quarrix_sound(sounds/click.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.012 square 1800 fade 0 0.012 0.008 gain -n -6)

# A falling blip for blocks that vanish.
quarrix_sound(sounds/pop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.09 sine 900:160 fade q 0.002 0.09 0.06 gain -n -3)

# Two bars of plucked arpeggios at 120 beats per minute: 4 s, 176400 frames,
# looping seamlessly. Mono, as the looping music streams are opened.
quarrix_sound(music/loop.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck C5 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck A4 fade 0 0.5 0.05)

# The loop's sync points: its two bar lines, in frames.
quarrix_sound_file(music/loop_sync.xml [=[<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Vector id="SyncPoints">
		<Node value="0" />
		<Node value="88200" />
	</Vector>
</root>
]=])

# A tough block broken for coins: a short bright two-note chime.
quarrix_sound(sounds/total_blossom.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.09 pluck E6 fade 0 0.09 0.02
       : synth 0.22 pluck B6 fade 0 0.22 0.18 gain -n -4)

# A dialog opens: a soft rising chirp; it closes: the same falling.
quarrix_sound(sounds/dialog_show.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 sine 520:880 fade q 0.01 0.12 0.05 gain -n -8)
quarrix_sound(sounds/dialog_hide.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 sine 880:520 fade q 0.01 0.12 0.05 gain -n -8)

# A dialog lands after dropping in: a short soft thud with a little ring.
quarrix_sound(sounds/dialog_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.10 sine 180:90 fade q 0.002 0.10 0.07 gain -n -5
       : synth 0.08 pluck G5 fade 0 0.08 0.06 gain -n -14)

# The game pauses: two notes stepping down; it goes on: the same stepping up.
quarrix_sound(sounds/pause.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck E5 fade 0 0.12 0.04 gain -n -6
       : synth 0.22 pluck A4 fade 0 0.22 0.16 gain -n -6)
quarrix_sound(sounds/unpause.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck A4 fade 0 0.12 0.04 gain -n -6
       : synth 0.22 pluck E5 fade 0 0.22 0.16 gain -n -6)

# The game's tunes, looping Ogg streams made like the loop above: two bars of
# plucked notes at 120 beats per minute, 4 s each: the loading scene starts
# the first, the main menu and the maps have their own.
quarrix_sound(music/game.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck E3 fade 0 0.5 0.05
       : synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05)
quarrix_sound(music/selection.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck F4 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05)
quarrix_sound(music/map.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck 185.00 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck B2 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck 185.00 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05)

# The puzzle layout dropping into place: a soft falling whoosh ending in a low knock.
quarrix_sound(sounds/puzzle_drop_in.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 pinknoise fade q 0.02 0.25 0.2 lowpass 2500 gain -n -12
       : synth 0.12 sine 140:70 fade q 0.002 0.12 0.1 gain -n -4)

# The play scene's sound effects, one per key of its sound table.
# Blocks: a group popping, a big group, a click that removes nothing.
quarrix_sound(sounds/game/block_pop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.11 sine 1100:300 fade q 0.002 0.11 0.07 gain -n -4)
quarrix_sound(sounds/game/big_group_block_pop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 sine 1300:500 fade q 0.002 0.08 0.04 gain -n -4
       : synth 0.22 sine 1600:240 fade q 0.002 0.22 0.16 gain -n -3)
quarrix_sound(sounds/game/bad_click.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 square 140 fade q 0.005 0.14 0.06 gain -8 lowpass 1200 gain -n -10)
# The feed: a new block in the feed row, and the row pushed up.
quarrix_sound(sounds/game/new_block.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.03 sine 2200 fade q 0.002 0.03 0.02 gain -n -14)
quarrix_sound(sounds/game/new_row.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.16 sine 180:420 fade q 0.005 0.16 0.08 gain -n -6)
# Blocks falling, sliding and landing.
quarrix_sound(sounds/game/block_dropped.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.07 sine 220:90 fade q 0.002 0.07 0.05 gain -n -8)
quarrix_sound(sounds/game/block_start_sliding.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pinknoise fade q 0.01 0.12 0.08 highpass 1500 gain -n -16)
quarrix_sound(sounds/game/block_done_sliding.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 sine 320:160 fade q 0.002 0.06 0.04 gain -n -10)
# Blocks near the top: two low pulses.
quarrix_sound(sounds/game/warning_blocks_at_top.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.15 square 220 fade q 0.005 0.15 0.05 gain -8 lowpass 1500 gain -n -9
       : synth 0.1 sine 0 trim 0 0.1
       : synth 0.15 square 220 fade q 0.005 0.15 0.05 gain -8 lowpass 1500 gain -n -9)
# Power-ups going off.
quarrix_sound(sounds/game/super_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.7 brownnoise fade q 0.005 0.7 0.6 gain -8 lowpass 900 gain -n -2)
quarrix_sound(sounds/game/row_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 pinknoise fade q 0.005 0.35 0.3 gain -8 lowpass 1800 gain -n -4)
quarrix_sound(sounds/game/rowcolumn_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.2 pinknoise fade q 0.005 0.2 0.15 gain -8 lowpass 1800 gain -n -4
       : synth 0.3 pinknoise fade q 0.005 0.3 0.25 gain -8 lowpass 1200 gain -n -4)
quarrix_sound(sounds/game/color_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.45 sine 400:1800 fade q 0.005 0.45 0.3 gain -n -5)
quarrix_sound(sounds/game/scramble_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.4 square 300:900 tremolo 24 80 fade q 0.005 0.4 0.2 gain -8 lowpass 2000 gain -n -9)
quarrix_sound(sounds/game/colorswap_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.15 sine 700:1000 fade q 0.005 0.15 0.05 gain -n -6
       : synth 0.15 sine 1000:700 fade q 0.005 0.15 0.1 gain -n -6)
quarrix_sound(sounds/game/warp_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 sine 1500:200 tremolo 12 60 fade q 0.005 0.5 0.3 gain -n -5)
quarrix_sound(sounds/game/gravity_bomb.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 sine 120:600 fade q 0.01 0.5 0.25 gain -n -4)
# The hourglass: a soft clock tick, 1 s, looping seamlessly.
quarrix_sound(sounds/game/hourglass_loop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.04 sine 2400 fade q 0.001 0.04 0.035 gain -n -12
       : synth 0.46 sine 0 trim 0 0.46
       : synth 0.04 sine 1800 fade q 0.001 0.04 0.035 gain -n -12
       : synth 0.46 sine 0 trim 0 0.46)
# The board cleared: a rising four-note run.
quarrix_sound(sounds/game/all_clear.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 pluck C5 fade 0 0.1 0.02
       : synth 0.1 pluck E5 fade 0 0.1 0.02
       : synth 0.1 pluck G5 fade 0 0.1 0.02
       : synth 0.4 pluck C6 fade 0 0.4 0.3 gain -n -2)
# Level end, game over and the level's milestones.
quarrix_sound(sounds/game/game_over.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.3 pluck G3 fade 0 0.3 0.05
       : synth 0.3 pluck E3 fade 0 0.3 0.05
       : synth 0.8 pluck C3 fade 0 0.8 0.6 gain -n -2)
quarrix_sound(sounds/game/level_almost_complete.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck A5 fade 0 0.12 0.03
       : synth 0.25 pluck E6 fade 0 0.25 0.2 gain -n -3)
quarrix_sound(sounds/game/continuous_level_increase.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck D5 fade 0 0.12 0.03
       : synth 0.3 pluck A5 fade 0 0.3 0.25 gain -n -3)
quarrix_sound(sounds/game/level_complete.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck C5 fade 0 0.12 0.02
       : synth 0.12 pluck G5 fade 0 0.12 0.02
       : synth 0.12 pluck E5 fade 0 0.12 0.02
       : synth 0.6 pluck C6 fade 0 0.6 0.45 gain -n -2)
quarrix_sound(sounds/game/level_complete_bonus_block.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.05 sine 1500:2200 fade q 0.002 0.05 0.03 gain -n -12)
quarrix_sound(sounds/game/show_level_complete_dialog.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 sine 500:1000 fade q 0.01 0.25 0.15 gain -n -8)
# The result panel's score count: one short tick per counted value.
quarrix_sound(sounds/game/level_complete_roll_points.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.04 sine 1800 fade q 0.002 0.04 0.03 gain -n -14)
# Bonus goals: completed (a bright chime) and failed (a falling buzz).
quarrix_sound(sounds/game/secondary_objective_completed.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 pluck E5 fade 0 0.1 0.02
       : synth 0.45 pluck B5 fade 0 0.45 0.35 gain -n -3)
quarrix_sound(sounds/game/secondary_objective_failed.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.45 square 330:165 fade q 0.01 0.45 0.25 gain -8 lowpass 1400 gain -n -10)
# The power-up tray: a power-up picked up (a rising pluck) and put back (a falling one).
quarrix_sound(sounds/game/powerup_tray_pickup.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.16 sine 500:1100 fade q 0.005 0.16 0.08 gain -n -7)
quarrix_sound(sounds/game/powerup_tray_putback.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.16 sine 1100:500 fade q 0.005 0.16 0.08 gain -n -7)

# The play scenes' tunes, one looping Ogg per game family, made like the loops
# above: two bars of plucked notes at 120 beats per minute, 4 s each.
foreach(tune IN ITEMS
    "classic|C4|E4|G4|C5|F3|A3|C4|G4"
    "relapse|D4|F4|A4|D5|A3|C4|E4|A4"
    "strategy|E3|G3|B3|E4|C3|E3|G3|C4"
    "puzzle|A3|C4|E4|A4|F3|A3|C4|F4"
    "doubleclassic|G3|B3|D4|G4|C4|E4|G4|D4"
    "doublerelapse|F3|A3|C4|F4|D3|F3|A3|C4"
    "doublestrategy|B2|D3|F#3|B3|G2|B2|D3|G3"
    "doublecontinuous|C3|G3|C4|E4|A2|E3|A3|C4")
  string(REPLACE "|" ";" notes "${tune}")
  list(POP_FRONT notes name)
  set(recipe)
  foreach(note IN LISTS notes)
    if(recipe)
      list(APPEND recipe :)
    endif()
    list(APPEND recipe synth 0.5 pluck ${note} fade 0 0.5 0.05)
  endforeach()
  quarrix_sound(music/game_${name}.ogg RATE 44100 CHANNELS 1 RECIPE ${recipe})
endforeach()

# The effect-volume slider's samples while it is dragged: five short plucks
# rising a third each, from a quiet end of the slider to a loud one.
quarrix_sound(sounds/slider_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 pluck C5 fade 0 0.14 0.1 gain -n -6)
quarrix_sound(sounds/slider_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 pluck E5 fade 0 0.14 0.1 gain -n -6)
quarrix_sound(sounds/slider_3.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 pluck G5 fade 0 0.14 0.1 gain -n -6)
quarrix_sound(sounds/slider_4.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 pluck B5 fade 0 0.14 0.1 gain -n -6)
quarrix_sound(sounds/slider_5.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 pluck D6 fade 0 0.14 0.1 gain -n -6)

# The blocktopus battle. The boss winds up (a rising growl), is angry (a low
# buzzing snarl), is happy (a bubbly laugh of three quick notes) and drops
# onto the victory backdrop (a heavy thump).
quarrix_sound(sounds/boss/blocktopus_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.55 sawtooth 90:260 fade q 0.02 0.55 0.15 gain -8 lowpass 900 gain -n -6)
quarrix_sound(sounds/boss/blocktopus_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 square 140:95 fade q 0.01 0.35 0.12 gain -8 lowpass 700 gain -n -7
       : synth 0.30 square 120:80 fade q 0.01 0.30 0.15 gain -8 lowpass 700 gain -n -8)
quarrix_sound(sounds/boss/blocktopus_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 sine 420:620 fade q 0.005 0.12 0.05 gain -n -7
       : synth 0.12 sine 470:700 fade q 0.005 0.12 0.05 gain -n -7
       : synth 0.20 sine 520:820 fade q 0.005 0.20 0.12 gain -n -7)
quarrix_sound(sounds/boss/blocktopus_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.30 sine 110:40 fade q 0.002 0.30 0.22 gain -n -3)
# The battle's tune: two bars of low plucks at 120 beats per minute, looping.
quarrix_sound(music/boss_blocktopus.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck A2 fade 0 0.5 0.05 : synth 0.5 pluck C3 fade 0 0.5 0.05
       : synth 0.5 pluck E3 fade 0 0.5 0.05 : synth 0.5 pluck 155.56 fade 0 0.5 0.05
       : synth 0.5 pluck A2 fade 0 0.5 0.05 : synth 0.5 pluck C3 fade 0 0.5 0.05
       : synth 0.5 pluck F3 fade 0 0.5 0.05 : synth 0.5 pluck E3 fade 0 0.5 0.05)
# The victory tune, about 15 s, played once: a rising fanfare of plucks,
# four bars at 120 beats per minute, then a long final chord.
set(triumph)
foreach(note IN ITEMS C4 E4 G4 C5 D4 F4 A4 D5 E4 G4 B4 E5 F4 A4 C5 F5 G4 B4 D5 G5 E4 G4 C5 E5)
  if(triumph)
    list(APPEND triumph :)
  endif()
  list(APPEND triumph synth 0.5 pluck ${note} fade 0 0.5 0.05)
endforeach()
quarrix_sound(music/boss_triumphant.ogg RATE 44100 CHANNELS 1
  RECIPE ${triumph} : synth 3.0 pluck C5 fade 0 3.0 2.0 gain -n -3)

# A firework of the boss victory going off: a crackling noise burst that
# dies away, over a low thump.
quarrix_sound(sounds/game/firework.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.7 pinknoise synth 0.7 sine mix 60:30 fade q 0.004 0.7 0.6 tremolo 23 60 gain -n -4)
# The land maps: a short rising stinger when a land opens from the world map,
# a soft shimmer when the avatar teleports, and each land's own looping tune
# (two bars of plucked notes at 120 beats per minute, 4 s).
quarrix_sound(sounds/map_stinger.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck C5 fade 0 0.12 0.04
       : synth 0.12 pluck E5 fade 0 0.12 0.04
       : synth 0.40 pluck G5 fade 0 0.40 0.30 gain -n -3)
quarrix_sound(sounds/avatar_teleport.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 sine 400:2400 fade q 0.02 0.35 0.2 gain -n -8)
foreach(tune
    "jungle|A2|E3|A3|C4|G2|D3|G3|B3"
    "underwater|D3|A3|D4|F4|C3|G3|C4|E4"
    "city|E3|G#3|B3|E4|C#3|E3|A3|C#4"
    "snow|G3|D4|G4|B4|E3|B3|E4|G4"
    "garden|C3|E3|G3|C4|F2|A2|C3|F3"
    "desert|D3|F3|A3|D4|A2|C#3|E3|A3"
    "bomb|E2|B2|E3|G3|D2|A2|D3|F#3"
    "alien|F#3|C#4|F#4|A4|D3|A3|D4|F#4")
  string(REPLACE "|" ";" notes "${tune}")
  list(POP_FRONT notes name)
  set(recipe)
  foreach(note IN LISTS notes)
    if(recipe)
      list(APPEND recipe :)
    endif()
    list(APPEND recipe synth 0.5 pluck ${note} fade 0 0.5 0.05)
  endforeach()
  quarrix_sound(music/land_${name}.ogg RATE 44100 CHANNELS 1 RECIPE ${recipe})
endforeach()
# The casino lobby's tune: two bars of plucked notes in a swinging minor, 4 s,
# looping like the others.
quarrix_sound(music/casino.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05)
# Coins pouring out of a casino game: a run of bright chimes.
quarrix_sound(sounds/casino/coins_jackpot.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.07 pluck E6 fade 0 0.07 0.03 gain -n -6
       : synth 0.07 pluck G6 fade 0 0.07 0.03 gain -n -6
       : synth 0.07 pluck B6 fade 0 0.07 0.03 gain -n -6
       : synth 0.3 pluck E7 fade 0 0.3 0.25 gain -n -8)
# The slot reels: a reel lifts before it spins (a short rising whirr), and it
# stops with a dull clack and a little ring.
quarrix_sound(sounds/casino/slots_wheel_spin_up.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.16 sine 220:880 tremolo 40 60 fade q 0.02 0.16 0.06 gain -n -10)
quarrix_sound(sounds/casino/slots_wheel_stopping.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.05 square 140:70 gain -8 fade q 0.001 0.05 0.04 lowpass 900 gain -n -6
       : synth 0.10 pluck C5 fade 0 0.10 0.08 gain -n -14)

# The slot machine: a hum while the reels turn (a whole number of periods of
# both the tone and its flutter, so it loops without a click), a chime per
# paid line, a short fanfare for a line win, a falling sigh for a loss, and
# the machine's own tune on entering, played once.
quarrix_sound(sounds/casino/slots_spinning_loop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.4 sine 110 tremolo 20 50 gain -n -12)
quarrix_sound(sounds/casino/slots_payout.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck C6 fade 0 0.12 0.08 gain -n -6)
quarrix_sound(sounds/casino/slots_line_win.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 pluck C5 fade 0 0.1 0.04 gain -n -6
       : synth 0.1 pluck E5 fade 0 0.1 0.04 gain -n -6
       : synth 0.25 pluck G5 fade 0 0.25 0.2 gain -n -6)
quarrix_sound(sounds/casino/slots_lose.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 sine 440:220 fade q 0.01 0.35 0.15 gain -n -10)
quarrix_sound(music/slots_stinger.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.2 pluck G4 fade 0 0.2 0.05
       : synth 0.2 pluck C5 fade 0 0.2 0.05
       : synth 0.2 pluck E5 fade 0 0.2 0.05
       : synth 0.6 pluck G5 fade 0 0.6 0.4)

# Hi-lo: a bright two-note rise for a right guess, a low buzz for a wrong one,
# a soft knock for a push, a fanfare after the ninth card, the swish of a
# dealt card and of a flip, a riffle for the shuffle, a sweep clearing the
# table, and the game's own tune on entering, played once.
quarrix_sound(sounds/casino/hilo_correct.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 pluck E5 fade 0 0.08 0.03 gain -n -6
       : synth 0.2 pluck A5 fade 0 0.2 0.15 gain -n -6)
quarrix_sound(sounds/casino/hilo_incorrect.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.3 square 110:90 fade q 0.01 0.3 0.12 gain -n -14)
quarrix_sound(sounds/casino/hilo_tie.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.15 pluck C4 fade 0 0.15 0.1 gain -n -8)
quarrix_sound(sounds/casino/hilo_win.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 pluck C5 fade 0 0.1 0.04 gain -n -6
       : synth 0.1 pluck E5 fade 0 0.1 0.04 gain -n -6
       : synth 0.1 pluck G5 fade 0 0.1 0.04 gain -n -6
       : synth 0.4 pluck C6 fade 0 0.4 0.3 gain -n -6)
quarrix_sound(sounds/casino/hilo_deal.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pinknoise fade q 0.01 0.12 0.08 gain -n -16)
quarrix_sound(sounds/casino/hilo_flip.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 whitenoise fade q 0.005 0.06 0.04 gain -n -18)
quarrix_sound(sounds/casino/hilo_shuffle.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pinknoise tremolo 30 80 fade q 0.02 0.5 0.2 gain -n -16)
quarrix_sound(sounds/casino/hilo_clear.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.3 pinknoise fade q 0.05 0.3 0.2 gain -n -18)
quarrix_sound(music/hilo_stinger.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.2 pluck A4 fade 0 0.2 0.05
       : synth 0.2 pluck C5 fade 0 0.2 0.05
       : synth 0.2 pluck E5 fade 0 0.2 0.05
       : synth 0.6 pluck A5 fade 0 0.6 0.4)
# The snowman battle: a cold wind rising as it winds up, an angry icy
# rumble, a deep "ho ho" laugh and a soft thud in the snow; its tune is the
# snow land's notes played slowly.
quarrix_sound(sounds/boss/snowman_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.6 pinknoise fade q 0.1 0.6 0.2 lowpass 1800 highpass 300 gain -n -6)
quarrix_sound(sounds/boss/snowman_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.4 sawtooth 110:80 fade q 0.01 0.4 0.15 lowpass 600 gain -n -6)
quarrix_sound(sounds/boss/snowman_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.18 sine 180:160 fade q 0.01 0.18 0.06 gain -n -6
       : synth 0.25 sine 170:140 fade q 0.01 0.25 0.12 gain -n -6)
quarrix_sound(sounds/boss/snowman_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 brownnoise fade q 0.002 0.35 0.3 lowpass 400 gain -n -4)
quarrix_sound(music/boss_snowman.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck G2 fade 0 0.5 0.05 : synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck G3 fade 0 0.5 0.05 : synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck E2 fade 0 0.5 0.05 : synth 0.5 pluck B2 fade 0 0.5 0.05
       : synth 0.5 pluck E3 fade 0 0.5 0.05 : synth 0.5 pluck D3 fade 0 0.5 0.05)
# The ice cube battle: a glassy shimmer, a crack, a tinkling laugh, a clink.
quarrix_sound(sounds/boss/icecube_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 sine 900:1800 fade q 0.05 0.5 0.2 tremolo 18 40 gain -n -8)
quarrix_sound(sounds/boss/icecube_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 whitenoise fade q 0.001 0.25 0.2 highpass 1500 gain -n -8)
quarrix_sound(sounds/boss/icecube_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.10 sine 1320 fade q 0.003 0.10 0.06 gain -n -8
       : synth 0.10 sine 1560 fade q 0.003 0.10 0.06 gain -n -8
       : synth 0.18 sine 1760 fade q 0.003 0.18 0.12 gain -n -8)
quarrix_sound(sounds/boss/icecube_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 sine 1200:600 fade q 0.002 0.25 0.2 gain -n -6)
quarrix_sound(music/boss_icecube.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck B3 fade 0 0.5 0.05 : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05 : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05 : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05 : synth 0.5 pluck E4 fade 0 0.5 0.05)
# The city battle: a rising electric hum, a harsh buzz, a chirping laugh of
# square beeps and a metal clank; its tune is the city's notes, driven.
quarrix_sound(sounds/boss/city_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.55 square 60:240 fade q 0.02 0.55 0.15 lowpass 1500 tremolo 30 60 gain -n -8)
quarrix_sound(sounds/boss/city_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 sawtooth 100 fade q 0.01 0.35 0.12 tremolo 40 80 lowpass 1200 gain -n -8)
quarrix_sound(sounds/boss/city_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 square 880 fade q 0.003 0.08 0.03 gain -n -10
       : synth 0.08 square 1100 fade q 0.003 0.08 0.03 gain -n -10
       : synth 0.14 square 1320 fade q 0.003 0.14 0.08 gain -n -10)
quarrix_sound(sounds/boss/city_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.3 square 90:50 fade q 0.002 0.3 0.25 lowpass 500 gain -n -5)
quarrix_sound(music/boss_city.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck E2 fade 0 0.5 0.05 : synth 0.5 pluck E3 fade 0 0.5 0.05
       : synth 0.5 pluck A2 fade 0 0.5 0.05 : synth 0.5 pluck B2 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck E3 fade 0 0.5 0.05
       : synth 0.5 pluck A2 fade 0 0.5 0.05 : synth 0.5 pluck B2 fade 0 0.5 0.05)
# The blockodile battle. The boss winds up (a low gurgling growl), is angry
# (a snapping double bark), is happy (a throaty chuckle going down) and drops
# onto the victory backdrop (a splashing thump).
quarrix_sound(sounds/boss/blockodile_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.6 sawtooth 70:180 fade q 0.02 0.6 0.15 tremolo 18 50 lowpass 700 gain -n -6)
quarrix_sound(sounds/boss/blockodile_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.16 square 220:120 fade q 0.005 0.16 0.06 lowpass 900 gain -n -7
       : synth 0.20 square 200:100 fade q 0.005 0.20 0.08 lowpass 900 gain -n -7)
quarrix_sound(sounds/boss/blockodile_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.14 sawtooth 260:200 fade q 0.005 0.14 0.05 lowpass 1200 gain -n -8
       : synth 0.14 sawtooth 230:180 fade q 0.005 0.14 0.05 lowpass 1200 gain -n -8
       : synth 0.22 sawtooth 200:140 fade q 0.005 0.22 0.12 lowpass 1200 gain -n -8)
quarrix_sound(sounds/boss/blockodile_dropin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 pinknoise synth 0.35 sine mix 100:40 fade q 0.002 0.35 0.25 lowpass 1500 gain -n -3)
# The battle's tune: two bars of swampy low plucks at 120 beats per minute, looping.
quarrix_sound(music/boss_blockodile.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck E2 fade 0 0.5 0.05 : synth 0.5 pluck G2 fade 0 0.5 0.05
       : synth 0.5 pluck A2 fade 0 0.5 0.05 : synth 0.5 pluck 116.54 fade 0 0.5 0.05
       : synth 0.5 pluck B2 fade 0 0.5 0.05 : synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck B2 fade 0 0.5 0.05 : synth 0.5 pluck G2 fade 0 0.5 0.05)
# The block widow battle. The widow winds up (a dry rising chitter), is angry
# (a hissing buzz), is happy (a quick clicking trill); her tune is two bars of
# plucks in a minor key, looping.
quarrix_sound(sounds/boss/blockwidow_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 square 300:900 fade q 0.01 0.5 0.12 tremolo 30 70 gain -8 lowpass 2500 gain -n -7)
quarrix_sound(sounds/boss/blockwidow_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.45 whitenoise fade q 0.02 0.45 0.2 bandpass 3000 800 tremolo 18 60 gain -n -8)
quarrix_sound(sounds/boss/blockwidow_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 square 900 fade q 0.002 0.08 0.04 gain -n -10
       : synth 0.08 square 1100 fade q 0.002 0.08 0.04 gain -n -10
       : synth 0.08 square 900 fade q 0.002 0.08 0.04 gain -n -10
       : synth 0.14 square 1300 fade q 0.002 0.14 0.08 gain -n -10)
quarrix_sound(music/boss_blockwidow.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05 : synth 0.5 pluck E3 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05 : synth 0.5 pluck A3 fade 0 0.5 0.05)

# The water boss battle. The boss winds up (a rising gurgle), is angry (a low
# rumbling surge), is happy (three bubbly notes); an underwater bomb fizzles
# (a short damp hiss falling away), lava meets water (a long hiss of steam);
# the tune is two bars of plucks rolling like waves, looping.
quarrix_sound(sounds/boss/water_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.6 sine 120:320 fade q 0.02 0.6 0.2 tremolo 9 50 gain -n -6)
quarrix_sound(sounds/boss/water_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.6 brownnoise fade q 0.05 0.6 0.3 lowpass 400 tremolo 5 60 gain -n -5)
quarrix_sound(sounds/boss/water_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 sine 500:800 fade q 0.005 0.1 0.05 gain -n -7
       : synth 0.1 sine 600:950 fade q 0.005 0.1 0.05 gain -n -7
       : synth 0.18 sine 700:1100 fade q 0.005 0.18 0.1 gain -n -7)
quarrix_sound(sounds/boss/bomb_fizzle.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 pinknoise fade q 0.005 0.35 0.3 highpass 1500 lowpass 5000 gain -n -8)
quarrix_sound(sounds/boss/steam.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.2 whitenoise fade q 0.05 1.2 0.8 highpass 2500 tremolo 14 20 gain -n -9)
quarrix_sound(music/boss_water.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck E3 fade 0 0.5 0.05 : synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05 : synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05)
# The alien battle: a warbling rising wind-up, a buzzing complaint, a chirping
# laugh, and its tune of two bars of eerie plucks.
quarrix_sound(sounds/boss/alien_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.6 sine 300:900 fade q 0.02 0.6 0.15 tremolo 12 60 gain -n -7)
quarrix_sound(sounds/boss/alien_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.4 square 220:150 fade q 0.01 0.4 0.15 lowpass 1200 gain -n -8)
quarrix_sound(sounds/boss/alien_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.10 sine 900:1300 fade q 0.005 0.10 0.04 gain -n -8
       : synth 0.10 sine 1000:1500 fade q 0.005 0.10 0.04 gain -n -8
       : synth 0.18 sine 1100:1700 fade q 0.005 0.18 0.10 gain -n -8)
quarrix_sound(music/boss_alien.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck E3 fade 0 0.5 0.05 : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05 : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck E3 fade 0 0.5 0.05 : synth 0.5 pluck B3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05 : synth 0.5 pluck B3 fade 0 0.5 0.05)
# The moon battle: a slow hollow swell, a low groan, a soft hum, and its tune.
quarrix_sound(sounds/boss/moon_attack.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.7 sine 120:60 fade q 0.05 0.7 0.2 gain -n -5)
quarrix_sound(sounds/boss/moon_angry.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.45 sawtooth 110:70 fade q 0.01 0.45 0.2 lowpass 500 gain -n -7)
quarrix_sound(sounds/boss/moon_happy.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.35 sine 330:440 fade q 0.01 0.35 0.15 gain -n -8)
quarrix_sound(music/boss_moon.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05 : synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05 : synth 0.5 pluck F3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05 : synth 0.5 pluck A3 fade 0 0.5 0.05)
# The boss's node opening on a land map: a low rumble under a rising
# three-note brass call.
quarrix_sound(sounds/boss_unlocked_stinger.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 sawtooth A2 fade 0 0.25 0.05 gain -n -8
       : synth 0.25 sawtooth C3 fade 0 0.25 0.05 gain -n -8
       : synth 0.7 sawtooth E3 fade 0 0.7 0.4 gain -n -8)
# The avatar's soft footsteps while it walks on a map, looped: two muffled
# taps a quarter second apart.
quarrix_sound(sounds/avatar_move_loop.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 brownnoise lowpass 600 fade q 0.005 0.06 0.04 gain -n -14 pad 0 0.19
       : synth 0.06 brownnoise lowpass 500 fade q 0.005 0.06 0.04 gain -n -16 pad 0 0.19)
# The prize wheel: a dry tick as a peg passes the pointer, a bright chime when
# the prize is shown, a cascade of chimes under the coin shower, a rising
# sweep as a wedge changes to its owned picture, and its tune, played once.
quarrix_sound(sounds/casino/spinnwin_spin.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.025 square 1800:900 fade q 0.001 0.025 0.02 lowpass 3000 gain -n -12)
quarrix_sound(sounds/casino/spinnwin_payout.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck G5 fade 0 0.12 0.06 gain -n -6
       : synth 0.3 pluck D6 fade 0 0.3 0.25 gain -n -6)
quarrix_sound(sounds/casino/spinnwin_wincoins.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 pluck C6 fade 0 0.08 0.04 gain -n -8
       : synth 0.08 pluck E6 fade 0 0.08 0.04 gain -n -8
       : synth 0.08 pluck G6 fade 0 0.08 0.04 gain -n -8
       : synth 0.08 pluck C7 fade 0 0.08 0.04 gain -n -8
       : synth 0.4 pluck E7 fade 0 0.4 0.3 gain -n -10)
quarrix_sound(sounds/casino/spinnwin_switch_wedge.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.45 sine 330:1320 tremolo 12 40 fade q 0.02 0.45 0.2 gain -n -10)
quarrix_sound(music/spinnwin_stinger.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.2 pluck D5 fade 0 0.2 0.05
       : synth 0.2 pluck 739.99 fade 0 0.2 0.05
       : synth 0.2 pluck A5 fade 0 0.2 0.05
       : synth 0.6 pluck D6 fade 0 0.6 0.4)
# Pachinko: the thump of a launch, the tick of a peg, the boing of a bumper,
# the clack of a spin bar, a rising fanfare and a falling sigh for a win and a
# loss, the roll of a new ball onto the launcher, a dull knock on a wall, the
# gate's opening and closing clicks, bubbles, popcorn, and the game's own tune
# on entering, played once.
quarrix_sound(sounds/casino/pachinko_launch.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.15 sine 160:60 fade q 0.005 0.15 0.1 gain -n -6)
quarrix_sound(sounds/casino/pachinko_peg.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.03 pluck A6 fade 0 0.03 0.02 gain -n -14)
quarrix_sound(sounds/casino/pachinko_bumper.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.18 sine 300:900 fade q 0.005 0.18 0.1 gain -n -8)
quarrix_sound(sounds/casino/pachinko_deflector.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.05 square 700 fade q 0.002 0.05 0.04 gain -n -16)
quarrix_sound(sounds/casino/pachinko_win.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.1 pluck G5 fade 0 0.1 0.04 gain -n -6
       : synth 0.1 pluck B5 fade 0 0.1 0.04 gain -n -6
       : synth 0.4 pluck D6 fade 0 0.4 0.3 gain -n -6)
quarrix_sound(sounds/casino/pachinko_lose.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.4 sine 400:200 fade q 0.01 0.4 0.2 gain -n -10)
quarrix_sound(sounds/casino/pachinko_arrive.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 pinknoise tremolo 40 60 fade q 0.02 0.25 0.1 gain -n -18)
quarrix_sound(sounds/casino/pachinko_wall.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 sine 120 fade q 0.002 0.06 0.05 gain -n -12)
quarrix_sound(sounds/casino/pachinko_gate_open.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.04 square 1200 fade q 0.002 0.04 0.03 gain -n -16)
quarrix_sound(sounds/casino/pachinko_gate_close.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.04 square 800 fade q 0.002 0.04 0.03 gain -n -16)
quarrix_sound(sounds/casino/pachinko_bubbles.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.05 sine 600:1200 fade q 0.005 0.05 0.03 gain -n -12
       : synth 0.05 sine 700:1400 fade q 0.005 0.05 0.03 gain -n -12)
quarrix_sound(sounds/casino/pachinko_popcorn.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.03 whitenoise fade q 0.002 0.03 0.02 gain -n -12
       : synth 0.04 whitenoise fade q 0.002 0.04 0.03 gain -n -14)
quarrix_sound(music/pachinko_stinger.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.2 pluck D5 fade 0 0.2 0.05
       : synth 0.2 pluck 739.99 fade 0 0.2 0.05
       : synth 0.2 pluck A5 fade 0 0.2 0.05
       : synth 0.6 pluck D6 fade 0 0.6 0.4)
# A map node breaking open: a crunch of stone under a rising chime; a secret
# node appearing: a soft glassy shimmer; the shop or casino opening: a bright
# two-note bell over a short coin rattle.
quarrix_sound(sounds/mapnode_unlock.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.18 brownnoise lowpass 900 fade q 0.005 0.18 0.12 gain -n -10
       : synth 0.12 pluck E5 fade 0 0.12 0.04 gain -n -6
       : synth 0.35 pluck B5 fade 0 0.35 0.25 gain -n -6)
quarrix_sound(sounds/hidden_unlock.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.8 sine 1200:2400 tremolo 12 50 fade q 0.05 0.8 0.5 gain -n -12)
quarrix_sound(sounds/casino_shop_unlock.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 whitenoise gain -8 highpass 3000 tremolo 30 80 fade q 0.005 0.08 0.05 gain -n -16
       : synth 0.15 pluck G5 fade 0 0.15 0.05 gain -n -5
       : synth 0.45 pluck D6 fade 0 0.45 0.35 gain -n -5)

# The lands' one-shot ambient sounds over their music, two a land, numbered
# from 1 in each land's section: soft and short, so that they can overlap.
quarrix_sound(sounds/map/ambient_jungle_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 sine 2200:3100 fade q 0.005 0.08 0.03 gain -n -16
       : synth 0.06 sine 2600:3400 fade q 0.005 0.06 0.03 gain -n -18)
quarrix_sound(sounds/map/ambient_jungle_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.18 square 110 tremolo 18 80 fade q 0.01 0.18 0.08 gain -n -22
       : synth 0.22 square 95 tremolo 16 80 fade q 0.01 0.22 0.1 gain -n -22)
quarrix_sound(sounds/map/ambient_underwater_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.05 sine 500:1100 fade q 0.005 0.05 0.03 gain -n -16
       : synth 0.05 sine 650:1300 fade q 0.005 0.05 0.03 gain -n -17
       : synth 0.06 sine 450:1000 fade q 0.005 0.06 0.04 gain -n -18)
quarrix_sound(sounds/map/ambient_underwater_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.2 sine 180:140 tremolo 3 40 fade q 0.2 1.2 0.6 gain -n -20)
quarrix_sound(sounds/map/ambient_city_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 square 392 fade q 0.01 0.25 0.05 gain -n -24
       : synth 0.35 square 330 fade q 0.01 0.35 0.1 gain -n -24)
quarrix_sound(sounds/map/ambient_city_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.4 sine 700:950 tremolo 1.5 60 fade q 0.3 1.4 0.6 gain -n -26)
quarrix_sound(sounds/map/ambient_snow_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.6 pinknoise tremolo 0.8 70 fade q 0.5 1.6 0.8 gain -n -24)
quarrix_sound(sounds/map/ambient_snow_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.04 whitenoise fade q 0.002 0.04 0.03 gain -n -18
       : synth 0.3 sine 1800:900 fade q 0.005 0.3 0.25 gain -n -22)
quarrix_sound(sounds/map/ambient_garden_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.7 sawtooth 220 tremolo 30 50 fade q 0.1 0.7 0.3 gain -n -28)
quarrix_sound(sounds/map/ambient_garden_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.07 sine 2800:3600 fade q 0.005 0.07 0.03 gain -n -17
       : synth 0.05 sine 3000:2400 fade q 0.005 0.05 0.03 gain -n -18
       : synth 0.09 sine 2700:3700 fade q 0.005 0.09 0.04 gain -n -18)
quarrix_sound(sounds/map/ambient_desert_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.8 brownnoise tremolo 0.6 80 fade q 0.6 1.8 0.9 gain -n -22)
quarrix_sound(sounds/map/ambient_desert_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.5 whitenoise tremolo 28 90 fade q 0.05 0.5 0.2 gain -n -26)
quarrix_sound(sounds/map/ambient_bomb_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 1.0 brownnoise lowpass 200 fade q 0.05 1.0 0.7 gain -n -14)
quarrix_sound(sounds/map/ambient_bomb_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.03 whitenoise fade q 0.002 0.03 0.02 gain -n -20
       : synth 0.02 whitenoise fade q 0.002 0.02 0.015 gain -n -22
       : synth 0.04 whitenoise fade q 0.002 0.04 0.03 gain -n -21)
quarrix_sound(sounds/map/ambient_alien_1.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.9 sine 600:1400 tremolo 7 60 fade q 0.1 0.9 0.4 gain -n -22)
quarrix_sound(sounds/map/ambient_alien_2.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.07 square 1500 fade q 0.003 0.07 0.03 gain -n -24
       : synth 0.07 square 1900 fade q 0.003 0.07 0.03 gain -n -24
       : synth 0.07 square 1500 fade q 0.003 0.07 0.03 gain -n -24)
# The wardrobe: a picker sliding open and shut, a colour picked, the random
# outfit's shuffle, and a light looping tune.
quarrix_sound(sounds/closet/menu_expand.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 sine 300:700 fade q 0.005 0.12 0.06 gain -n -12)
quarrix_sound(sounds/closet/menu_retract.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 sine 700:300 fade q 0.005 0.08 0.04 gain -n -12)
quarrix_sound(sounds/closet/colour.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.12 pluck E6 fade 0 0.12 0.08 gain -n -10)
quarrix_sound(sounds/closet/random.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 pluck C5 fade 0 0.06 0.02 gain -n -10
       : synth 0.06 pluck E5 fade 0 0.06 0.02 gain -n -10
       : synth 0.06 pluck G5 fade 0 0.06 0.02 gain -n -10
       : synth 0.2 pluck C6 fade 0 0.2 0.15 gain -n -10)
quarrix_sound(music/closet.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.4 pluck C4 fade 0 0.4 0.05
       : synth 0.4 pluck E4 fade 0 0.4 0.05
       : synth 0.4 pluck G4 fade 0 0.4 0.05
       : synth 0.4 pluck E4 fade 0 0.4 0.05
       : synth 0.4 pluck F4 fade 0 0.4 0.05
       : synth 0.4 pluck A4 fade 0 0.4 0.05
       : synth 0.4 pluck C5 fade 0 0.4 0.05
       : synth 0.4 pluck A4 fade 0 0.4 0.05)
# The shop: a soft double chime when an item is picked, a low buzz when it
# cannot be bought, a rising coin jingle when it is bought, and a light
# looping tune of plucked notes, 4 s.
quarrix_sound(sounds/shop/select_item.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.08 pluck C6 fade 0 0.08 0.03
       : synth 0.2 pluck G6 fade 0 0.2 0.15)
quarrix_sound(sounds/shop/cant_buy_item.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 square 110 fade 0 0.25 0.1 gain -n -14)
quarrix_sound(sounds/shop/buy_item.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.06 pluck E6 fade 0 0.06 0.02 gain -n -4
       : synth 0.06 pluck A6 fade 0 0.06 0.02 gain -n -4
       : synth 0.3 pluck E7 fade 0 0.3 0.25 gain -n -6)
quarrix_sound(music/shop.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck C5 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck F4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05)
# The avatar's fall onto a land's start node on the first visit: a whistle
# that drops through the fall's two seconds, then, as it lands, a soft
# thump and a short squelch.
quarrix_sound(sounds/avatar_fall_in.wav RATE 44100 CHANNELS 1
  RECIPE synth 2.0 sine 1500:300 fade q 0.05 2.0 0.4 gain -n -12)
quarrix_sound(sounds/avatar_hit_after_fall_in.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 brownnoise synth 0.25 sine mix 80:35 fade q 0.002 0.25 0.2 gain -n -3
       : synth 0.15 sine 520:160 fade q 0.005 0.15 0.1 gain -n -10)
# The world map's tune: two bars of plucked notes in a calm major that rises
# and settles, 4 s, looping like the lands' tunes.
quarrix_sound(music/worldmap.ogg RATE 44100 CHANNELS 1
  RECIPE synth 0.5 pluck G3 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck G4 fade 0 0.5 0.05
       : synth 0.5 pluck C4 fade 0 0.5 0.05
       : synth 0.5 pluck E4 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05)
