#!/usr/bin/env bash
# A student answers the drawing grapher: opens the Graph Window with the grapher's
# button, draws the line through (0, 1) and (2, 5) with the line tool and the point
# (1, 3) with the point tool, OK, Check Answer: right.
#   student_draws_a_line.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

road_start_preview examples/drawing_grapher.krvex

road_click "$preview" 248 73   # the grapher's button
graph="$(road_window 'Graph Window')"
# The graph's origin and the length of a unit, in the Graph Window.
readonly ox=229 oy=240 unit=26
at() { echo $((ox + $1 * unit)) $((oy - $2 * unit)); }
road_click "$graph" 28 107   # the line tool
road_click "$graph" $(at 0 1)
road_click "$graph" $(at 2 5)
road_click "$graph" 28 82    # the point tool
road_click "$graph" $(at 1 3)
road_shows "$graph" drawn '#3C70E0' 300 "the drawn line"
road_click "$graph" 310 459   # OK
road_until "the Graph Window to close" road_window_gone "$graph"

road_click "$preview" 132 399   # Check Answer
picture="$(road_new_window "$main" "$preview")"
road_shows "$picture" right '#9D5600' 1000 "the correct-answer picture"
echo "road $road_name passed"
