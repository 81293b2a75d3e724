// The number-line cursor: its XML, the student's state, the check, the texts it shows,
// its field in the text, the point it sets up on the number line and the answer mark.
#include "charts/number_line_cursor.h"

#include <cmath>
#include <limits>

#include "answers/answer_look.h"
#include "answers/answer_parts.h"
#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "charts/point_cursor.h"
#include "core/formatted_number.h"
#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/value_text.h"
#include "graph/graph_axis.h"
#include "graph/graph_label.h"
#include "platform/rtl/color.h"
#include "platform/rtl/float_format.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Named in both ui::guarded calls below, the key handler's and the mark's hover handler's.
constexpr const char* kNumberLineCursorGuard = "Number-line cursor";
const QString kCRLF = QStringLiteral("\r\n");
// Response holds this value, or its negative, when the point stands past an axis end. NumberText
// and ShowAnswerMark both test for it before treating the value as an ordinary number.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Blank is 0.
TKRVExpression BlankIsZero() {
  // IncrementValue and ToleranceValue test for blank text before evaluating, because a blank there
  // selects a fallback rather than 0. Start has no such test.
  TKRVExpression expression;
  expression.EmptyIsZero = true;
  return expression;
}

void SetIfNotBlank(xml::Element& element, const QString& name, const QString& text) {
  // The test trims but the stored text does not: a value of spaces alone leaves the attribute out,
  // while spaces around a real value are written as they are.
  if (!text.trimmed().isEmpty()) element.setAttribute(name, text);
}

// A value beyond an axis end stands for the infinity on that side.
double BeyondEndsAsInfinity(double x, const TQXGraphAxis& axis) {
  // The ends themselves stay finite: on an axis from -10 to 10, 10 is returned as 10 and 10.5 as
  // plus infinity.
  if (x < axis.Minimum()) return -kInf;
  if (x > axis.Maximum()) return kInf;
  return x;
}

}  // namespace

TKRVNumberLineCursor::TKRVNumberLineCursor()
    : TKRVInputObject(ObjectKind::NumberLineCursor, QStringLiteral("nlcursor")),
      Start(BlankIsZero()),
      Increment(BlankIsZero()),
      Tolerance(BlankIsZero()) {}

TKRVNumberLineCursor::~TKRVNumberLineCursor() {
  // The parts on the number line call back into this object: take them away with it.
  QObject::disconnect(keyConnection_);
  // The points' callbacks capture this object, so both points are deleted here. The QPointers read
  // null if the number line has already destroyed them, and deleting null does nothing.
  FreeOnScreenPoint();
  delete printPointCursor_.data();
  // The marks stay on the number line. Only their hover handlers, which capture this object, are
  // taken off.
  for (TQXGraphLabel* mark : {markLabel_.data(), printMarkLabel_.data()}) {
    if (!mark) continue;
    mark->OnEnter = nullptr;
    mark->OnLeave = nullptr;
  }
}

// Looks the name up afresh on each call, so no pointer to the number line is kept here. An object
// of another type under that name also gives null.
TKRVNumberLine* TKRVNumberLineCursor::Graph() const {
  if (!Problem() || GraphName.trimmed().isEmpty()) return nullptr;
  return dynamic_cast<TKRVNumberLine*>(Problem()->FindObject(GraphName.trimmed()));
}

bool TKRVNumberLineCursor::InBuilder() const { return Problem() && Problem()->EditMode(); }
bool TKRVNumberLineCursor::Printing() const { return Problem() && Problem()->Printing(); }

// Screen and printed copy each have their own point, so printing leaves the student's point where
// it is.
TKRVXYPointCursor* TKRVNumberLineCursor::ActivePointCursor() const {
  return Printing() ? printPointCursor_.data() : pointCursor_.data();
}

TQXGraphLabel* TKRVNumberLineCursor::ActiveMarkLabel() const {
  return Printing() ? printMarkLabel_.data() : markLabel_.data();
}

// ---- settings

