// The XY cursor's model: its XML, the student's state, the check and the texts it
// shows. Its placed controls and the point on the graph are in xy_cursor_placed.cpp.
#include "charts/xy_cursor.h"

#include <cmath>

#include "answers/answer_parts.h"
#include "charts/point_cursor.h"
#include "charts/xy_graph.h"
#include "core/formatted_number.h"
#include "core/numeric_routines.h"
#include "core/ordered_pair.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/value_text.h"
#include "graph/graph_label.h"
#include "graph/xy_graph_control.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Holds a student's answer as the pair ResponseX and ResponseY, tests it against the correct
// points and builds the texts shown for it. Generate fills the pair from the start expressions
// unless an answer has already been given, StoreResponse later copies it from the point on the
// graph, and CheckAnswer stores it first and then looks for a match. The displayed coordinates
// pass through NumberText, so one mask governs the response and the computed correct answer alike.
// Points and marks exist once for the screen and once for print, and Printing() picks the set in
// use.
const QString kCursorCRLF = QStringLiteral("\r\n");

// A start expression: blank is 0, "~" references stay as written.
TKRVExpression StartExpression() {
  TKRVExpression expression;
  expression.EmptyIsZero = true;
  return expression;
}

// Trimming serves only the test: " 2 " is written with its spaces, while a text of spaces alone
// leaves the attribute out.
void SetAttributeIfNotBlank(xml::Element& element, const QString& name, const QString& text) {
  if (!text.trimmed().isEmpty()) element.setAttribute(name, text);
}

}  // namespace

TKRVXYCursor::TKRVXYCursor()
    : TKRVInputObject(ObjectKind::XYCursor, QStringLiteral("xycursor")),
      StartX(StartExpression()),
      StartY(StartExpression()) {}

TKRVXYCursor::~TKRVXYCursor() {
  // The parts on the graph call back into this object: take them away with it.
  FreeOnScreenPoint();
  // A QPointer turns null once its object is destroyed, so this does nothing if the point went
  // before the cursor.
  delete printPointCursor_.data();
  for (TQXGraphLabel* mark : {markLabel_.data(), printMarkLabel_.data()}) {
    if (!mark) continue;
    // The marks themselves stay on the graph. Their handlers have to go because they capture this
    // object and would otherwise run on a destroyed cursor at the next hover.
    mark->OnEnter = nullptr;
    mark->OnLeave = nullptr;
  }
  ReleaseEnlargedWindow();
}

void TKRVXYCursor::ReleaseEnlargedWindow() {
  // Through the control, which lives no longer than its graph object: the exercise may
  // be taking its objects down.
  if (auto* graph = hookedControl_ ? dynamic_cast<TKRVXYGraph*>(hookedControl_->Graph) : nullptr) {
    graph->OnEnlargeCreated = nullptr;
    graph->OnEnlargeOK = nullptr;
  }
  // With the pointer cleared a second call does nothing, which happens when Finish has run before
  // the destructor.
  hookedControl_ = nullptr;
}

TKRVXYGraph* TKRVXYCursor::Graph() const {
  // The graph is looked up by name at each call instead of being kept, so callers must expect
  // null: for no problem, a blank name, an unknown name or an object of another kind.
  if (!Problem() || GraphName.trimmed().isEmpty()) return nullptr;
  return dynamic_cast<TKRVXYGraph*>(Problem()->FindObject(GraphName.trimmed()));
}

bool TKRVXYCursor::InBuilder() const { return Problem() && Problem()->EditMode(); }
bool TKRVXYCursor::Printing() const { return Problem() && Problem()->Printing(); }

TKRVXYPointCursor* TKRVXYCursor::ActivePointCursor() const {
  return Printing() ? printPointCursor_.data() : pointCursor_.data();
}

TQXGraphLabel* TKRVXYCursor::ActiveMarkLabel() const { return Printing() ? printMarkLabel_.data() : markLabel_.data(); }

// ---- XML

void TKRVXYCursor::SetProblem(TKRVProblem* problem) {
  TKRVInputObject::SetProblem(problem);
  StartX.SetProblem(problem);
  StartY.SetProblem(problem);
  Points.SetProblem(problem);
}

