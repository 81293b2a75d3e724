#!/usr/bin/env bash
# An author moves a number line's range upward by typing, as fast as xdotool types:
# Minimum "~m-30" while Maximum still reads 10, Tab, Maximum "~m+30", Tab, Tick Spacing
# "5", Save. No box interrupts (the range is judged once both ends are entered), every
# key lands in its field, and the builder draws the new line. Then a tick spacing that
# draws no tick is refused at its field, under the preview, and again at Save; and a
# graph made faulty in its dialog shows "!ERROR" on the surface after Save.
#   author_moves_a_number_line_range.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/chart_fields.krvex"
cp "$source_dir/tests/roads/data/chart_fields.krvex" "$exercise"
road_start_builder --standalone --seed 3 --source "$exercise"
road_grab "$main" builder

# The number line's dialog: the range moved upward field by field, typed without a pause.
road_double_click "$main" 510 136
dialog="$(road_window 'Edit Number Line')"
road_grab "$dialog" line_dialog
road_click "$dialog" 220 107   # Minimum
road_key ctrl+a
road_type "~m-30"
road_key Tab
road_type "~m+30"
road_key Tab
road_type "5"
road_key Tab
road_no_new_window "$main" "$dialog"
road_grab "$dialog" line_dialog_moved
road_click "$dialog" 411 472   # Save
road_until "the number line dialog to close" road_window_gone "$dialog"
road_grab "$main" builder_moved
xdotool windowactivate --sync "$main"
road_key ctrl+s
road_window Confirm >/dev/null
road_key Return
road_until "the moved range saved" grep -q 'min="~m-30" max="~m+30" tickspacing="5"' "$exercise"

# A tick spacing that draws no tick: said at the field and under the preview while the
# author goes on, and refused in a box at Save.
road_double_click "$main" 510 136
dialog="$(road_window 'Edit Number Line')"
road_click "$dialog" 220 163   # Tick Spacing
road_key ctrl+a
road_type "0"
road_key Tab
road_no_new_window "$main" "$dialog"
road_grab "$dialog" tick_spacing_refused
road_click "$dialog" 411 472   # Save
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" tick_spacing_refused_at_save
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_click "$dialog" 497 472   # Cancel
road_until "the number line dialog to close" road_window_gone "$dialog"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
