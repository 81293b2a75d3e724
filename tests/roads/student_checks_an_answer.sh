#!/usr/bin/env bash
# A student plays the sample exercise in the preview: a wrong answer gets the "not
# correct" popup, the right one the picture of a correct answer.
#   student_checks_an_answer.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

# With this seed the preview's rectangle is 8 cm wide: its area is 8 * 10 = 80.
road_start_preview examples/sample.krvex

readonly answer_field=(93 87) check_answer=(132 400)
road_click "$preview" "${answer_field[@]}"
road_type 25
road_click "$preview" "${check_answer[@]}"
popup="$(road_new_window "$main" "$preview")"
# "Sorry, that's not correct." is written in dark red.
road_shows "$popup" wrong '#B21B1B' 300 "that the answer is wrong"
read -r width height < <(road_window_size "$popup")
road_click "$popup" $((width / 2)) $((height - 20))   # Done
road_until "the popup to close" road_window_gone "$popup"

road_click "$preview" "${answer_field[@]}"
road_key End BackSpace BackSpace
road_type 80
road_click "$preview" "${check_answer[@]}"
picture="$(road_new_window "$main" "$preview")"
# The badge of a correct answer this seed draws, outlined in dark green.
road_shows "$picture" right '#00642B' 1000 "the correct-answer picture"
echo "road $road_name passed"