double TKRVNumberLineCursor::IncrementValue() {
  // An increment that is given but fails to evaluate yields 1; it does not fall through to the
  // tick spacing. With a blank increment and a tick spacing of 0.5 the step is 0.5.
  double value = 1;
  if (!Increment.Text().trimmed().isEmpty()) {
    if (!TryEvaluateNumber(Increment, value)) value = 1;
    return value;
  }
  TKRVNumberLine* line = Graph();
  if (!line || !TryEvaluateNumber(line->TickSpacing, value)) value = 1;
  return value;
}

// A given tolerance wins and loses its sign; if it fails the result is 0, without a look at the
// format. With a blank tolerance, a mask of at most two decimals gives 10^-2 = 0.01.
double TKRVNumberLineCursor::ToleranceValue() {
  double value = 0;
  if (!Tolerance.Text().trimmed().isEmpty()) return TryEvaluateNumber(Tolerance, value) ? std::fabs(value) : 0;
  if (Format.isEmpty()) return 0;
  const int decimals = ParseNumberMask(Format).MaxDecimals;
  return decimals > 0 ? std::pow(10.0, -decimals) : 0;
}

double TKRVNumberLineCursor::StartValue() {
  double value = 0;
  return TryEvaluateNumber(Start, value) ? value : 0;
}

// ---- XML

void TKRVNumberLineCursor::SetProblem(TKRVProblem* problem) {
  TKRVInputObject::SetProblem(problem);
  for (TKRVExpression* e : {&Start, &Increment, &Tolerance}) e->SetProblem(problem);
  Points.SetProblem(problem);
}

void TKRVNumberLineCursor::ReadXML(const xml::Element& element) {
  TKRVInputObject::ReadXML(element);
  GraphName = element.attribute(u"graph");
  Format = element.attribute(u"format");
  // Repeated from SetProblem so that the expressions have the current problem before their texts
  // are set.
  for (TKRVExpression* e : {&Start, &Increment, &Tolerance}) e->SetProblem(Problem());
  Start.SetText(element.attribute(u"start"));
  Increment.SetText(element.attribute(u"increment"));
  Tolerance.SetText(element.attribute(u"tolerance"));
  ClearMarks = XmlStrToBool(element.attribute(u"clear"), false);
  Show = XmlStrToBool(element.attribute(u"show"), false);
  // Reading into a cursor that already has correct points replaces them instead of adding to them.
  Points.Clear();
  Points.SetProblem(Problem());
  for (const xml::Element& child : element.childElements()) {
    // Names claimed by TKRVAnswerParts are passed over here; other unknown children are handed to
    // UnreadPartsScope.
    if (child.name().compare(u"points", Qt::CaseInsensitive) == 0) Points.LoadFromXML(child);
    else if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
  }
}

void TKRVNumberLineCursor::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  SetIfNotBlank(element, QStringLiteral("graph"), GraphName);
  SetIfNotBlank(element, QStringLiteral("format"), Format);
  SetIfNotBlank(element, QStringLiteral("start"), Start.Text());
  SetIfNotBlank(element, QStringLiteral("increment"), Increment.Text());
  SetIfNotBlank(element, QStringLiteral("tolerance"), Tolerance.Text());
  // The flags are written only when set, which matches the false that ReadXML takes for a missing
  // attribute.
  if (ClearMarks) element.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
  if (Show) element.setAttribute(QStringLiteral("show"), QStringLiteral("1"));
  if (!Points.IsEmpty()) Points.SaveToXML(element.appendElement(QStringLiteral("points")));
}

void TKRVNumberLineCursor::Clear() {
  TKRVInputObject::Clear();
  Points.Clear();
}

// ---- the student's state

xml::Element TKRVNumberLineCursor::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  data.setAttribute(QStringLiteral("value"), PointValueText(Response));
  return data;
}

void TKRVNumberLineCursor::LoadState(const xml::Element& data) {
  // A missing or unreadable value leaves both Response and the responded flag as they were, so a
  // cursor not yet answered still gets its start value in Generate.
  const std::optional<double> value = PointValueFromText(data.attribute(u"value"));
  if (!value) return;
  Response = *value;
  SetResponded(true);
}

void TKRVNumberLineCursor::Generate() {
  TKRVInputObject::Generate();
  // A response restored by LoadState is marked as responded and survives; otherwise the point
  // begins at the start value.
  if (!Responded()) Response = StartValue();
}

// ---- the check

