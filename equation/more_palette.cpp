/*
 * Shows a floating palette of formula buttons, wrapped into rows by group. ShowAll and ShowNames
 * turn the catalogue into a list of names in which an empty string marks a gap between groups, and
 * ShowButtons rebuilds the panel from that list. The column count fixes the window's width and the
 * rows then fix its height. Separately, ActiveControlChanged hides the palette when no control is
 * active and brings it back later.
 */
#include "equation/more_palette.h"

#include <QBoxLayout>
#include <QSet>

#include "equation/palette_catalogue.h"
#include "equation/tool_palette.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kMorePaletteGuard = "More palette";
constexpr int kMargin = 5;
constexpr int kBottomRoom = 35;

}  // namespace

TfrmMorePalette::TfrmMorePalette(QWidget* owner) : ui::ToolWindow(ui::ToolWindow::Caption::Strip, owner) {
  setObjectName(QStringLiteral("TfrmMorePalette"));
  pnlMain = new ui::BevelPanel(body());
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setBackground(TfrmToolPalette::kColor);
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlMain);
  // Comes last because the width is computed from the panel's bevel and the layout's margins,
  // which must exist by then.
  SetColumns(10);
}

int TfrmMorePalette::PaletteBevelExtent() const { return layout()->contentsMargins().left(); }

void TfrmMorePalette::SetColumns(int columns) {
  if (columns == columns_) return;
  columns_ = columns;
  // Buttons already placed do not move; ShowAll or ShowNames has to run again to wrap them to the
  // new width.
  setFixedWidth(2 * (pnlMain->bevelExtent() + PaletteBevelExtent() + kMargin) + columns * kPaletteButtonSize);
}

void TfrmMorePalette::ShowAll() {
  QStringList names;
  for (int i = 0; i < kPaletteButtonCount; ++i) {
    const TPaletteButtonRec& record = PaletteButtons()[i];
    if (i > 0 && record.group != PaletteButtons()[i - 1].group) names.append(QString());
    names.append(QString::fromLatin1(record.name));
  }
  ShowButtons(names);
}

void TfrmMorePalette::ShowNames(const QString& commaText) {
  QSet<QString> wanted;
  for (const QString& name : rtl::SplitCommaText(commaText)) wanted.insert(name.trimmed().toLower());
  QStringList names;
  int lastGroup = -1;
  for (int i = 0; i < kPaletteButtonCount; ++i) {
    const TPaletteButtonRec& record = PaletteButtons()[i];
    // The loop follows the catalogue, so the order and repeats in commaText have no effect. The
    // wanted names are lower-cased but the catalogue name is not, so only a lower-case one can
    // match.
    if (!wanted.contains(QString::fromLatin1(record.name))) continue;
    // Groups below 3 run on without a gap: buttons of groups 1, 2, 3, 3 and 5 get gaps before the
    // first 3 and before the 5.
    if (!names.isEmpty() && record.group >= 3 && record.group != lastGroup) names.append(QString());
    names.append(QString::fromLatin1(record.name));
    lastGroup = record.group;
  }
  ShowButtons(names);
}

void TfrmMorePalette::ShowButtons(const QStringList& entries) {
  QStringList names;
  for (const QString& entry : entries) {
    // Unknown names are dropped here because MakeButton uses the record it finds without testing
    // it.
    if (entry.isEmpty() || TdmPalette::Instance().FindButton(entry)) names.append(entry);
  }
  qDeleteAll(pnlMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));

  const int bevel = pnlMain->bevelExtent();
  const int right = width() - bevel - kMargin;
  const int start = bevel + kMargin;
  int x = start, y = start;
  for (qsizetype i = 0; i < names.size();) {
    if (names[i].isEmpty()) {
      x += kGroupGap;
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < names.size() && !names[end].isEmpty()) ++end;
    const int groupWidth = static_cast<int>(end - i) * kPaletteButtonSize;
    // A group stays in one row if it can. With ten columns, a group of four after a group of seven
    // does not fit.
    if (x + groupWidth <= right) {
      for (; i < end; ++i, x += kPaletteButtonSize) MakeButton(names[i], x, y);
    } else if (x != start) {
      // Only the position changes here; i stays put, so the next pass tries the same group again
      // on the empty row.
      y += kRowStep;
      AddSeparator(y - 3);
      x = start;
    } else {
      // A group wider than a whole row: as many as fit, the rest on the next row. An
      // empty row always takes one, however narrow it is, so the layout ends.
      do {
        MakeButton(names[i], x, y);
        x += kPaletteButtonSize;
        ++i;
      } while (i < end && x + kPaletteButtonSize < right);
    }
  }
  // y is the top of the last row, so kBottomRoom has to cover that row's buttons too.
  setFixedHeight(y + kBottomRoom + captionStrip()->minimumHeight() + 2 * PaletteBevelExtent());
}

void TfrmMorePalette::MakeButton(const QString& name, int x, int y) {
  const TPaletteButtonRec* record = TdmPalette::Instance().FindButton(name);
  ui::FaceButton* button = MakePaletteButton(pnlMain, *record, QPoint(x, y));
  connect(button, &QAbstractButton::clicked, this, ui::guard(kMorePaletteGuard, [this, button] {
            // The handler is looked up at the click, so it may be set after the buttons are made.
            if (OnButtonClick) OnButtonClick(*button);
          }));
}

void TfrmMorePalette::AddSeparator(int top) {
  AddSeparatorLine(*pnlMain, top, width() - 2 * PaletteBevelExtent());
}

void TfrmMorePalette::ActiveControlChanged(QWidget* control) {
  if (control == currentControl_) return;
  currentControl_ = control;
  if (control) {
    if (hiddenByFocus_) {
      ShowPalette();
      hiddenByFocus_ = false;
    }
  } else if (!showing_) {
    // Remembers whether the focus change is what hid the palette: one that was already hidden
    // stays hidden when a control becomes active again.
    hiddenByFocus_ = isVisible();
    hide();
  }
}

void TfrmMorePalette::ShowPalette() {
  // While the flag is set, a report that no control is active does not hide the palette that is
  // just being shown.
  showing_ = true;
  showWithoutActivating();
  showing_ = false;
}

}  // namespace krv
