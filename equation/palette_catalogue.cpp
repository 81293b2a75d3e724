/*
 * Keeps the fixed table of palette buttons, runs a button's command on an editor and paints the
 * pictures that stand for it. One command record feeds two parallel switches, RunPaletteCommand
 * for the editor and AddPaletteFormula for the face, so a new command kind needs a case in both. A
 * picture request goes from its index or strip to a small formula, which TypesetIntoBox shrinks
 * until it fits and FacePicture centres on a framed background. TdmPalette keeps the finished
 * button and strip pictures in maps, so each is typeset on first demand.
 */
#include "equation/palette_catalogue.h"

#include <QPainter>
#include <functional>
#include <QPainterPath>

#include "equation/formula_document.h"
#include "equation/formula_editor.h"
#include "equation/operator_node.h"
#include "equation/symbol_node.h"
#include "platform/canvas/canvas.h"
#include "platform/rtl/color.h"

namespace krv {

namespace {

using Cmd = TQXEqCommand;
// These short names keep the table rows readable. They also serve as case labels further down, so
// they have to stay compile-time constants.
constexpr auto T = TPaletteCommand::Type;
constexpr auto O = TPaletteCommand::Operator;
constexpr auto S = TPaletteCommand::Symbol;
constexpr auto C = TPaletteCommand::Construct;

// Face indexes not fixed by the product's picture list run from 300, four a button.
const TPaletteButtonRec kButtons[kPaletteButtonCount] = {
    {"plus", 8, 9, 10, 11, 0, {T, u'+'}},
    {"minus", 160, 161, 162, 163, 0, {O, 3}},
    {"asterisk", 100, 101, 101, 103, 0, {T, u'*'}},
    {"divide", 312, 313, 314, 315, 0, {O, 13}},
    {"cross", 316, 317, 318, 319, 0, {O, 14}},
    {"lt", 320, 321, 322, 323, 1, {O, 8}},
    {"le", 324, 325, 326, 327, 1, {O, 10}},
    {"gt", 328, 329, 330, 331, 1, {O, 9}},
    {"ge", 332, 333, 334, 335, 1, {O, 11}},
    {"ne", 336, 337, 338, 339, 1, {O, 12}},
    {"equal", 238, 239, 240, 237, 1, {T, u'='}},
    {"over", 344, 345, 346, 347, 2, {C, 0, Cmd::Fraction}},
    {"mnum", 348, 349, 350, 351, 2, {C, 0, Cmd::MixedFraction}},
    {"super", 352, 353, 354, 355, 2, {C, 0, Cmd::Superscript}},
    {"abs", 356, 357, 358, 359, 2, {C, 0, Cmd::Abs}},
    {"sqrt", 360, 361, 362, 363, 3, {C, 0, Cmd::Sqrt}},
    {"nroot", 364, 365, 366, 367, 3, {C, 0, Cmd::NthRoot}},
    {"sub", 368, 369, 370, 371, 3, {C, 0, Cmd::Subscript}},
    {"union", 372, 373, 374, 375, 3, {S, 30}},
    {"intersect", 376, 377, 378, 379, 3, {S, 29}},
    {"pair", 380, 381, 382, 383, 3, {C, 0, Cmd::Pair}},
    {"pi", 384, 385, 386, 387, 4, {S, 16}},
    {"inf", 388, 389, 390, 391, 4, {S, 39}},
    {"imag", 392, 393, 394, 395, 4, {T, u'i'}},
    {"exp", 396, 397, 398, 399, 4, {T, u'e'}},
    {"pipe", 400, 401, 402, 403, 4, {T, u'|'}},
    {"emptyset", 404, 405, 406, 407, 4, {S, 40}},
    {"angle", 408, 409, 410, 411, 4, {S, 47}},
    {"cdelta", 412, 413, 414, 415, 4, {S, 49}},
    {"partiald", 265, 266, 267, 268, 4, {S, 86}},
    {"element", 420, 421, 422, 423, 5, {S, 34}},
    {"notelement", 424, 425, 426, 427, 5, {S, 33}},
    {"subset", 428, 429, 430, 431, 5, {S, 51}},
    {"notsubset", 432, 433, 434, 435, 5, {S, 52}},
    {"propsubset", 436, 437, 438, 439, 5, {S, 53}},
    {"notpropsubset", 440, 441, 442, 443, 5, {S, 54}},
    {"and", 444, 445, 446, 447, 6, {S, 31}},
    {"or", 448, 449, 450, 451, 6, {S, 32}},
    {"not", 452, 453, 454, 455, 6, {T, u'~'}},
    {"lognot", 456, 457, 458, 459, 6, {S, 50}},
    {"alpha", 460, 461, 462, 463, 7, {S, 1}},
    {"beta", 464, 465, 466, 467, 7, {S, 2}},
    {"gamma", 468, 469, 470, 471, 7, {S, 3}},
    {"epsi", 472, 473, 474, 475, 7, {S, 5}},
    {"eta", 476, 477, 478, 479, 7, {S, 7}},
    {"theta", 480, 481, 482, 483, 7, {S, 8}},
    {"mu", 484, 485, 486, 487, 7, {S, 12}},
    {"sigma", 488, 489, 490, 491, 7, {S, 18}},
    {"lambda", 203, 201, 202, 192, 7, {S, 11}},
    {"chi", 496, 497, 498, 499, 7, {S, 22}},
    {"rho", 500, 501, 502, 503, 8, {S, 17}},
    {"phiv", 504, 505, 506, 507, 8, {S, 59}},
    {"phi", 508, 509, 510, 511, 8, {S, 21}},
    {"psi", 512, 513, 514, 515, 8, {S, 23}},
    {"omega", 516, 517, 518, 519, 8, {S, 24}},
    {"grad", 520, 521, 522, 523, 9, {S, 85}},
    {"integral", 524, 525, 526, 527, 9, {C, 0, Cmd::IntegralSign}},
    {"hat", 528, 529, 530, 531, 9, {C, 0, Cmd::Hat}},
    {"overbar", 532, 533, 534, 535, 9, {C, 0, Cmd::Bar}},
    {"overdbar", 536, 537, 538, 539, 9, {C, 0, Cmd::Ovdbbar}},
    {"sum", 540, 541, 542, 543, 9, {C, 0, Cmd::SumSign}},
    {"supsub", 544, 545, 546, 547, 9, {C, 0, Cmd::SupSub}},
    {"subsub", 548, 549, 550, 551, 9, {C, 0, Cmd::DoubleSubscript}},
};

// The kind is tested first because construct holds just its default value for the other kinds and
// says nothing there.
bool IsScript(const TPaletteCommand& command) {
  return command.kind == C && (command.construct == Cmd::Superscript || command.construct == Cmd::Subscript ||
                               command.construct == Cmd::SupSub || command.construct == Cmd::DoubleSubscript);
}

// The look of a face: background, ink, frame and how far the formula sinks in.
struct FaceLook {
  QColor background;
  QColor ink;
  // Swaps the light and dark edges, so the light seems to fall into the face instead of onto it.
  bool sunken;
  // Pixels added to both x and y of the centred formula; Pressed uses 1, the other faces 0.
  int shift;
};

// Normal leaves the switch and takes the return below it, which also covers a value outside the
// enumeration.
FaceLook LookOf(TdmPalette::FaceKind face) {
  switch (face) {
    case TdmPalette::FaceKind::Hover: return {QColor(204, 204, 204), QColor(56, 56, 56), true, 0};
    case TdmPalette::FaceKind::Pressed: return {QColor(172, 172, 172), QColor(0, 0, 0), true, 1};
    case TdmPalette::FaceKind::Disabled: return {QColor(238, 238, 238), QColor(168, 168, 168), false, 0};
    case TdmPalette::FaceKind::Normal: break;
  }
  return {QColor(246, 246, 246), QColor(0, 0, 0), false, 0};
}

// A raised or sunken button face of `size` with the formula picture centred on it.
QPixmap FacePicture(QSize size, TdmPalette::FaceKind face, const std::function<QImage(QColor ink)>& formula) {
  const FaceLook look = LookOf(face);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(look.background);
  QPainter painter(&image);
  const QRect r = image.rect();
  // A raised face is white at the top and left and grey at the bottom and right; a sunken one is
  // the reverse.
  painter.setPen(look.sunken ? QColor(128, 128, 128) : QColor(255, 255, 255));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  // Drawn after the other pair, so the two corners that both pairs touch, bottom left and top
  // right, end up in this colour.
  painter.setPen(look.sunken ? QColor(255, 255, 255) : QColor(128, 128, 128));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  const QImage ink = formula(look.ink);
  // A 15 pixel wide formula on a 27 pixel face starts at (27 - 15) / 2 = 6, or at 7 when pressed.
  // An empty image draws nothing and leaves the bare face.
  painter.drawImage((size.width() - ink.width()) / 2 + look.shift, (size.height() - ink.height()) / 2 + look.shift,
                    ink);
  painter.end();
  return QPixmap::fromImage(image);
}

// Gives an empty image when the markup is rejected with a standard exception, so the caller still
// gets a framed face without text. Other exception types pass through.
QImage TypesetMarkup(const QString& markup, QSize limit, QColor ink) {
  TQXEqDocument document;
  try {
    document.SetMarkup(markup);
  } catch (const std::exception&) {
    return {};
  }
  return TypesetIntoBox(document, limit, ink);
}

}  // namespace

// The array has static storage and kPaletteButtonCount records. A caller has to stop at that
// count, since no end marker follows the last record.
const TPaletteButtonRec* PaletteButtons() { return kButtons; }

// Each entry has to match a name in kButtons for FindButton to resolve it. The list is built once
// and shared by reference.
const QStringList& DefaultPaletteNames() {
  static const QStringList names{"over", "mnum", "super", "abs", "sqrt", "nroot", "sub", "pair"};
  return names;
}

void RunPaletteCommand(const TPaletteButtonRec& button, TQXEqEditor& editor) {
  const TPaletteCommand& command = button.command;
  switch (command.kind) {
    // The number is used as one UTF-16 code unit, so a Type button can stand for a single unit and
    // no surrogate pair.
    case T: editor.TypeChar(QChar(command.number)); return;
    case O: editor.InsertOperator(command.number); return;
    case S: editor.InsertSymbol(command.number); return;
    case C:
      // A refused superscript ends silently, with the editor untouched. The other constructs,
      // Subscript and SupSub among them, go on to RunCommand without this question.
      if (command.construct == Cmd::Superscript && !editor.CanInsertScript(true)) return;
      editor.RunCommand(command.construct);
      return;
  }
}

// Follows the same cases as RunPaletteCommand but builds the nodes directly, without an editor,
// its caret or its script guard.
void AddPaletteFormula(const TPaletteButtonRec& button, TQXEqDocument& document) {
  const TPaletteCommand& command = button.command;
  switch (command.kind) {
    case T:
      // A character for which the document makes no node adds nothing, and the button then shows
      // an empty face.
      if (auto node = document.NodeForChar(QChar(command.number))) document.Add(std::move(node));
      return;
    case O: document.Add(std::make_unique<TQXEqOp>(command.number)); return;
    case S: document.Add(std::make_unique<TQXEqSymbolW>(command.number)); return;
    case C:
      // The box has to go in before the script, because a row measures a script against the
      // element in front of it.
      if (IsScript(command)) document.Add(std::make_unique<TQXEqRow>(TQXEqRow::kInsertedBoxMargin));
      // The construct is made with no content to wrap, and may consist of several nodes, which are
      // added in order.
      for (auto& node : InsertCommand(command.construct).make({})) document.Add(std::move(node));
      return;
  }
}

// Leaves its marks on the document: the pen and brush of empty boxes and the last font tried stay
// set after the call.
QImage TypesetIntoBox(TQXEqDocument& document, QSize limit, QColor ink, int largestPoints) {
  CanvasFont font = DefaultFormulaFont();
  font.color = static_cast<quint32>(rtl::RGB(ink.red(), ink.green(), ink.blue()));
  document.SetEmptyBoxPen(CanvasPen{font.color});
  // The clear brush leaves empty boxes as outlines, so the face background shows through them.
  document.SetEmptyBoxBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
  // Tries each size downwards and stops at the first that fits. If none does, the loop ends with
  // the 5 point layout in place and the picture is larger than the limit. A largestPoints below 5
  // skips the loop, and the document keeps the font it came with.
  for (int points = largestPoints; points >= 5; --points) {
    font.spec.pointSize = points;
    document.SetFont(font);
    // Width and height belong to the previous size until the layout is brought up to date for the
    // new font.
    document.EnsureLayout();
    if (document.Width() <= limit.width() && document.Height() <= limit.height()) break;
  }
  // The picture takes the formula's own size, not the limit's. At least one pixel each way is
  // needed, since a QImage of zero size is null and cannot be painted on.
  QImage image(QSize(std::max(1, document.Width()), std::max(1, document.Height())),
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it has to be cleared before the formula is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Canvas canvas(painter);
  canvas.setBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
  document.Draw(canvas);
  return image;
}

TdmPalette& TdmPalette::Instance() {
  static TdmPalette instance;
  return instance;
}

// Both lookups store pointers into kButtons, which stay valid because the table lives as long as
// the program.
TdmPalette::TdmPalette() {
  for (const TPaletteButtonRec& button : kButtons) {
    byName_.insert(QString::fromLatin1(button.name).toLower(), &button);
    const std::pair<int, FaceKind> faces[] = {{button.faceA, FaceKind::Normal},
                                              {button.faceB, FaceKind::Hover},
                                              {button.faceC, FaceKind::Pressed},
                                              {button.faceD, FaceKind::Disabled}};
    // The first use of an index wins. The asterisk lists 101 for both hover and pressed, so
    // picture 101 is drawn with the hover look.
    for (const auto& [index, face] : faces) faceUses_.try_emplace(index, FaceUse{&button, face});
  }
}

// Names were stored in lower case, so the argument is lowered too. A missing key yields a null
// pointer, which callers have to check.
const TPaletteButtonRec* TdmPalette::FindButton(const QString& name) const { return byName_.value(name.toLower()); }

QPixmap TdmPalette::ButtonPicture(int index) {
  // Looking the index up first keeps unknown indexes from adding empty entries to buttonPictures_.
  const auto use = faceUses_.find(index);
  if (use == faceUses_.end()) return {};
  // Creates a null picture on first use, and null is the sign that it still has to be drawn. The
  // reference stays good because std::map does not move its elements.
  auto& picture = buttonPictures_[index];
  if (picture.isNull()) {
    const TPaletteButtonRec& button = *use->second.button;
    const QSize size(kPaletteButtonSize, kPaletteButtonSize);
    picture = FacePicture(size, use->second.face, [&](QColor ink) {
      TQXEqDocument document;
      document.SetEditable(true);  // shows constructs with empty boxes, as the editor does
      AddPaletteFormula(button, document);
      // A 27 pixel button leaves 21 by 21 pixels for the formula, 3 on each side, and sizes are
      // tried from 16 points down.
      return TypesetIntoBox(document, size - QSize(6, 6), ink, 16);
    });
  }
  return picture;
}

QSize TdmPalette::StripSize(Strip strip) {
  switch (strip) {
    case Strip::More: return {34, 19};
    case Strip::Undo: return {54, 19};
    case Strip::Help: return {20, 19};
    case Strip::Buttons: break;
  }
  return {kPaletteButtonSize, kPaletteButtonSize};
}

QPixmap TdmPalette::StripPicture(Strip strip, FaceKind face) {
  auto& picture = stripPictures_[{static_cast<int>(strip), static_cast<int>(face)}];
  if (picture.isNull()) {
    // Strips other than Undo and More take the question mark.
    const QString markup = strip == Strip::Undo   ? QStringLiteral("&leftarrow; Undo")
                           : strip == Strip::More ? QStringLiteral("More")
                                                  : QStringLiteral("?");
    const QSize size = StripSize(strip);
    // Undo, 54 by 19, leaves 50 by 15 pixels for its text, which starts at the default of 12
    // points.
    picture = FacePicture(size, face, [&](QColor ink) { return TypesetMarkup(markup, size - QSize(4, 4), ink); });
  }
  return picture;
}

// Painted anew on each call and not kept, unlike the button and strip pictures, since the width is
// the caller's choice.
QPixmap TdmPalette::BorderPicture(int index, int width) {
  constexpr int height = 27;
  constexpr int radius = 8;
  // Indexes 0 and 1 take the first colour, 2 and 3 the alternate one; even indexes are tops and
  // odd ones bottoms.
  const bool alternate = index >= 2;
  const bool top = index % 2 == 0;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Rounded on the outer side only: the other corners run into the button area.
  QPainterPath path;
  // The box is 27 + 8 - 1 = 34 high, taller than the picture. A top runs from 0.5 to 34.5, so its
  // lower edge is cut off; a bottom starts at -8, so its upper edge is. The half pixels centre the
  // one pixel outline on whole pixels.
  const QRectF box(0.5, top ? 0.5 : -radius, width - 1.0, height + radius - 1.0);
  path.addRoundedRect(box, radius, radius);
  const QColor fill = alternate ? QColor(116, 160, 150) : QColor(118, 142, 196);
  painter.fillPath(path, fill);
  painter.setPen(fill.darker(140));
  painter.drawPath(path);
  return QPixmap::fromImage(image);
}

}  // namespace krv