std::optional<double> TKRVNumberLineCursor::FirstCorrectValue() {
  // Only the first point is used wherever one correct value has to be displayed. CheckAnswer
  // accepts a match with any of the points.
  double x = 0;
  if (Points.IsEmpty() || !TryEvaluateNumber(Points.GetPoint(0).X, x)) return std::nullopt;
  return x;
}

int TKRVNumberLineCursor::CheckAnswer(TKRVControlInfo& info) {
  TKRVInputObject::CheckAnswer(info);
  // Takes the value from the point once more before it is compared, in case the point is still on
  // screen.
  StoreResponse(info);
  const double tolerance = ToleranceValue();
  // 5 means wrong and 0 right; the loop ends at the first match. Without correct points the code
  // stays 5 and the score is 0.
  int code = 5;
  for (int i = 0; i < Points.Count() && code != 0; ++i) {
    double x = 0;
    // A correct point whose x fails to evaluate is skipped and the next one tried. A NaN response
    // matches nothing.
    if (!TryEvaluateNumber(Points.GetPoint(i).X, x) || std::isnan(x) || std::isnan(Response)) continue;
    if (FloatsEqual(Response, x, tolerance)) code = 0;
  }
  // After a wrong answer the point takes the focus again, ready to be moved with the arrow keys.
  if (code != 0 && pointCursor_) pointCursor_->SetFocused(true);
  SetCorrect(code == 0);
  SetScore(code == 0 ? GetPoints() : 0);
  return code;
}

void TKRVNumberLineCursor::StoreResponse(TKRVControlInfo&) {
  // Without an on-screen point, as after Finish, or when input is closed, the last Response is
  // kept.
  if (!Problem() || !Problem()->AcceptsInput() || !pointCursor_) return;
  TQXCustomGraph* graph = pointCursor_->GetGraph();
  // Uses the same rule as PointMoved, so a point past an end is compared as an infinity and not as
  // its drawn position.
  Response = graph ? BeyondEndsAsInfinity(pointCursor_->LocationX(), graph->AxisX()) : pointCursor_->LocationX();
}

// ---- texts

QString TKRVNumberLineCursor::NumberText(double value) const {
  // The infinities are written as entities because the fields display this text through
  // ShowMarkup; they never reach the number mask.
  if (std::isinf(value)) return value > 0 ? QStringLiteral("&inf;") : QStringLiteral("-&inf;");
  const QString mask = Format.isEmpty() ? QStringLiteral("#") : Format;
  // Without a problem the mask is not applied.
  return Problem() ? Problem()->FormatNumber(mask, value) : rtl::FloatToStr(value);
}

void TKRVNumberLineCursor::GetResponse(Variant& value) { value = VarFormattedCreate(NumberText(Response), Response); }

void TKRVNumberLineCursor::GetOutput(Variant& value) {
  // Without a usable correct value the output is built from 0.
  const double x = FirstCorrectValue().value_or(0);
  value = VarFormattedCreate(CorrectValueText(NumberText(x), x, Problem(), Format), x);
}

// Gives the coordinates as they were typed, while GetSolutionValues evaluates them: an x of 2+3
// appears here as 2+3 and there as 5.
QString TKRVNumberLineCursor::SolutionTexts() const {
  QStringList lines;
  for (int i = 0; i < Points.Count(); ++i) {
    const TKRVPoint& point = Points.GetPoint(i);
    lines << u'(' + point.X.Text() + u',' + point.Y.Text() + u')';
  }
  const QString solutions = GetSolutionTexts();
  if (!solutions.isEmpty()) lines << solutions;
  return lines.join(kCRLF);
}

QString TKRVNumberLineCursor::GetSolutionValues() {
  QStringList lines;
  for (int i = 0; i < Points.Count(); ++i) {
    TKRVPoint& point = Points.GetPoint(i);
    double x = 0, y = 0;
    TryEvaluateNumber(point.X, x);
    TryEvaluateNumber(point.Y, y);
    lines << u'(' + NumberText(x) + u',' + NumberText(y) + u')';
  }
  const QString solutions = TKRVInputObject::GetSolutionValues();
  if (!solutions.isEmpty()) lines << solutions;
  return lines.join(kCRLF);
}

