#!/usr/bin/env bash
# A student draws on the drawing grapher with keys and takes back with Escape what was
# begun: on the inline graph a line begun by a click is taken back by Escape (the
# preview stays), and Tab reaches the palette beside it, whose point tool picked by Space
# places a point by keys; in the Graph Window Tab reaches the line tool, Space picks it, the
# arrows move the cursor and Space clicks there twice: a line; a line begun there and
# Escape: the window stays with the line drawn; OK; Escape with nothing begun closes
# the preview as before.
#   student_draws_by_keys.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
zelplayer="$1"
source_dir="$2"
road_class=zelplayer

road_start_preview examples/drawing_grapher.krvex
road_grab "$preview" start

# The inline graph's line tool: a first point by a click, then Escape.
road_click "$preview" 150 250
road_grab "$preview" inline_begun
road_key Escape
sleep 0.5
road_window_gone "$preview" && road_fail "Escape with a line begun closed the preview"
road_grab "$preview" inline_taken_back

# The inline palette's tools follow the graph in the Tab order: Tab Tab frames the
# point tool, Space picks it and hands the keys back to the graph, where the arrows and
# Space place a point at the crosshair.
road_key Tab Tab               # select, point
road_grab "$preview" inline_point_tool_framed
road_key space
road_key Right Right Up space
road_shows "$preview" inline_point_by_keys '#FFCB5A' 8 "the point drawn by keys (selected)"

# Shift+Tab from the graph reaches the grapher's button (the text scrolls back to it) and
# Space opens the Graph Window.
road_key shift+Tab space
graph="$(road_window 'Graph Window')"
road_grab "$graph" window_open
road_key Tab Tab Tab           # select, point, line
road_grab "$graph" window_line_tool_framed
road_key space                 # picks the line tool; the keys go back to the graph
road_key Right Right space Up Up Up space
road_shows "$graph" window_line_by_keys '#FFB928' 300 "the line drawn by keys (selected)"
road_key Tab Tab Tab space     # the line tool again
road_key Left Left Left space  # a first point
road_key Escape
sleep 0.5
road_window_gone "$graph" && road_fail "Escape with a line begun closed the Graph Window"
road_shows "$graph" window_taken_back '#3C70E0' 300 "the line drawn before, still there"
road_click "$graph" 310 459    # OK
road_until "the Graph Window to close" road_window_gone "$graph"
road_shows "$preview" inline_with_line '#3C70E0' 100 "the line on the inline graph"
road_key Escape
road_until "Escape with nothing begun to close the preview" road_window_gone "$preview"
echo "road $road_name passed"
