/*
 * Builds a floating palette of symbol buttons and delivers the clicked symbol to the control being
 * edited. The constructor creates one tool bar for each caption list; a button keeps its markup as
 * its text, while its face shows the typeset picture. A click looks up the active control at that
 * moment and passes it with the markup to InsertSymbolMarkup, which picks the way of inserting by
 * the control's type. The lookup methods find bars by object name and buttons by text, so both are
 * part of how the dialog works.
 */
#include "equation/symbol_dialog.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>

#include "equation/active_control_manager.h"
#include "equation/formula_document.h"
#include "equation/palette_catalogue.h"
#include "equation/rv_items.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kSymbolDialogGuard = "Symbols";
constexpr const char* kSeparator = "";

using Face = ui::FaceButton::Face;

// The markup drawn in black (and grey for a disabled button), as large as fits.
QImage SymbolPicture(const QString& markup, QColor ink) {
  TQXEqDocument document;
  try {
    document.SetMarkup(markup);
  } catch (const std::exception&) {
    // Markup that raises is replaced by a question mark, so a single bad caption does not stop the
    // dialog from being built.
    document.SetMarkup(QStringLiteral("?"));
  }
  // A button of 23 pixels leaves a box of 19 by 19, two pixels clear on each side.
  return TypesetIntoBox(document, QSize(TdlgSymbolFormula::kButtonSize - 4, TdlgSymbolFormula::kButtonSize - 4), ink,
                        12);
}

// A flat button: no frame until the mouse is over it, sunk while pressed.
ui::FaceButton::FacePainter FlatFace(const QString& markup) {
  // Both pictures are typeset once, when the button is made, and captured by the painter; a
  // repaint only draws an image.
  const QImage normal = SymbolPicture(markup, Qt::black);
  const QImage disabled = SymbolPicture(markup, QColor(160, 160, 160));
  return [normal, disabled](QPainter& painter, const QRect& rect, Face face) {
    const bool raised = face == Face::Hover;
    const bool sunken = face == Face::Down || face == Face::Marked;
    if (raised || sunken) {
      const QRect frame = rect.adjusted(0, 0, -1, -1);
      painter.fillRect(rect, sunken ? QColor(204, 228, 247) : QColor(229, 241, 251));
      // A light top and left edge with a dark bottom and right edge looks raised. Swapping the two
      // colours makes the same frame look sunken.
      painter.setPen(sunken ? QColor(128, 128, 128) : QColor(255, 255, 255));
      painter.drawLine(frame.topLeft(), frame.topRight());
      painter.drawLine(frame.topLeft(), frame.bottomLeft());
      painter.setPen(sunken ? QColor(255, 255, 255) : QColor(128, 128, 128));
      painter.drawLine(frame.bottomLeft(), frame.bottomRight());
      painter.drawLine(frame.topRight(), frame.bottomRight());
    }
    const QImage& picture = face == Face::Disabled ? disabled : normal;
    // The picture moves one pixel right and down with the pressed face. A picture 15 wide on a
    // button 23 wide starts at 4, or at 5 while sunken.
    const int shift = sunken ? 1 : 0;
    painter.drawImage(rect.x() + (rect.width() - picture.width()) / 2 + shift,
                      rect.y() + (rect.height() - picture.height()) / 2 + shift, picture);
  };
}

bool InsertIntoRichEdit(rt::RichEdit& edit, const QString& markup) {
  return edit.insertItem(std::make_unique<TKRVRVSymbolItemInfo>(markup, 0));
}

// The current cell of a grid that has the focus itself, so its cell editor is not open
// (an open one is a line edit and has the focus): the markup goes after the cell's text.
bool InsertIntoGridCell(QAbstractItemView& grid, const QString& markup) {
  // The cell is read and written back whole in the edit role, so a cell holding "a" that is given
  // "+" becomes "a+". The model's own answer is returned, and a model that refuses the change
  // therefore counts as not inserted.
  const QModelIndex cell = grid.currentIndex();
  if (!cell.isValid() || !grid.model() || grid.isPersistentEditorOpen(cell)) return false;
  const QString text = grid.model()->data(cell, Qt::EditRole).toString();
  return grid.model()->setData(cell, text + markup, Qt::EditRole);
}

}  // namespace

// The casts give null for a null control, so that case falls through to false like a control of
// another type.
bool InsertSymbolMarkup(QWidget* control, const QString& markup) {
  if (auto* edit = qobject_cast<rt::RichEdit*>(control)) return InsertIntoRichEdit(*edit, markup);
  if (auto* grid = qobject_cast<QAbstractItemView*>(control)) return InsertIntoGridCell(*grid, markup);
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    // QLineEdit::insert changes the text even in a read-only field, so the check has to be made
    // here.
    if (line->isReadOnly()) return false;
    line->insert(markup);
    return true;
  }
  return false;
}