// Looks at the on-screen point alone, even while printing. Placing is tested before focus, so a
// point still being placed gets the placing prompt whether focused or not.
QString TKRVNumberLineCursor::GetHintText() const {
  const TKRVXYPointCursor* point = pointCursor_.data();
  if (!point) return {};
  if (point->Mode() == TKRVXYPointCursor::mdPlacing)
    return QStringLiteral("Use the arrow keys to move the graph cursor, then press enter to plot a point.");
  if (point->Focused()) {
    return Problem() && Problem()->TestMode()
               ? QStringLiteral("Use the arrow keys to plot your point, then click Next Question or Previous Question.")
               : QStringLiteral("Use the arrow keys to plot your point, then click Check Answer.");
  }
  return QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting.");
}

QString TKRVNumberLineCursor::CursorInstruction(TKRVControlInfo&) { return GetHintText(); }

void TKRVNumberLineCursor::FocusPoint() {
  if (TKRVXYPointCursor* point = ActivePointCursor()) point->SetFocused(true);
}

// ---- the field and the point

QWidget* TKRVNumberLineCursor::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  // The unique_ptr frees the field if its setup throws; release() at the end hands it to the
  // caller. A field with a property only displays a value, while one without is the answer field
  // that RefreshControl connects to a point.
  auto field = std::make_unique<TKRVNumberLineEdit>(this);
  field->SetUp(view, *this, property, Show);
  if (InBuilder()) {
    field->ShowMarkup(NumberText(StartValue()));
  } else if (SamePropertyName(property, "output")) {
    const double x = FirstCorrectValue().value_or(0);
    field->ShowMarkup(CorrectValueText(NumberText(x), x, Problem()));
  } else if (SamePropertyName(property, "response")) {
    // Shows the student's value as it stands, right or wrong.
    field->ShowMarkup(NumberText(Response));
  } else if (property.isEmpty() && Graph() && pointCursor_ && !Printing()) {
    // An on-screen point already exists, so an answer field for this cursor has been set up
    // before. The message does not stop the new field from being returned.
    ui::showError(QStringLiteral("Attempt to create two NumberLine-Cursors at the same time."));
  }
  return field.release();
}

void TKRVNumberLineCursor::RefreshControl(rt::RichView&, QWidget* control, int& verticalOffset) {
  auto* field = dynamic_cast<TKRVNumberLineEdit*>(control);
  if (!field) return;
  const bool builder = InBuilder();
  const bool answerField = !field->IsPropertyDisplay;
  if (builder && answerField) {
    CanvasFont font = field->FormulaFont();
    // In the builder an italic field tells the author that Show is off.
    font.spec.italic = !Show;
    field->SetFormulaFont(font);
  }
  if (!builder) {
    TKRVNumberLine* graph = Graph();
    TQXNumberLine* line = graph ? graph->ActiveControl() : nullptr;
    field->GraphControl = line;
    // The number line makes its control disabled; the cursor opens it to the student.
    if (line) line->setEnabled(true);
    // The printed copy of a finished exercise gets its mark, colour and text here; on screen
    // Finish sets the mark and colour.
    if (answerField && Done() && Printing()) {
      ShowAnswerMark(*field);
      field->SetFieldColor(rtl::toQColor(FinishedColorOf(Problem())));
      const double x = FirstCorrectValue().value_or(0);
      field->ShowMarkup(Correct() ? NumberText(Response) : CorrectValueText(NumberText(x), x, Problem()));
    } else if (answerField && !Done() && line) {
      SetUpPoint(*line, *field);
    }
  }
  // An answer field with Show off and no width is left unsized outside the builder, so it takes no
  // room in the text.
  if ((Show && answerField) || builder || field->width() > 0) {
    field->SetAutoSize(true);
    // Sets the offset from the font's descent: a descent of 4 gives -3.
    verticalOffset = 1 - field->Descent();
  }
}

