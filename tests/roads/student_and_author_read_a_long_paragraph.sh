#!/usr/bin/env bash
# A long text stays at hand. The builder opens a step of one paragraph of 5 MB: the text
# shows at once, Ctrl+End goes to its end, the author types there and selects back to
# the line's start. A student plays a step of long words (each 10,211 characters
# without a blank, broken into lines by characters): the wheel takes the text to its
# end, where the field after it is answered.
#   student_and_author_read_a_long_paragraph.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

# An exercise of one step holding the texts $1 (rvxml elements) and then a field S1
# whose answer is 12.
exercise() {
  echo "<krv><objects><field name=\"S1\" format=\"#\" rule=\"anyform\"><solution><expr>12</expr></solution></field>" \
    "</objects><windows><window name=\"Question\"><step name=\"Q1\"><rvxml><document stringtags=\"0\">$1" \
    "<text>Type twelve: </text><control name=\"S1\" br=\"0\"/></document></rvxml></step></window></windows>" \
    "<layout type=\"full\"><frame window=\"Question\"/></layout><controller><display step=\"Q1\"/></controller></krv>"
}

# 78 characters doubled 16 times: 5 MB.
paragraph="The area of a rectangle is its width times its length, so round your answer. "
for _ in $(seq 1 16); do paragraph+="$paragraph"; done
exercise "<text>$paragraph</text>" >"$road_out/paragraph.krvex"
word="$(printf 'x%.0s' $(seq 1 10211))"
words=""
for ((i = 1; i <= 3; i++)); do words+="<text>$word</text><text br=\"0\">$word</text>"; done
exercise "$words" >"$road_out/long_words.krvex"
road_start_x

# The builder: the paragraph shows; Ctrl+End and Up reach its last line, where the typed
# word goes at the end; Shift+Home selects back to the start of that line.
road_run zelplayer "$zelplayer" --source "$road_out/paragraph.krvex" --seed 3
main="$(road_window zelplayer)"
road_printed zelplayer.out OnActivate
road_grab "$main" builder_paragraph_opened
road_key ctrl+End Up End
road_type " Walnut"
sleep 1
road_grab "$main" builder_paragraph_end_typed
road_key shift+Home
sleep 1
road_grab "$main" builder_paragraph_line_selected
road_quit

# The preview: the wheel takes the long words to their end; the field after them is
# clicked, answered and checked.
road_run zelplayer "$zelplayer" --preview --seed 3 --source "$road_out/long_words.krvex"
main="$(road_window zelplayer)"
preview="$(road_window Preview)"
road_printed zelplayer.out OnCreate
road_grab "$preview" long_words_opened
read -r width height <<<"$(road_window_size "$preview")"
xdotool mousemove --sync --window "$preview" $((width / 2)) $((height / 2))
for _ in $(seq 1 400); do xdotool click --delay 2 5; done
sleep 1
road_grab "$preview" long_words_end
# The field sits after the last line of the words, at the bottom of the frame.
road_click "$preview" 180 339
road_type 12
sleep 1
road_grab "$preview" long_words_answered
known="$(road_program_windows)"
road_click "$preview" 133 400
# The answer is right: its popup shows.
road_new_window $known >/dev/null
sleep 1
road_grab "$main" long_words_checked
echo "road $road_name passed"
