#!/usr/bin/env bash
# An author opens an exercise whose variable V1 does not read (a limit of a type no
# variable knows, "gte") and whose field S4 and step Q1 hold words no setting knows
# (commanumber "sometimes", newline "twice"), and whose step Q1 holds a detour, which an exercise
# that is not a guided solution does not read: the builder opens the rest, the author types
# into the text and saves with Ctrl+S, and the saved file still holds V1 as it was
# written, where it stood, both words and the detour as written, and the 2,000 elements of a
# tag no reader knows that follow the exercise's last part, each as written.
# Then the author opens a file of 3 GB (no data on the disk): the builder says at once
# that it is too large to read, and stays open. Last the author opens an exercise whose
# figure holds an element that does not read (a rectangle with a name no element may
# bear) and one of a kind no figure draws (a group), and numbers and flags whose texts do
# not read (a line's thickness "thick", the exercise's unroll "maybe", the frame's minlines
# "many") and children of a tag no reader knows in its layout and controller: the builder shows the rest of the figure, and a save keeps each as it was
# written, where it stood. Then a graph with
# a plot of an unknown type and a paragraph style with unknown words, and bar charts with a
# child of an unknown tag and a size that does not read (below).
#   author_keeps_what_did_not_read.sh ZELPLAYER SOURCE_DIR
. "$(dirname "$0")/road_lib.sh"
road_of_zelplayer "$@"

exercise="$road_out/exercise.krvex"
sed -e 's|<limit type="ge">3</limit>|<limit type="gte">3</limit>|' -e 's|commanumber="notallowed"|commanumber="sometimes"|' \
  -e 's|<step name="Q1">|<step name="Q1" newline="twice">|' -e '0,/<\/step>/s||<detour><step name="Q9"/></detour></step>|' \
  "$source_dir/examples/answer_field.krvex" >"$exercise"
grep -q 'type="gte"' "$exercise" || road_fail "the example no longer holds the limit this road changes"
grep -q 'commanumber="sometimes"' "$exercise" || road_fail "the example no longer holds the setting this road changes"
grep -q 'newline="twice"' "$exercise" || road_fail "the example no longer holds the step this road changes"
grep -q '<detour><step name="Q9"/></detour>' "$exercise" || road_fail "the detour this road adds is not in the exercise"
unknown_run="$(printf '<y a="1"/>%.0s' $(seq 2000))"
sed -i "s|</krv>|$unknown_run</krv>|" "$exercise"
[ "$(grep -o '<y a="1"/>' "$exercise" | wc -l)" = 2000 ] || road_fail "the run this road adds is not in the exercise"
unread="$(grep -o '<var name="V1".*</var>' "$exercise")"

road_file_holds() { grep -qF -- "$2" "$1" 2>/dev/null; }

road_start_builder --standalone --source "$exercise"
road_grab "$main" opened

road_type_and_save "$main" Walnut
road_until "the save" road_file_holds "$exercise" "Walnut"
road_file_holds "$exercise" "$unread" || road_fail "the saved file lost the variable that did not read"
[ "$(grep -o '<var name="V1"' "$exercise" | wc -l)" = 1 ] || road_fail "V1 is not saved once"
road_file_holds "$exercise" 'commanumber="sometimes"' || road_fail "the saved file lost the field's comma word"
road_file_holds "$exercise" '<step name="Q1" newline="twice"' || road_fail "the saved file lost the step's newline word"
road_file_holds "$exercise" '<detour><step name="Q9"/></detour>' ||
  road_fail "the saved file lost the detour of an exercise that is not a guided solution"
[ "$(grep -o '<y a="1"/>' "$exercise" | wc -l)" = 2000 ] || road_fail "the saved file lost elements of the unknown run"
road_grab "$main" saved

# A file far larger than any exercise is refused before it is read.
big="$road_out/big.krvex"
truncate -s 3G "$big"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$big"
road_key Return
error="$(road_window Error)"
road_grab "$error" too_large
road_key Return   # OK
road_until "the message to close" road_window_gone "$error"
road_program_gone && road_fail "zelplayer ended after the refused file"
rm -f "$big"

figure="$road_out/figure.krvex"
sed -e 's|<rectangle name="Box"|<rectangle name="1 Box"|' \
    -e 's|\(<arc name="Quarter"[^>]*/>\)|\1<group name="G" shiftx="2"><line name="Inner" length="3"/></group>|' \
    -e 's|thickness="3" arrowsize="11"|thickness="thick" arrowsize="11"|' -e 's|<krv version="1.0">|<krv version="1.0" unroll="maybe">|' \
    -e 's|<frame window="Question"/>|<frame window="Question" minlines="many"/>|' \
    -e 's|</layout>|<note b="2"/></layout>|' -e 's|</controller>|<note a="1"/></controller>|' \
    "$source_dir/examples/figures.krvex" >"$figure"
# Numbers and flags that do not read, in a figure element, the exercise's element and the layout.
# Children no reader knows, in the layout and the controller.
unreadable=('thickness="thick" arrowsize="11"' '<krv version="1.0" unroll="maybe">' '<frame window="Question" minlines="many"/>'
            '<note b="2"/></layout>' '<note a="1"/></controller>')
for text in "${unreadable[@]}"; do
  road_file_holds "$figure" "$text" || road_fail "the figure example no longer holds what this road changes: $text"
done
unread="$(grep -o '<rectangle name="1 Box"[^>]*/>' "$figure")" ||
  road_fail "the figure example no longer holds the rectangle this road changes"