// Runs on every refresh of an unfinished answer field. The point is made once and then reused,
// while the field's link to it, the focus and the key connection are renewed each time.
void TKRVNumberLineCursor::SetUpPoint(TQXNumberLine& line, TKRVCursorEdit& field) {
  if (ClearMarks) RemoveAnswerMarks(line);
  if (!ActivePointCursor()) {
    auto* point = new TKRVXYPointCursor(&line);
    (Printing() ? printPointCursor_ : pointCursor_) = point;
    point->OnNumberLine = true;
    point->SetMode(TKRVXYPointCursor::mdPlaced);
    // The field is held through a QPointer because it can be destroyed before the point;
    // PointMoved then gets null and skips the display.
    point->OnMoved = [this, shown = QPointer<TKRVCursorEdit>(&field)](TQXGraphBlob& sender, double& x, double&,
                                                                    TQXGraphBlobState) {
      PointMoved(static_cast<TKRVXYPointCursor&>(sender), x, shown);
    };
    auto focusChanged = [this, point](TQXGraphBlob&) {
      // Focus changes of the printed point do not count as a change of the problem.
      if (point == pointCursor_ && Problem()) Problem()->DoChange();
    };
    point->OnFocusGained = focusChanged;
    point->OnFocusLost = focusChanged;
    point->SetVisible(true);
    point->SetSnapIntervalX(IncrementValue());
    point->SetSnapIntervalY(100000);  // vertical steps always snap back to 0
    // Comes after the callback and the snap steps are set, so that this first placement already
    // follows them. Response is the start value or a restored answer.
    point->MoveTo(bsFollow, Response, 0);
  }
  TKRVXYPointCursor* point = ActivePointCursor();
  field.Point = point;
  point->SetFocused(true);
  // Without this each refresh would add another connection, and one key press would be handled
  // several times.
  QObject::disconnect(keyConnection_);
  // The point is the connection's context object, so Qt drops the connection when the point is
  // destroyed.
  keyConnection_ = QObject::connect(&line, &TQXCustomGraph::KeyDown, point,
                                    [this, shown = QPointer<TKRVCursorEdit>(&field)](int& key, Qt::KeyboardModifiers) {
                                      ui::guarded(kNumberLineCursorGuard, [&] {
                                        // The key is passed by reference; setting it to 0 reports
                                        // it as used.
                                        if (GraphKeyDown(key, shown)) key = 0;
                                      });
                                    });
  // The point has a value from the moment it is shown, so the answer no longer counts as empty.
  if (!Printing()) SetEmpty(false);
}

void TKRVNumberLineCursor::PointMoved(TKRVXYPointCursor& point, double& x, TKRVCursorEdit* field) {
  if (TQXCustomGraph* graph = point.GetGraph()) {
    const TQXGraphAxis& axis = graph->AxisX();
    // Past an end the point stands for an infinity. Its snap grid then runs from that
    // end, so that the first arrow key back lands on the end itself.
    if (x < axis.Minimum()) {
      // With an axis starting at -10 and the point at -10.5, the grid starts at -10 with a step of
      // 0.5, so one step to the right lands exactly on -10. The step must be computed before x is
      // replaced by the infinity.
      point.SetSnapOriginX(axis.Minimum());
      point.SetSnapIntervalX(axis.Minimum() - x);
      x = -kInf;
    } else if (x > axis.Maximum()) {
      point.SetSnapOriginX(axis.Maximum());
      point.SetSnapIntervalX(x - axis.Maximum());
      x = kInf;
    } else {
      // Back between the ends, the grid runs from 0 in the normal increment again.
      point.SetSnapOriginX(0);
      point.SetSnapIntervalX(IncrementValue());
    }
  }
  // The field follows every move, but Response changes only while the problem accepts input.
  if (Problem() && Problem()->AcceptsInput()) Response = x;
  if (field) field->ShowMarkup(NumberText(x));
}

bool TKRVNumberLineCursor::GraphKeyDown(int key, QWidget* field) {
  return PointAnswerKeyDown(*this, ActivePointCursor(), key, field);
}

// ---- the check road's steps that touch the controls

void TKRVNumberLineCursor::ShowCorrectAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ShowCorrectAnswer(info);
  if (Problem()) Problem()->SetIncorrectShown(true);
  const std::optional<double> x = FirstCorrectValue();
  // Only the displayed text changes; Response keeps the student's value. If no correct value can
  // be evaluated, the field is left alone.
  if (auto* field = dynamic_cast<TKRVNumberLineEdit*>(info.control.data()); field && x)
    field->ShowMarkup(CorrectValueText(NumberText(*x), *x, Problem()));
}

