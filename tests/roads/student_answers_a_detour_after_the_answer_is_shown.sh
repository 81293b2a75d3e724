#!/usr/bin/env bash
# A student answers a one-step question wrong twice; the final feedback shows the correct
# answer and its Need Help opens the detour, whose three steps ask questions of their own:
# a point on a number line, a point on a graph and a choice. The revealed field stays
# locked, but each of the detour's questions waits for the student's keys and clicks, is
# judged on its own (a wrong point gets "Please try again", not the final feedback) and
# leads on to the next; the exercise ends after the third.
#   student_answers_a_detour_after_the_answer_is_shown.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

# popup_closed_by_return WHAT: waits for a popup, grabs it into WHAT.png and closes it with Return.
popup_closed_by_return() {
  local popup
  popup="$(road_new_window "$main" "$preview")"
  sleep 0.5
  road_grab "$popup" "$1"
  road_key Return
  road_until "the popup $1 to close" road_window_gone "$popup"
}

road_start_preview tests/roads/data/detour_three_questions.krvgs
readonly field=(460 55) need_help=(390 250)
road_grab "$preview" start
road_click "$preview" "${field[@]}"
# A minus typed as the question's texts show it (U+2212) is the minus, then taken back.
road_type "−3"
sleep 0.5
road_grab "$preview" minus_typed
# A letter no formula holds is refused with a word at the caret.
road_type "é"
sleep 0.5
road_grab "$preview" refused
road_key BackSpace BackSpace
road_type 30
sleep 0.5
road_click "$preview" "${road_bar_button[@]}"
try_again="$(road_new_window "$main" "$preview")"
road_click "$preview" "${road_bar_button[@]}"
road_until "the first popup to give way to the final feedback" road_window_gone "$try_again"
final="$(road_new_window "$main" "$preview")"
road_grab "$final" final
road_click "$preview" "${need_help[@]}"
road_until "the final feedback to close" road_window_gone "$final"
sleep 1
road_grab "$preview" detour

# The number line waits at its start, 0: checked there it is wrong, and only its own
# feedback says so. Moved to 1 by the arrow key it is right.
road_click "$preview" "${road_bar_button[@]}"
popup_closed_by_return point_wrong
readonly line_point=(347 104) line_one=24x12+416+98 line_cursor='#9AB0D8'
road_click "$preview" "${line_point[@]}"
road_key Right
sleep 0.5
road_grab "$preview" point_moved
road_click "$preview" "${road_bar_button[@]}"
popup_closed_by_return point_right
sleep 1
road_grab "$preview" graph
[ "$(road_count_colour graph "$line_cursor" "$line_one")" -ge 20 ] ||
  road_fail "the number line's point is not at 1 ($road_out/graph.png)"

# The graph's point, moved by the arrow keys to (2, 3).
readonly graph_point=(139 220)
road_click "$preview" "${graph_point[@]}"
road_key Right Right Up Up Up
sleep 0.5
road_grab "$preview" graph_moved
road_click "$preview" "${road_bar_button[@]}"
popup_closed_by_return graph_right
sleep 1
road_grab "$preview" choice

# The choice, then the end of the detour and of the exercise: no button is left.
readonly multiplying=(354 326)
road_click "$preview" "${multiplying[@]}"
sleep 0.5
road_click "$preview" "${road_bar_button[@]}"
popup_closed_by_return choice_right
road_until "the exercise to end after the detour's third question ($road_out/complete.png)" road_bar_empty complete
echo "road $road_name passed"
