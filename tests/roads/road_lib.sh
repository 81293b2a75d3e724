# Shared steps of the road tests: each road starts its own X server (Xvfb) with a window
# manager (openbox), runs the real program and drives it with X input (xdotool), as a
# user at the screen would. Sourced by each road; every wait has a time-out, and a
# failing road leaves a picture of the screen in its output folder.
set -euo pipefail

readonly ROAD_SKIP=77   # ctest's SKIP_RETURN_CODE for the road tests
# Seconds any one thing may take to appear on a loaded machine (longer in a sanitized build).
readonly ROAD_WAIT="${ROAD_WAIT:-60}"

road_name="$(basename "$0" .sh)"
road_out="${ROAD_OUT:?ROAD_OUT names the folder a road writes into}/$road_name"
rm -rf "$road_out"
mkdir -p "$road_out"
road_pids=()

road_cleanup() {
  local pid
  for ((i = ${#road_pids[@]} - 1; i >= 0; i--)); do
    pid="${road_pids[i]}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap road_cleanup EXIT

road_fail() {
  echo "road $road_name FAILED: $*" >&2
  import -display "$DISPLAY" -window root "$road_out/failed.png" 2>/dev/null &&
    echo "the screen at that moment: $road_out/failed.png" >&2
  exit 1
}

# Starts Xvfb on a free display and openbox on it; skips the road when no X server starts.
# Servers started side by side can race for one display number: one that names a display
# it does not answer on is stopped and another started.
road_start_x() {
  if ! command -v Xvfb >/dev/null; then
    echo "road $road_name SKIPPED: Xvfb is not installed (scripts/install-deps installs it)"
    exit $ROAD_SKIP
  fi
  local display="" attempt
  for attempt in 1 2 3; do
    road_start_xvfb "$attempt"
    display="$road_display"
    [ -n "$display" ] && xprop -display ":$display" -root >/dev/null 2>&1 && break
    [ -n "$display" ] && echo "road $road_name: the X server named :$display but does not answer there; starting another" >&2
    kill "${road_pids[-1]}" 2>/dev/null || true
    display=""
  done
  if [ -z "$display" ]; then
    echo "road $road_name SKIPPED: the X server did not start:"
    tail -5 "$road_out/xvfb.log"
    exit $ROAD_SKIP
  fi
  export DISPLAY=":$display"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  export XDG_RUNTIME_DIR="$road_out/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  road_start_openbox
  road_until "the window manager runs" road_window_manager_runs
}

road_start_openbox() {
  openbox --sm-disable >>"$road_out/openbox.log" 2>&1 &
  road_pids+=($!)
  road_openbox_pid=$!
}

# road_start_xvfb ATTEMPT: starts an Xvfb; road_display is the display it took (empty if none).
road_start_xvfb() {
  local fifo="$road_out/displayfd$1"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp 3>"$fifo" >>"$road_out/xvfb.log" 2>&1 &
  road_pids+=($!)
  road_display=""
  read -r -t "$ROAD_WAIT" road_display <"$fifo" || true
}

# A window manager that exited before it took the screen (seen on a loaded machine) is
# started again; what it said is in openbox.log.
road_window_manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
  if ! kill -0 "$road_openbox_pid" 2>/dev/null; then
    echo "road $road_name: the window manager exited; starting it again" >&2
    road_start_openbox
  fi
  return 1
}

# road_until WHAT COMMAND...: runs COMMAND until it succeeds, for at most ROAD_WAIT seconds.
road_until() {
  local what="$1"
  shift
  local deadline=$((SECONDS + ROAD_WAIT))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || road_fail "waited ${ROAD_WAIT}s for $what"
    sleep 0.2
  done
}

# Runs the program in the background, its output into $road_out/<name>.out and .err.
road_run() {
  local name="$1"
  shift
  "$@" >"$road_out/$name.out" 2>"$road_out/$name.err" &
  road_pids+=($!)
  road_program_pid=$!
}

# Prints the id of the visible window whose title is exactly TITLE, waiting for it. Asked
# again until the deadline rather than with --sync, which gives up on the first X error
# (a window mapped and renamed while it is searched, seen on a loaded machine).
road_window() {
  local id="" deadline=$((SECONDS + ROAD_WAIT))
  until id="$({ xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | head -1)"; [ -n "$id" ]; do
    [ $SECONDS -lt $deadline ] || road_fail "no window \"$1\" appeared within ${ROAD_WAIT}s"
    sleep 0.2
  done
  echo "$id"
}

# The program's visible windows, one id a line.
road_program_windows() { xdotool search --onlyvisible --class "^$road_class\$" 2>/dev/null | sort; }

# Waits for a visible window of the program that is none of the ones given; prints its id.
# For windows without a title of their own (popups, pictures).
road_new_window() {
  local known=" $* " deadline=$((SECONDS + ROAD_WAIT)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(road_program_windows); do
      if [[ "$known" != *" $id "* ]]; then
        echo "$id"
        return
      fi
    done
    sleep 0.2
  done
  road_fail "no new window appeared within ${ROAD_WAIT}s"
}

road_window_gone() { ! road_program_windows | grep -qx "$1"; }

# The program this road started last has exited.
road_program_gone() { ! kill -0 "$road_program_pid" 2>/dev/null; }

# Ends the program this road started last.
road_quit() {
  kill "$road_program_pid"
  wait "$road_program_pid" 2>/dev/null || true
}

# Fails when, after a short wait, the program shows a window that is none of the ones
# given (a box that would take the keys typed next).
road_no_new_window() {
  local known=" $* " id
  sleep 1
  for id in $(road_program_windows); do
    [[ "$known" == *" $id "* ]] || road_fail "a window opened where none should: $(xdotool getwindowname "$id")"
  done
}

# Clicks at X,Y inside the window (from the top left corner of what the program draws).
road_click() {
  xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# Sends keys (xdotool key names) or text to whichever widget has the focus.
road_key() { xdotool key --delay 60 "$@"; }
road_type() { xdotool type --delay 60 -- "$1"; }

# Waits for a line matching the pattern in the output file of a program.
road_printed() {
  road_until "\"$2\" in $1" grep -q -- "$2" "$road_out/$1"
}

# road_window_box ID: prints the window's WxH+X+Y on the screen.
road_window_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}

# Grabs what the screen shows of the window into $road_out/NAME.png (so a shaped window
# is seen on what lies behind it, as the user sees it).
road_grab() {
  timeout 30 import -window root -crop "$(road_window_box "$1")" +repage "$road_out/$2.png" ||
    road_fail "could not grab the window into $2.png"
}

# road_count_colour NAME COLOUR [WxH+X+Y]: counts the pixels of the colour #RRGGBB in a
# picture road_grab made, or in the part of it given.
road_count_colour() {
  timeout 30 convert "$road_out/$1.png" ${3:+-crop "$3" +repage} -depth 8 txt:- | grep -ci -- "$2" || true
}

# road_colour_middle NAME COLOUR: the middle of the pixels of the colour #RRGGBB in a
# picture road_grab made, as "X Y" in the window's coordinates; nothing when there are none.
road_colour_middle() {
  timeout 30 convert "$road_out/$1.png" -depth 8 txt:- | grep -i -- "$2" |
    awk -F'[,: ]+' '{x += $1; y += $2; n++} END {if (n) printf "%d %d\n", x / n, y / n}'
}

# road_double_click ID X Y: double-clicks at X,Y inside the window (on the builder's
# surface, an object's editor opens).
road_double_click() {
  xdotool mousemove --sync --window "$1" "$2" "$3" click --repeat 2 --delay 80 1
}

# road_drag ID X1 Y1 X2 Y2: presses the left button at X1,Y1 inside the window, moves to
# X2,Y2 in six steps a tenth of a second apart, as a hand drags, and lets go there.
road_drag() {
  local id="$1" x1="$2" y1="$3" x2="$4" y2="$5" step
  xdotool mousemove --sync --window "$id" "$x1" "$y1" mousedown 1
  for step in 1 2 3 4 5 6; do
    sleep 0.1
    xdotool mousemove --sync --window "$id" $((x1 + (x2 - x1) * step / 6)) $((y1 + (y2 - y1) * step / 6))
  done
  xdotool mouseup 1
}

# road_shows ID NAME COLOUR MIN WHAT: waits until the window, grabbed into NAME.png, shows
# at least MIN pixels of COLOUR (a window is mapped before it is painted).
road_shows() {
  local id="$1" name="$2" colour="$3" min="$4" what="$5" deadline=$((SECONDS + ROAD_WAIT))
  while :; do
    road_grab "$id" "$name"
    [ "$(road_count_colour "$name" "$colour")" -ge "$min" ] && return
    [ $SECONDS -lt $deadline ] || road_fail "the window does not show $what ($road_out/$name.png)"
    sleep 0.3
  done
}

# Prints the width and the height of a window.
road_window_size() {
  local box
  box="$(road_window_box "$1")"
  box="${box%%+*}"
  echo "${box%x*} ${box#*x}"
}

# road_of_zelplayer ZELPLAYER SOURCE_DIR: the arguments of a road through zelplayer's
# windows, as $zelplayer and $source_dir.
road_of_zelplayer() {
  zelplayer="$1"
  source_dir="$2"
  road_class=zelplayer
}

# The preview's bar: where its first button is clicked, the part of the window it fills,
# and the colours of its caption enabled and disabled.
readonly road_bar_button=(131 400) road_first_button=120x24+76+388
readonly road_enabled_caption='#1C3066' road_disabled_caption='#969CAA'

# road_bar_empty NAME: the preview's bar, grabbed into NAME.png, shows no button.
road_bar_empty() {
  road_grab "$preview" "$1"
  [ "$(road_count_colour "$1" "$road_enabled_caption" "$road_first_button")" -eq 0 ] &&
    [ "$(road_count_colour "$1" "$road_disabled_caption" "$road_first_button")" -eq 0 ]
}

# Whether the pictures NAME1 and NAME2 road_grab made are the same, pixel for pixel.
road_same_picture() {
  [ "$(compare -metric AE "$road_out/$1.png" "$road_out/$2.png" null: 2>&1 || true)" = "0" ]
}

# Starts the X server and plays EXERCISE (a path below the source folder, or an absolute
# one) in zelplayer's preview with seed 3; sets $main and $preview to the two windows.
road_start_preview() {
  local exercise="$1"
  [[ "$exercise" == /* ]] || exercise="$source_dir/$exercise"
  road_start_x
  road_run zelplayer "$zelplayer" --preview --seed 3 --source "$exercise"
  main="$(road_window zelplayer)"
  preview="$(road_window Preview)"
  road_printed zelplayer.out OnCreate
}

# road_start_builder ARGUMENTS...: starts the X server and zelplayer with the arguments
# (the exercise by --source, --standalone, a seed) and waits for the builder to be active;
# sets $main to its window.
road_start_builder() {
  road_start_x
  road_run zelplayer "$zelplayer" "$@"
  main="$(road_window zelplayer)"
  road_printed zelplayer.out OnActivate
}

# road_start_two_builders FIRST SECOND ARGUMENTS...: starts the X server and two builders
# with the arguments, on the exercises FIRST and SECOND (their output in first.out and
# second.out), the first above the second; sets $one and $two to their windows.
road_start_two_builders() {
  local first="$1" second="$2"
  shift 2
  road_start_x
  road_run first "$zelplayer" "$@" --source "$first"
  one="$(road_window zelplayer)"
  road_printed first.out OnActivate
  road_run second "$zelplayer" "$@" --source "$second"
  two="$(road_new_window "$one")"
  road_printed second.out OnActivate
  xdotool windowsize --sync "$one" 1000 480 windowmove --sync "$one" 0 0
  xdotool windowsize --sync "$two" 1000 480 windowmove --sync "$two" 0 500
  sleep 1
}

# road_type_and_save MAIN WORD: clicks into the exercise's text in the builder's window
# MAIN, types WORD at the end of the line and saves onto the file the exercise came from
# (Ctrl+S, then Yes).
road_type_and_save() {
  road_click "$1" 300 181
  road_key End
  road_type " $2"
  road_key ctrl+s
  road_window Confirm >/dev/null
  road_key Return
}