TdlgSymbolFormula::TdlgSymbolFormula(QWidget* owner) : ui::ToolWindow(ui::ToolWindow::Caption::Strip, owner) {
  setObjectName(QStringLiteral("TdlgSymbolFormula"));
  setAttribute(Qt::WA_DeleteOnClose);
  setCaptionText(QStringLiteral("Symbols"));
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(MakeToolBar("ToolBar2", "Lowercase Greek Letters",
                                {"&alpha;", "&beta;", "&gamma;", "&delta;", "&epsi;", "&zeta;", "&eta;", "&theta;",
                                 "&iota;", "&kappa;", "&lambda;", "&mu;", "&nu;", "&xi;", "&pi;", "&rho;",
                                 "&sigma;", "&tau;", "&upsi;", "&phi;", "&chi;", "&psi;", "&omega;", "&phiv;",
                                 "&piv;", "&sigmav;", "&thetav;"}));
  layout->addWidget(MakeToolBar("ToolBar1", "Capital Greek Letters",
                                {"&cdelta;", "&cgamma;", "&clambda;", "&comega;", "&cphi;", "&cpi;", "&cpsi;",
                                 "&csigma;", "&ctheta;", "&cupsi;", "&cxi;", kSeparator, "&yen;", "&pound;",
                                 "&euro;", "&mdash;"}));
  layout->addWidget(MakeToolBar("ToolBar3", "Operators",
                                {"+", "-", "*", "&times;", "&div;", "&star;", "&lt;", "&le;", "&ge;", "&gt;",
                                 "&approx;", "&cong;", "=", "&equiv;", "&ne;", "&compfn;", "&plusminus;", "&sqrt;",
                                 "&precedes;", "&follows;"}));
  layout->addWidget(MakeToolBar("ToolBar4", "Operators",
                                {"&inf;", "i", "e", kSeparator, "&angle;", "&cdelta;", "&langle;", "&rangle;",
                                 "&deg;", "&cent;", "&uparrow;", "&downarrow;", "&leftarrow;", "&rightarrow;",
                                 "&leftrightarrow;", "&otimes;", "&oplus;", kSeparator, "@sup{2}", "@sup{3}"}));
  layout->addWidget(
      MakeToolBar("ToolBar5", "Operators", {"&grad;", "&contourintegral;", "&integral;", "&partiald;"}));
  layout->addWidget(MakeToolBar("ToolBar6", "Operators",
                                {"&in;", "&notin;", "&subset;", "&notsubset;", "&propsubset;", "&notpropsubset;",
                                 "&supset;", "&supseteq;", "&cup;", "&cap;", "&empty;", "&exists;", "&forall;",
                                 kSeparator, "&lognot;", "&or;", "&and;"}));
  // The local variable layout hides the member function of that name, hence the qualified call.
  // With both the body's and the window's layout fixed, the window keeps to the size its tool bars
  // need and the user cannot resize it.
  ToolWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TdlgSymbolFormula::MakeToolBar(const char* name, const char* title,
                                        std::initializer_list<const char*> captions) {
  // The bar must be a direct child of the body and have a name starting with "ToolBar", because
  // ToolBars finds it by these two facts.
  auto* bar = new QWidget(body());
  bar->setObjectName(QString::fromLatin1(name));
  bar->setToolTip(QString::fromLatin1(title));
  bar->setAccessibleName(QString::fromLatin1(title));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const char* caption : captions) {
    // A caption without characters makes a narrow sunken line instead of a button.
    if (*caption == '\0') {
      auto* separator = new QFrame(bar);
      separator->setFrameShape(QFrame::VLine);
      separator->setFrameShadow(QFrame::Sunken);
      separator->setFixedSize(8, kButtonSize);
      row->addWidget(separator);
      continue;
    }
    const QString markup = QString::fromLatin1(caption);
    auto* button = new ui::FaceButton(bar);
    // The text is what a click inserts and what SymbolButton compares, so it must stay the exact
    // markup. It is hidden because the face painter draws the symbol.
    button->setText(markup);
    button->setCaptionShown(false);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFacePainter(FlatFace(markup));
    connect(button, &QAbstractButton::clicked, this,
            ui::guard(kSymbolDialogGuard, [this, button] { SymbolButtonClick(*button); }));
    row->addWidget(button);
  }
  // The stretch takes up the spare width, so the buttons of a shorter bar stay together at the
  // left.
  row->addStretch(1);
  return bar;
}

void TdlgSymbolFormula::SymbolButtonClick(QAbstractButton& button) {
  // The target is looked up at each click, so one open dialog serves whichever control is active.
  // The answer is dropped: a control that takes no markup leaves the click without effect.
  InsertSymbolMarkup(TActiveControlManager::ActiveControl(), button.text());
}

QList<QWidget*> TdlgSymbolFormula::ToolBars() const {
  QList<QWidget*> bars;
  // Only direct children are searched, which leaves out the buttons and separators inside the
  // bars. They come in the order the constructor created them.
  for (QWidget* child : body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->objectName().startsWith(QStringLiteral("ToolBar"))) bars.append(child);
  }
  return bars;
}

QList<ui::FaceButton*> TdlgSymbolFormula::ButtonsOf(QWidget* toolBar) {
  // Separators are plain frames, so the type filter skips them.
  return toolBar->findChildren<ui::FaceButton*>(Qt::FindDirectChildrenOnly);
}

// Captions may repeat: capital delta stands on both ToolBar1 and ToolBar4, and the search answers
// the button on ToolBar1, which was created first.
ui::FaceButton* TdlgSymbolFormula::SymbolButton(const QString& caption) const {
  for (QWidget* bar : ToolBars()) {
    for (ui::FaceButton* button : ButtonsOf(bar)) {
      if (button->text() == caption) return button;
    }
  }
  return nullptr;
}

}  // namespace krv