xdotool windowactivate --sync "$main"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$figure"
road_key Return
road_until "the figure exercise to open" road_window_gone "$open"
road_grab "$main" figure_opened
road_type_and_save "$main" Walnut
road_until "the save" road_file_holds "$figure" "Walnut"
road_file_holds "$figure" "$unread" || road_fail "the saved file lost the rectangle that did not read"
road_file_holds "$figure" '<line name="Inner" length="3"/>' || road_fail "the saved file lost the group's line"
for text in "${unreadable[@]}"; do
  road_file_holds "$figure" "$text" || road_fail "the saved file lost a text that does not read: $text"
done
# Each element where it stood: the line, the rectangle, the arc, the group, the ellipse.
previous=-1
for element in '<line name="Arrow"' '<rectangle name="1 Box"' '<arc name="Quarter"' '<group name="G" shiftx="2">' \
               '<ellipse name="Turned"'; do
  at="$(grep -bo -- "$element" "$figure" | head -1 | cut -d: -f1)"
  [ -n "$at" ] && [ "$at" -gt "$previous" ] || road_fail "$element is gone from the saved file or out of its place"
  previous="$at"
done
road_grab "$main" figure_saved

# An exercise whose graph X1 holds a plot of a type no plot knows (the circle, "spiral") and
# whose paragraph style holds an align and a tab align no paragraph knows ("middle",
# "decimal"): the builder shows the graph without the circle; the author types into the
# text and saves, then changes the parabola's right limit in the graph editor, closes it
# with Save and saves again: both saves keep the plot and the words as they were written.
graph="$road_out/graph.krvex"
sed -e 's|type="parametric"|type="spiral"|' \
    -e 's|\(<meta name="title"[^>]*/>\)|\1<styles><para name="Centred" base="Normal" align="middle"><tab position="40" align="decimal"/></para></styles>|' \
    -e 's|<text>The parabola|<text parastyle="Centred">The parabola|' "$source_dir/examples/xygraph.krvex" >"$graph"
unread="$(grep -o '<plot label="C"[^>]*type="spiral"[^>]*/>' "$graph")" ||
  road_fail "the graph example no longer holds the plot this road changes"
styles='<styles><para name="Centred" base="Normal" align="middle"><tab position="40" align="decimal"/></para></styles>'
road_file_holds "$graph" "$styles" || road_fail "the styles this road adds are not in the exercise"
road_keeps_graph() {
  road_file_holds "$graph" "$unread" || road_fail "the saved file lost the plot that did not read ($1)"
  road_file_holds "$graph" "$styles" || road_fail "the saved file lost the paragraph style's words ($1)"
  # The plots where they stood: P, C, L.
  local previous=-1 at plot
  for plot in '<plot label="P"' '<plot label="C"' '<plot label="L"'; do
    at="$(grep -bo -- "$plot" "$graph" | head -1 | cut -d: -f1)"
    [ -n "$at" ] && [ "$at" -gt "$previous" ] || road_fail "$plot is gone from the saved file or out of its place ($1)"
    previous="$at"
  done
}
xdotool windowactivate --sync "$main"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$graph"
road_key Return
road_until "the graph exercise to open" road_window_gone "$open"
road_grab "$main" graph_opened
road_click "$main" 700 108  # the end of the first line, right of the text
road_key End
road_type " Walnut"
road_key ctrl+s
road_window Confirm >/dev/null
road_key Return
road_until "the save" road_file_holds "$graph" "Walnut"
road_keeps_graph "typed and saved"
road_double_click "$main" 290 215   # the graph
dialog="$(road_window 'Edit Graph')"
road_click "$dialog" 219 24   # Plots
road_grab "$dialog" graph_editor_plots
road_click "$dialog" 304 309  # the parabola's right limit
road_key ctrl+a
road_type "2.5"
road_key Tab
road_click "$dialog" 534 566  # Save
road_until "the graph editor to close" road_window_gone "$dialog"
xdotool windowactivate --sync "$main"
road_key ctrl+s
road_window Confirm >/dev/null
road_key Return
road_until "the save after the graph editor" road_file_holds "$graph" 'max="2.5"'
road_keeps_graph "after the graph editor"
road_grab "$main" graph_saved

# A bar chart exercise whose chart B1 holds a child of a tag no chart reader knows (a note
# after its first bar) and whose chart B2 holds a label whose size does not read ("big"):
# the builder shows both charts; the author types into the text and saves, and the saved
# file holds the note after the bar it followed and the size as it was written.
bars="$road_out/bars.krvex"
sed -e 's|\(text="Monday"/>\)|\1<note>kept as written</note>|' \
    -e 's|text="best" halign="Right"/>|text="best" halign="Right" size="big"/>|' "$source_dir/examples/bar_chart.krvex" >"$bars"
note='text="Monday"/><note>kept as written</note><bar '
road_file_holds "$bars" "$note" || road_fail "the bar chart example no longer holds the bar this road changes"
road_file_holds "$bars" 'size="big"' || road_fail "the bar chart example no longer holds the label this road changes"
xdotool windowactivate --sync "$main"
road_click "$main" 70 33   # Open
open="$(road_new_window "$main")"
road_type "$bars"
road_key Return
road_until "the bar chart exercise to open" road_window_gone "$open"
road_grab "$main" bars_opened
road_type_and_save "$main" Walnut
road_until "the save" road_file_holds "$bars" "Walnut"
road_file_holds "$bars" "$note" || road_fail "the saved file lost the bar chart's note or moved it"
road_file_holds "$bars" 'size="big"' || road_fail "the saved file lost the label's size as written"
road_grab "$main" bars_saved

xdotool windowactivate --sync "$main"
road_key alt+F4
road_until "zelplayer to quit" road_program_gone
echo "road $road_name passed"
