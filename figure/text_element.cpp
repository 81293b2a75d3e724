/*
 * Draws a figure's text label upright and at its natural size. Paint expands the text, gets a
 * formula or server picture when the label's kind asks for one, and measures the result; that size
 * becomes the element's scales and is what MultiplyMatrix fits the unit box to. FormulaFor and
 * MathImageFor each remember their last result under a key built from their inputs, failures
 * included, so repeated paints stay cheap.
 */
#include "figure/text_element.h"

#include <cmath>

#include "document/math_client.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/xml_readers.h"
#include "equation/formula_document.h"
#include "figure/viewport.h"
#include "platform/errors.h"

namespace krv::fig {

namespace {

constexpr double kTextDegToRad = 0.017453292519943295769;

// Rotation by `degrees` in the row-vector convention.
TMatrix RotationMatrix(double degrees) {
  const double c = std::cos(degrees * kTextDegToRad);
  const double s = std::sin(degrees * kTextDegToRad);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// measured / span, or 1 when the span is zero: a label the surroundings squash flat
// keeps its own size instead of failing every paint of the figure.
double SpanFactor(double measured, double span) { return span == 0 ? 1 : measured / span; }

// Part of FormulaFor's key: bold Arial at 10 points gives "Arial|10|1000". A font property that
// changes the typeset result has to appear here, or a stale formula stays in use.
QString FontKey(const FontSpec& font) {
  return QStringLiteral("%1|%2|%3%4%5%6")
      .arg(font.face)
      .arg(font.pointSize)
      .arg(int(font.bold))
      .arg(int(font.italic))
      .arg(int(font.underline))
      .arg(int(font.strikeOut));
}

// An off flag writes nothing; ReadAttributes takes a missing flag as false, so it still reads back
// as off.
void SetFlag(xml::Element& e, const QString& name, bool on) {
  if (on) e.setAttribute(name, QStringLiteral("1"));
}

}  // namespace

TTextElement::TTextElement() {
  brush_.reset();  // text is drawn on a clear background
  // These scales hold only until a paint replaces them with the measured size.
  scaleX_.SetText(QStringLiteral("1.0"));
  scaleY_.SetText(QStringLiteral("1.0"));
}

// Defined here because unique_ptr needs the complete TQXEqDocument to delete it, and the header
// only declares that class.
TTextElement::~TTextElement() = default;

void TTextElement::SetFormula(bool on) {
  formula_ = on;
  if (on) mathImage_ = false;
}

void TTextElement::SetMathImage(bool on) {
  mathImage_ = on;
  if (on) formula_ = false;
}

void TTextElement::SetRotation(const QString& text) {
  TAbstractElement::SetRotation(text);
  // The text itself is compared, so "0.0" does not turn the flag on, and a later rotation does not
  // turn it off.
  if (text == u"0") followRotation_ = true;
}

// Once the element's own matrix is in p, the correction moves the pivot to the origin, removes the
// rotation, scales the unit box to the measured size, optionally rotates back, and returns the
// pivot to its place.
void TTextElement::MultiplyMatrix(TMatrix& p) const {
  TAbstractElement::MultiplyMatrix(p);
  double theta = 0;
  double sx = 0;
  double sy = 0;
  DecomposeMatrix(p, theta, sx, sy);
  uprightAngle_ = theta;
  auto* self = const_cast<TTextElement*>(this);  // the pivot's getters evaluate expressions
  const QPointF o = MapPoint(p, self->OriginX(), self->OriginY());

  // Translation to the pivot, then the surroundings' rotation taken out.
  TMatrix r = RotationMatrix(-theta);
  // Chosen so that o maps to (0, 0); the scaling and turning below then leave the pivot fixed.
  r[m31] = -o.x() * r[m11] - o.y() * r[m21];
  r[m32] = -o.x() * r[m12] - o.y() * r[m22];

  TMatrix q;
  MultiplyMatrices(p, r, q);
  // The unit box's origin and its two axis ends: with the rotation gone, their distances in x and
  // y are the box's current width and height.
  const QPointF a = MapPoint(q, 0, 0);
  const QPointF b = MapPoint(q, 0, 1);
  const QPointF c = MapPoint(q, 1, 0);
  // If the label measures 40 units wide but its surroundings stretch it to 80, fx is 0.5. Absolute
  // spans keep a mirrored label's sign out of the factor.
  const double fx = SpanFactor(worldWidth_, std::fabs(c.x() - a.x()));
  const double fy = SpanFactor(worldHeight_, std::fabs(b.y() - a.y()));
  for (int row = 0; row < 3; ++row) {
    // Scaling the first two columns, translation row included, applies the factors after the
    // rotation, so they act along the upright axes.
    r[row * 3] *= fx;
    r[row * 3 + 1] *= fy;
  }
  if (followRotation_) {
    // Turning back has to follow the scaling, or the factors would distort the rotated label.
    // uprightAngle_ keeps theta in this case.
    MultiplyMatrices(r, RotationMatrix(theta), r);
  } else {
    uprightAngle_ = 0;
  }
  r[m31] += o.x();
  r[m32] += o.y();
  MultiplyMatrices(p, r, p);
}

// --- painting

QString TTextElement::ShownText() {
  TKRVProblem* problem = Problem();
  if (!problem) return Text;
  int flags = 0;
  if (formula_) flags |= efEquations;
  if (mathImage_) flags |= efParenthesize;
  return problem->ExpandTextEx(Text, flags);
}

TQXEqDocument* TTextElement::FormulaFor(const QString& text) {
  TKRVProblem* problem = Problem();
  const bool siComma = problem && problem->SICommaFormatting();
  const QChar siChar = problem ? problem->SICommaChar() : QChar(u' ');
  const bool siDecimal = problem && problem->SICommaDecimal();
  // Each setting given to the document below is in the key; a new one must be added too, or
  // changing it would not rebuild the formula.
  const QString key = QStringLiteral("%1\n%2|%3|%4|%5%6|%7")
                          .arg(text, FontKey(Font))
                          .arg(ForeColor)
                          .arg(int(InterpretFunctions))
                          .arg(int(siComma))
                          .arg(siChar)
                          .arg(int(siDecimal));
  if (key == formulaKey_) return formulaFailed_ ? nullptr : formulaDoc_.get();
  formulaKey_ = key;
  formulaDoc_ = std::make_unique<TQXEqDocument>();
  formulaDoc_->SetInterpretFunctions(InterpretFunctions);
  formulaDoc_->SetSIComma(siComma);
  formulaDoc_->SetSICommaChar(siChar);
  formulaDoc_->SetSICommaDecimal(siDecimal);
  formulaDoc_->SetFont(CanvasFont{Font, static_cast<quint32>(ForeColor)});
  try {
    formulaDoc_->SetMarkup(text);
    formulaDoc_->EnsureLayout();
    formulaFailed_ = false;
  } catch (const std::exception&) {
    // The key stays set, so the same bad markup is not parsed again on every paint; changing the
    // text or a setting tries again.
    formulaDoc_.reset();
    formulaFailed_ = true;
  }
  return formulaDoc_.get();
}

const QImage* TTextElement::MathImageFor(const QString& text) {
  TKRVProblem* problem = Problem();
  const QString server = problem && !problem->MathServerPath().isEmpty() ? problem->MathServerPath()
                                                                          : TMathClient::DefaultURL();
  const QString key = QStringLiteral("%1\n%2|%3%4|%5x%6")
                          .arg(text, server)
                          .arg(int(MathImageOptions.Evaluate))
                          .arg(int(MathImageOptions.IsPlot))
                          .arg(MathImageOptions.PlotWidth)
                          .arg(MathImageOptions.PlotHeight);
  // The pointer refers to mathPicture_ and is good only until a call with another key resets it.
  if (key == mathKey_) return mathPicture_ ? &*mathPicture_ : nullptr;
  // Stored before the request, so a server that gives no picture is not asked again until the
  // text, an option or the server changes.
  mathKey_ = key;
  mathPicture_.reset();
  TMathClient client;
  if (problem) {
    if (!problem->MathServerPath().isEmpty()) client.SetURL(problem->MathServerPath());
    client.SetHostingControl(problem->HostControl());
    client.SetSourceID(problem->GetCaption());
  }
  client.SetEvaluate(MathImageOptions.Evaluate);
  client.SetPlot(MathImageOptions.IsPlot);
  client.SetWidth(MathImageOptions.PlotWidth);
  client.SetHeight(MathImageOptions.PlotHeight);
  if (const QImage* image = client.GetImage(text)) mathPicture_ = *image;
  return mathPicture_ ? &*mathPicture_ : nullptr;
}

void TTextElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  // A hidden label leaves p and the last measured size untouched.
  if (!Visible) return;
  QString plain;
  bool expanded = true;
  try {
    plain = ShownText();
  } catch (const KrvError&) {
    plain = QStringLiteral("!ERROR");  // its references expand past a limit or the budget
    expanded = false;
  }
  TQXEqDocument* formula = nullptr;
  const QImage* picture = nullptr;
  // The expanded flag keeps the error text itself from being typeset or sent to the server. When
  // either step fails, plain is replaced and takes the plain-text path below for both measuring
  // and drawing.
  if (expanded && formula_) {
    formula = FormulaFor(plain);
    if (!formula) plain = QStringLiteral("!ERROR");
  } else if (expanded && mathImage_) {
    picture = MathImageFor(plain);
    if (!picture) plain = QStringLiteral("!Error");
  }
  QSize pixels;
  if (formula) {
    pixels = QSize(formula->Width(), formula->Height());
  } else if (picture) {
    pixels = picture->size();
  } else {
    painter.SetFont(Font);
    pixels = painter.TextExtent(plain);
  }
  const QPointF world = viewport.WindowSizeToWorld(pixels.width(), pixels.height());
  worldWidth_ = world.x();
  // WindowSizeToWorld turns a pixel height into a negative world height; the size kept here is
  // positive.
  worldHeight_ = std::fabs(world.y());
  // The size has to be known before the matrix is built, since MultiplyMatrix scales to it;
  // otherwise the label would be fitted to the previous paint's size.
  SetScale(worldWidth_, worldHeight_);