void TKRVNumberLineCursor::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  if (TKRVXYPointCursor* point = ActivePointCursor()) point->MoveTo(bsFollow, StartValue(), 0);
}

void TKRVNumberLineCursor::Finish(TKRVControlInfo& info) {
  TKRVInputObject::Finish(info);
  auto* field = dynamic_cast<TKRVNumberLineEdit*>(info.control.data());
  // The mark takes the point's place on the line. It is drawn from Response, which stays valid
  // after the point is freed because StoreResponse does nothing without one.
  if (field) ShowAnswerMark(*field);
  FreeOnScreenPoint();
  if (field) field->SetFieldColor(rtl::toQColor(FinishedColorOf(Problem())));
}

void TKRVNumberLineCursor::Reset() {
  TKRVInputObject::Reset();
  ForgetParts();
}

// Lets go of the parts without deleting them, unlike FreeOnScreenPoint. SetUpPoint and
// ShowAnswerMark make a part only when its pointer is null, so the next refresh builds new ones.
void TKRVNumberLineCursor::ForgetParts() {
  QObject::disconnect(keyConnection_);
  pointCursor_ = nullptr;
  printPointCursor_ = nullptr;
  markLabel_ = nullptr;
  printMarkLabel_ = nullptr;
  markHint_.Close();
}

void TKRVNumberLineCursor::FreeOnScreenPoint() {
  // Leaves the printed point in place; only the destructor deletes that one.
  QObject::disconnect(keyConnection_);
  delete pointCursor_.data();
  pointCursor_ = nullptr;
}

QWidget* TKRVNumberLineCursor::GetWinControl(TKRVControlInfo&) {
  TKRVXYPointCursor* point = ActivePointCursor();
  // The control returned is the number line under the point, not the field in the text.
  return point ? point->GetGraph() : nullptr;
}

// ---- the answer mark

void TKRVNumberLineCursor::ShowAnswerMark(TKRVCursorEdit& field) {
  TKRVNumberLine* graph = Graph();
  TQXNumberLine* line = graph ? graph->ActiveControl() : nullptr;
  // Falls back on the line that RefreshControl stored in the field when the object has no active
  // control.
  if (!line) line = dynamic_cast<TQXNumberLine*>(field.GraphControl.data());
  // One mark each for screen and print: a repeated refresh adds no second one.
  if (!line || ActiveMarkLabel()) return;
  // A right answer is marked where the student put it, a wrong one at the first correct value.
  double x = Correct() ? Response : FirstCorrectValue().value_or(0);
  // An infinity stands 10 pixels past its end, where the point stood.
  const TQXGraphAxis& axis = line->Axis();
  // Converts the pixel distance to axis units: if it comes to 0.5 on an axis ending at 10, plus
  // infinity is marked at 10.5.
  const double past = axis.PixelsToLength(TKRVXYPointCursor::kPastEndPixels);
  if (std::isinf(x)) x = x < 0 ? axis.Minimum() - past : axis.Maximum() + past;
  TQXGraphLabel* mark = NewAnswerMark(*line, Correct(), x, 0);
  // The printed mark gets no hover handlers.
  if (Printing()) {
    printMarkLabel_ = mark;
    return;
  }
  markLabel_ = mark;
  mark->OnEnter = [this](TQXCustomGraph& sender, TQXGraphLabel& label, bool&) {
    ui::guarded(kNumberLineCursorGuard, [&] { MarkEntered(sender, label); });
  };
  mark->OnLeave = [this](TQXCustomGraph&, TQXGraphLabel&, bool&) { markHint_.Close(); };
}

void TKRVNumberLineCursor::MarkEntered(TQXCustomGraph& graph, TQXGraphLabel& mark) {
  // The hint shows the student's response over the mark of a wrong answer. A right answer's mark
  // already stands at the response and needs none.
  if (!Done() || Correct() || &mark != markLabel_) return;
  Variant response;
  GetResponse(response);
  markHint_.Show(graph, mark, ValueText(response));
}

}  // namespace krv
