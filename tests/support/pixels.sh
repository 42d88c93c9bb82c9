# Colours in screenshots of the whole screen, read at window positions: the
# sourcing script sets origin_x and origin_y to the window's corner, and may
# set near_levels, the difference per channel that still counts as the same
# colour.

pixel_at() { # <png> <x> <y>: the colour at a window position, as "r g b"
  local x=$((origin_x + $2)) y=$((origin_y + $3))
  convert "$1" -format "%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]" info:
}
near() { # <"r g b"> <"r g b">: within a few levels on every channel
  local a=($1) b=($2) i d
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le "${near_levels:-6}" ] || return 1
  done
}
