#!/usr/bin/env bash
# What a page shows is bounded, and the rest of the page stays. A student opens a page
# where a text of 2,097,152 characters is shown by three controls: the first two show it
# (a long black line), the third, past what one display shows, shows "!ERROR", and the
# field after them is there to type into. Then a graph of 100,000 drawn circles opens and
# shows them.
#   student_sees_long_values_and_many_drawn_objects.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
source_dir="$2"
road_class=zelplayer
# The outline of the answer field that has the focus, and the drawn circles' blue.
readonly field_outline="#3366CC" circle_blue="#0000FF"

long_values_exercise() {
  local long
  long="$(head -c 2097152 /dev/zero | tr '\0' x)"
  echo "<krv><objects><var name=\"T\" type=\"text\"><constraint><incl><expr>\"$long\"</expr></incl></constraint></var>" \
    "<field name=\"F\" format=\"#\" rule=\"anyform\"><solution><expr>7</expr></solution></field></objects>" \
    "<windows><window name=\"Q\"><step name=\"S\"><rvxml><document stringtags=\"0\"><text>Before the values.</text>" \
    "<control name=\"T\"/><control name=\"T\"/><control name=\"T\"/><text>After the values: type 7 </text>" \
    "<control name=\"F\" br=\"0\"/></document></rvxml></step></window></windows>" \
    "<layout type=\"full\"><frame window=\"Q\"/></layout><controller><display step=\"S\"/></controller></krv>"
}

quit() {
  kill "$road_program_pid"
  wait "$road_program_pid" 2>/dev/null || true
}

# Plays the exercise written into the road's folder under NAME in the preview; sets $preview.
play() {
  road_run zelplayer "$zelplayer" --preview --seed 3 --source "$road_out/$1"
  road_window zelplayer >/dev/null
  preview="$(road_window Preview)"
  road_printed zelplayer.out OnCreate
}

long_values_exercise >"$road_out/long_values.krvex"
bash "$source_dir/bench/fixtures/drawn_objects.sh" circle 100000 "$road_out/circles.krvex"
road_start_x

play long_values.krvex
road_shows "$preview" long_values "$field_outline" 40 "the field after the long values"
# The two values shown are long black lines across the page.
[ "$(road_count_colour long_values '#000000')" -ge 400 ] || road_fail "the long values are not shown"
# The field takes what the student types, below the values.
road_type 7
sleep 1
road_grab "$preview" long_values_typed
quit

play circles.krvex
road_shows "$preview" circles "$circle_blue" 2000 "the drawn circles"
quit
echo "road $road_name passed"
