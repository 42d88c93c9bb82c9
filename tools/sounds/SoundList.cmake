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
       : synth 0.5 pluck F#3 fade 0 0.5 0.05
       : synth 0.5 pluck A3 fade 0 0.5 0.05
       : synth 0.5 pluck D4 fade 0 0.5 0.05
       : synth 0.5 pluck B2 fade 0 0.5 0.05
       : synth 0.5 pluck D3 fade 0 0.5 0.05
       : synth 0.5 pluck F#3 fade 0 0.5 0.05
       : synth 0.5 pluck B3 fade 0 0.5 0.05)

# The puzzle layout dropping into place: a soft falling whoosh ending in a low knock.
quarrix_sound(sounds/puzzle_drop_in.wav RATE 44100 CHANNELS 1
  RECIPE synth 0.25 pinknoise fade q 0.02 0.25 0.2 lowpass 2500 gain -n -12
       : synth 0.12 sine 140:70 fade q 0.002 0.12 0.1 gain -n -4)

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
