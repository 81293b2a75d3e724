// Drawings in their text form (`krvtool play --answer SDG1="line (0,1) (2,5); point (1,3)"`):
// the input is read as the drawing of a drawing grapher in a small exercise. When it
// reads, it is drawn on the graph's live control, the control is painted, and the
// grapher takes the drawing back from the control and checks it against its required
// objects and rules. The text written of what was read must read again to the same text.
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "charts/xy_graph.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "fuzz_support.h"
#include "graph/drawn_objects_text.h"
#include "graph/graph_manager.h"
#include "graph/sd_grapher.h"
#include "graph/xy_graph_control.h"
#include "platform/richtext/rich_view.h"

using namespace krv;

namespace {

// A line, a point and a circle to draw, with rules that reach each of them.
const char* const kExercise = R"(<krv><objects>
<xygraph name="X1" size="small"><xaxis min="-6" max="6" tickspacing="1"/><yaxis min="-6" max="6" tickspacing="1"/></xygraph>
<sdgrapher name="SDG1" graph="X1" labels="A,B">
  <reqobject name="l" type="line"/><reqobject name="p" type="point"/><reqobject name="c" type="circle"/>
  <rule><expr>@l.HasSlope(2)</expr></rule>
  <rule><expr>@p.Intersects(@l)</expr></rule>
  <rule><expr>@c.IsTangentTo(@l)</expr></rule>
</sdgrapher>
</objects></krv>)";

std::vector<std::unique_ptr<TKRVXYGraphEditObject>> readDrawing(const QString& text, TKRVSDGrapher& grapher,
                                                                bool& read) {
  read = false;
  std::vector<std::unique_ptr<TKRVXYGraphEditObject>> drawing;
  fuzz::ignoringErrors([&] {
    drawing = ReadDrawnObjectsText(text, &grapher);
    read = true;
  });
  return drawing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TKRVProblem problem;
  problem.LoadFromBytes(kExercise);
  auto& graph = dynamic_cast<TKRVXYGraph&>(*problem.FindObject("X1"));
  auto& grapher = dynamic_cast<TKRVSDGrapher&>(*problem.FindObject("SDG1"));
  bool read = false;
  const auto drawing = readDrawing(fuzz::inputText(data, size), grapher, read);
  if (!read) return 0;

  const QString written = DrawnObjectsText(drawing);
  const QString again = DrawnObjectsText(readDrawing(written, grapher, read));
  if (!read || again != written) {
    std::fprintf(stderr, "The written drawing does not read back.\nFirst:  %s\nSecond: %s\n", qPrintable(written),
                 read ? qPrintable(again) : "(does not read)");
    std::abort();
  }

  rt::RichView view;
  std::unique_ptr<QWidget> control(graph.NewControl(view, {}, {}));
  int offset = 0;
  graph.RefreshControl(view, control.get(), offset);
  auto& graphControl = dynamic_cast<TKRVXYGraphControl&>(*control);
  fuzz::ignoringErrors([&] { grapher.LoadIntoManager(graphControl.GraphManager(), drawing, -1); });
  QImage picture(graphControl.size(), QImage::Format_ARGB32_Premultiplied);
  graphControl.render(&picture);

  TKRVControlInfo info;
  info.object = &grapher;
  fuzz::ignoringErrors([&] { grapher.CheckAnswer(info); });
  return 0;
}