  TAbstractElement::Paint(painter, viewport, p);
  const QPoint a = WindowPoint(viewport, p, 0, 0);
  const int y0 = static_cast<int>(std::floor(a.y() - worldHeight_));
  if (formula) {
    if (!IsSelectionPainting()) painter.SetForeColor(ForeColor);  // rules and bars in the label's colour
    painter.DrawFormula(a.x(), y0, *formula);
  } else if (picture) {
    painter.DrawImage(a.x(), y0, *picture);
  } else {
    painter.SetForeColor(ForeColor);
    painter.TextOut(a.x(), y0, plain);
  }
}

bool TTextElement::HitTest(const TViewPort&, TMatrix& p, double x, double y) { return HitTestUnitBox(p, x, y); }

// --- XML

void TTextElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  Font = FontSpec{};
  Font.face = XmlStrDef(e.attributeNoCase(u"fontname"), QStringLiteral("Arial"));
  Font.pointSize = XmlStrToInt(e.attributeNoCase(u"fontsize"), 10);
  Font.bold = XmlStrToBool(e.attributeNoCase(u"bold"), false);
  Font.italic = XmlStrToBool(e.attributeNoCase(u"italic"), false);
  Font.underline = XmlStrToBool(e.attributeNoCase(u"underline"), false);
  Font.strikeOut = XmlStrToBool(e.attributeNoCase(u"strikeout"), false);
  ForeColor = XmlStrToColor(e.attributeNoCase(u"color"), rtl::clBlack);
  Text = XmlStrDef(e.attributeNoCase(u"value"), QStringLiteral("[empty]"));
  SetFormula(XmlStrToBool(e.attributeNoCase(u"formula"), false));
  // Order matters when the XML sets both: turning mathimage on clears the formula flag, so the
  // picture wins. An off mathimage leaves formula as read.
  SetMathImage(XmlStrToBool(e.attributeNoCase(u"mathimage"), false));
  InterpretFunctions = XmlStrToBool(e.attributeNoCase(u"intfuncs"), false);
  MathImageOptions.IsPlot = XmlStrToBool(e.attributeNoCase(u"isplot"), false);
  MathImageOptions.Evaluate = XmlStrToBool(e.attributeNoCase(u"meval"), false);
  MathImageOptions.PlotWidth = XmlStrToInt(e.attributeNoCase(u"plotwidth"), 0);
  MathImageOptions.PlotHeight = XmlStrToInt(e.attributeNoCase(u"plotheight"), 0);
}

void TTextElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("fontname"), Font.face);
  e.setAttribute(QStringLiteral("fontsize"), QString::number(Font.pointSize));
  e.setAttribute(QStringLiteral("value"), Text);
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(ForeColor));
  SetFlag(e, QStringLiteral("formula"), formula_);
  SetFlag(e, QStringLiteral("intfuncs"), InterpretFunctions);
  SetFlag(e, QStringLiteral("mathimage"), mathImage_);
  SetFlag(e, QStringLiteral("isplot"), MathImageOptions.IsPlot);
  SetFlag(e, QStringLiteral("meval"), MathImageOptions.Evaluate);
  // Zero is what ReadAttributes assumes for a missing size, so only positive sizes are written.
  if (MathImageOptions.PlotWidth > 0)
    e.setAttribute(QStringLiteral("plotwidth"), QString::number(MathImageOptions.PlotWidth));
  if (MathImageOptions.PlotHeight > 0)
    e.setAttribute(QStringLiteral("plotheight"), QString::number(MathImageOptions.PlotHeight));
  SetFlag(e, QStringLiteral("bold"), Font.bold);
  SetFlag(e, QStringLiteral("italic"), Font.italic);
  SetFlag(e, QStringLiteral("underline"), Font.underline);
  SetFlag(e, QStringLiteral("strikeout"), Font.strikeOut);
}

}  // namespace krv::fig
