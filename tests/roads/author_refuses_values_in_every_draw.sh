#!/usr/bin/env bash
# An author types chart values that draw in this draw of the variables but not in every
# one (f3 runs from 1 to 10): a number line's tick spacing "7-~f3" is refused at its
# field, under the preview, with the draws that fail and no box; a graph's point (1, abc)
# marks its cell with the reason and OK says it in a box; a region's seed naming no
# variable is refused at its field. The preview shows an empty choice as a whole row.
#   author_refuses_values_in_every_draw.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

road_start_x
exercise="$road_out/values_over_draws.krvex"
cp "$source_dir/tests/roads/data/values_over_draws.krvex" "$exercise"
road_run zelplayer "$zelplayer" --standalone --seed 3 --source "$exercise"
main="$(road_window zelplayer)"
# The empty choice is said on opening.
warning="$(road_window Warning)"
road_grab "$warning" draws_empty_choice_said
road_key Return
road_until "the warning to close" road_window_gone "$warning"
road_printed zelplayer.out OnActivate
road_grab "$main" draws_builder

# A tick spacing sound in this draw (f3 = 6 gives 1) but not in every one: refused at
# its field with the draws that fail, under the preview, no box; the author goes on.
road_double_click "$main" 510 136
dialog="$(road_window 'Edit Number Line')"
road_click "$dialog" 220 163   # Tick Spacing
road_key ctrl+a
road_type "7-~f3"
road_key Tab
road_no_new_window "$main" "$dialog"
road_grab "$dialog" draws_tick_spacing_refused
road_click "$dialog" 411 472   # Save
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" draws_tick_spacing_refused_at_save
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_click "$dialog" 497 472   # Cancel
road_until "the number line dialog to close" road_window_gone "$dialog"

# The graph's points: (1, abc) marks the cell, OK says it.
road_double_click "$main" 330 240
dialog="$(road_window 'Edit Graph')"
road_grab "$dialog" draws_graph_dialog
road_click "$dialog" 218 24    # Plots
road_click "$dialog" 250 240   # the first point's y
road_type "abc"
road_key Tab
road_no_new_window "$main" "$dialog"
road_grab "$dialog" draws_point_cell_marked
[ "$(road_count_colour draws_point_cell_marked '#FFCDCD')" -gt 200 ] || road_fail "the refused cell is not marked"
road_click "$dialog" 534 566   # Save
refused="$(road_new_window "$main" "$dialog")"
road_grab "$refused" draws_point_refused_at_save
road_key Return
road_until "the message to close" road_window_gone "$refused"
road_click "$dialog" 305 24    # Shaded Regions
road_click "$dialog" 215 259   # the seed's x
road_key ctrl+a
road_type "~nope"
road_key Tab
road_no_new_window "$main" "$dialog"
road_grab "$dialog" draws_region_seed_refused
road_click "$dialog" 620 566   # Cancel
road_until "the graph dialog to close" road_window_gone "$dialog"

# The preview: the empty choice B is a whole row, its button not clipped.
road_click "$main" 898 62      # Preview Exercise
warning="$(road_window Warning)"   # the empty choice is said at each Preview too
road_key Return
road_until "the warning to close" road_window_gone "$warning"
preview="$(road_window Preview)"
sleep 1
road_grab "$preview" draws_preview_empty_choice
road_key Escape
road_until "the preview to close" road_window_gone "$preview"

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