void TKRVXYCursor::ReadXML(const xml::Element& element) {
  TKRVInputObject::ReadXML(element);
  GraphName = element.attribute(u"graph");
  Format = element.attribute(u"format");
  StartX.SetProblem(Problem());
  StartY.SetProblem(Problem());
  StartX.SetText(element.attribute(u"startx"));
  StartY.SetText(element.attribute(u"starty"));
  ClearMarks = XmlStrToBool(element.attribute(u"clear"), false);
  // A missing attribute means off, although a new cursor starts with Show on. WriteXML writes the
  // flag only when it is set, so any other default here would turn a hidden field visible after
  // saving and loading.
  Show = XmlStrToBool(element.attribute(u"show"), false);
  CustomCorrectAnswer = XmlStrToBool(element.attribute(u"customcorrectanswer"), false);
  if (CustomCorrectAnswer) {
    CustomAnswerX = element.attribute(u"customanswerx");
    CustomAnswerY = element.attribute(u"customanswery");
  }
  // Emptied before the children are read, so an element without "points" leaves no correct points
  // behind from an earlier read.
  Points.Clear();
  Points.SetProblem(Problem());
  for (const xml::Element& child : element.childElements()) {
    // "points" matches in any letter case. Tags that belong to the answer parts are passed over
    // here, and whatever remains is handed on to be kept.
    if (child.name().compare(u"points", Qt::CaseInsensitive) == 0) Points.LoadFromXML(child);
    else if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
  }
}

void TKRVXYCursor::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  SetAttributeIfNotBlank(element, QStringLiteral("graph"), GraphName);
  SetAttributeIfNotBlank(element, QStringLiteral("format"), Format);
  SetAttributeIfNotBlank(element, QStringLiteral("startx"), StartX.Text());
  SetAttributeIfNotBlank(element, QStringLiteral("starty"), StartY.Text());
  if (ClearMarks) element.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
  if (Show) element.setAttribute(QStringLiteral("show"), QStringLiteral("1"));
  if (CustomCorrectAnswer) {
    element.setAttribute(QStringLiteral("customcorrectanswer"), QStringLiteral("1"));
    element.setAttribute(QStringLiteral("customanswerx"), CustomAnswerX);
    element.setAttribute(QStringLiteral("customanswery"), CustomAnswerY);
  }
  if (!Points.IsEmpty()) Points.SaveToXML(element.appendElement(QStringLiteral("points")));
}

void TKRVXYCursor::Clear() {
  TKRVInputObject::Clear();
  Points.Clear();
}

// ---- the student's state

xml::Element TKRVXYCursor::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  data.setAttribute(QStringLiteral("valuex"), PointValueText(ResponseX));
  data.setAttribute(QStringLiteral("valuey"), PointValueText(ResponseY));
  return data;
}

void TKRVXYCursor::LoadState(const xml::Element& data) {
  const std::optional<double> x = PointValueFromText(data.attribute(u"valuex"));
  // An unreadable x leaves the state untouched. With a good x and an unreadable y, ResponseX has
  // changed but SetResponded is not reached, so a following Generate that finds no response puts
  // the start values over both.
  if (!x) return;
  ResponseX = *x;
  const std::optional<double> y = PointValueFromText(data.attribute(u"valuey"));
  if (!y) return;
  ResponseY = *y;
  SetResponded(true);
}

void TKRVXYCursor::Generate() {
  TKRVInputObject::Generate();
  // A response restored by LoadState must survive, so the start values are used only while nothing
  // has been answered.
  if (Responded()) return;
  double x = 0, y = 0;
  // Each coordinate falls back by itself: a start x of 3 with a failing y gives (3,0).
  ResponseX = TryEvaluateNumber(StartX, x) ? x : 0;
  ResponseY = TryEvaluateNumber(StartY, y) ? y : 0;
}

// ---- the check

std::optional<std::pair<double, double>> TKRVXYCursor::FirstCorrectPoint() {
  if (Points.IsEmpty()) return std::nullopt;
  // Only the first entry is tried. If either of its coordinates fails there is no result, and the
  // callers then use (0,0).
  TKRVPoint& point = Points.GetPoint(0);
  double x = 0, y = 0;
  if (!TryEvaluateNumber(point.X, x) || !TryEvaluateNumber(point.Y, y)) return std::nullopt;
  return std::make_pair(x, y);
}

int TKRVXYCursor::CheckAnswer(TKRVControlInfo& info) {
  TKRVInputObject::CheckAnswer(info);
  // Taken before the comparison, so that the point's position at this moment is what gets judged.
  StoreResponse(info);
  // 0 is the only code treated as right below. 5 stands until a point matches, so an empty list,
  // or one whose expressions all fail, ends as a wrong answer.
  int code = 5;
  for (int i = 0; i < Points.Count() && code != 0; ++i) {
    TKRVPoint& point = Points.GetPoint(i);
    double x = 0, y = 0;
    // A point that cannot be evaluated is skipped and the later ones still get their chance.
    if (!TryEvaluateNumber(point.X, x) || !TryEvaluateNumber(point.Y, y)) continue;
    // Both coordinates must match the same point: with (1,2) and (3,4) as correct points, a
    // response of (1,4) stays wrong.
    if (FloatsEqual(ResponseX, x, 0) && FloatsEqual(ResponseY, y, 0)) code = 0;
  }
  if (code != 0 && pointCursor_) pointCursor_->SetFocused(true);
  SetCorrect(code == 0);
  SetScore(code == 0 ? GetPoints() : 0);
  return code;
}

void TKRVXYCursor::StoreResponse(TKRVControlInfo&) {
  // Without an on-screen point, as after Finish, or while input is not accepted, the last stored
  // response is kept.
  if (!Problem() || !Problem()->AcceptsInput() || !pointCursor_) return;
  ResponseX = pointCursor_->LocationX();
  ResponseY = pointCursor_->LocationY();
}

// ---- texts

QString TKRVXYCursor::NumberText(double value) const {
  const QString mask = Format.isEmpty() ? QStringLiteral("#") : Format;
  // The mask needs a problem to format with; without one the plain number text is returned.
  return Problem() ? Problem()->FormatNumber(mask, value) : rtl::FloatToStr(value);
}

QString TKRVXYCursor::PointText(double x, double y) const {
  return u'(' + NumberText(x) + u',' + NumberText(y) + u')';
}

QString TKRVXYCursor::CorrectAnswerText() {
  if (CustomCorrectAnswer) {
    // The author's texts are expanded but not formatted, so Format has no effect on them and
    // Points is not consulted.
    auto expand = [this](const QString& text) { return Problem() ? Problem()->ExpandText(text) : text; };
    return u'(' + expand(CustomAnswerX) + u',' + expand(CustomAnswerY) + u')';
  }
  const auto [x, y] = FirstCorrectPoint().value_or(std::make_pair(0.0, 0.0));
  return u'(' + CorrectValueText(NumberText(x), x, Problem()) + u',' + CorrectValueText(NumberText(y), y, Problem()) + u')';
}

void TKRVXYCursor::GetResponse(Variant& value) {
  // Each coordinate carries its unrounded number beside the formatted text, so a coarse mask
  // changes what is shown and not the value.
  value = VarOrderedPairCreate(VarFormattedCreate(NumberText(ResponseX), ResponseX),
                               VarFormattedCreate(NumberText(ResponseY), ResponseY));
}

void TKRVXYCursor::GetOutput(Variant& value) {
  // The custom texts play no part here: the output is built from the first correct point, or from
  // (0,0) when there is none.
  const auto point = FirstCorrectPoint().value_or(std::make_pair(0.0, 0.0));
  value = VarOrderedPairCreate(
      VarFormattedCreate(CorrectValueText(NumberText(point.first), point.first, Problem(), Format), point.first),
      VarFormattedCreate(CorrectValueText(NumberText(point.second), point.second, Problem(), Format), point.second));
}

QString TKRVXYCursor::SolutionTexts() const {
  QStringList lines;
  for (int i = 0; i < Points.Count(); ++i) {
    const TKRVPoint& point = Points.GetPoint(i);
    lines << u'(' + point.X.Text() + u',' + point.Y.Text() + u')';
  }
  const QString solutions = GetSolutionTexts();
  // Added only when there is something to add, since joining an empty entry would leave a line
  // break at the end.
  if (!solutions.isEmpty()) lines << solutions;
  return lines.join(kCursorCRLF);
}

QString TKRVXYCursor::GetSolutionValues() {
  QStringList lines;
  for (int i = 0; i < Points.Count(); ++i) {
    TKRVPoint& point = Points.GetPoint(i);
    lines << PointText(point.X.Evaluate().toDouble(), point.Y.Evaluate().toDouble());
  }
  // The base class must be named: an unqualified call would enter this method again without end.
  const QString solutions = TKRVInputObject::GetSolutionValues();
  if (!solutions.isEmpty()) lines << solutions;
  return lines.join(kCursorCRLF);
}

QString TKRVXYCursor::GetHintText() const {
  const TKRVXYPointCursor* point = ActivePointCursor();
  if (!point) return {};
  // Tested before the focus, so a point still being placed gets this prompt whether or not it is
  // focused.
  if (point->Mode() == TKRVXYPointCursor::mdPlacing)
    return QStringLiteral("Use the arrow keys to move the graph cursor, then press enter to plot a point.");
  if (point->Focused()) {
    return Problem() && Problem()->TestMode()
               ? QStringLiteral("Use the arrow keys to move the graph cursor, then click Next Question or Previous Question.")
               : QStringLiteral("Use the arrow keys to move the graph cursor, then click Check Answer.");
  }
  return QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting.");
}

QString TKRVXYCursor::CursorInstruction(TKRVControlInfo&) { return GetHintText(); }

void TKRVXYCursor::FocusPoint() {
  if (TKRVXYPointCursor* point = ActivePointCursor()) point->SetFocused(true);
}

}  // namespace krv
