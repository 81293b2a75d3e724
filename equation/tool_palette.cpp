/*
 * Shows a palette of formula buttons two to a row, between a top strip with Undo and a bottom
 * strip with More and Help, and runs the clicked button's command on a target editor. SetTarget
 * attaches the editor, follows its undo state and lets go of it when it is destroyed. BuildButtons
 * replaces the buttons and fits the palette's height to them. Clicks here and in the More palette,
 * which ShowMore creates on demand, end in ButtonClick, which acts on the target while that is the
 * active control. Some free functions also serve the dialog that edits the palette.
 */
#include "equation/tool_palette.h"

#include <QLabel>
#include <QSet>

#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/more_palette.h"
#include "equation/palette_catalogue.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kToolPaletteGuard = "Tool palette";
constexpr int kButtonLeft = 5;
constexpr int kStripButtonTop = 4;

using Face = ui::FaceButton::Face;
using FaceKind = TdmPalette::FaceKind;

ui::FaceButton* MakeStripButton(QWidget* parent, TdmPalette::Strip strip, QPoint at, const QString& name) {
  TdmPalette& pictures = TdmPalette::Instance();
  auto* button = new ui::FaceButton(parent);
  button->setObjectName(name);
  button->setCaptionShown(false);
  button->setFace(Face::Normal, pictures.StripPicture(strip, FaceKind::Normal));
  button->setFace(Face::Hover, pictures.StripPicture(strip, FaceKind::Hover));
  button->setFace(Face::Down, pictures.StripPicture(strip, FaceKind::Pressed));
  button->setFace(Face::Disabled, pictures.StripPicture(strip, FaceKind::Disabled));
  button->setGeometry(QRect(at, TdmPalette::StripSize(strip)));
  return button;
}

}  // namespace

// The caption is hidden but still set, because FindPaletteButton and ButtonClick identify a button
// by its text. For a toggle, faceB becomes the Marked face instead of the Hover one.
ui::FaceButton* MakePaletteButton(QWidget* parent, const TPaletteButtonRec& record, QPoint at, bool toggle) {
  TdmPalette& pictures = TdmPalette::Instance();
  auto* button = new ui::FaceButton(parent);
  const QString name = QString::fromLatin1(record.name);
  button->setObjectName(name);
  button->setText(name);
  button->setCaptionShown(false);
  button->setCheckable(toggle);
  button->setFace(Face::Normal, pictures.ButtonPicture(record.faceA));
  button->setFace(toggle ? Face::Marked : Face::Hover, pictures.ButtonPicture(record.faceB));
  button->setFace(Face::Down, pictures.ButtonPicture(record.faceC));
  button->setFace(Face::Disabled, pictures.ButtonPicture(record.faceD));
  button->setGeometry(at.x(), at.y(), kPaletteButtonSize, kPaletteButtonSize);
  // Qt keeps a child added to a parent already on screen hidden until it is shown, and
  // BuildButtons may run at such a time.
  button->show();
  return button;
}

ui::FaceButton* FindPaletteButton(const QList<ui::FaceButton*>& buttons, const QString& name) {
  for (ui::FaceButton* button : buttons) {
    if (button->text().compare(name, Qt::CaseInsensitive) == 0) return button;
  }
  return nullptr;
}

void AddSeparatorLine(ui::BevelPanel& panel, int top, int panelWidth) {
  const int bevel = panel.bevelExtent();
  auto* line = new QWidget(&panel);
  line->setObjectName(QStringLiteral("separator"));
  line->setAutoFillBackground(true);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, panel.bevel().shadow);
  line->setPalette(colours);
  line->setGeometry(bevel, top, panelWidth - 2 * bevel, 1);
  line->show();
}

TfrmToolPalette::TfrmToolPalette(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);

  pnlUndo = new QWidget(this);
  pnlUndo->setObjectName(QStringLiteral("pnlUndo"));
  imgTop = new QLabel(pnlUndo);
  imgTop->setObjectName(QStringLiteral("imgTop"));
  btnUndo = MakeStripButton(pnlUndo, TdmPalette::Strip::Undo, QPoint(kButtonLeft, kStripButtonTop),
                            QStringLiteral("btnUndo"));
  btnUndo->setToolTip(QStringLiteral("Undo"));

  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));

  pnlMore = new QWidget(this);
  pnlMore->setObjectName(QStringLiteral("pnlMore"));
  imgBottom = new QLabel(pnlMore);
  imgBottom->setObjectName(QStringLiteral("imgBottom"));
  btnMore = MakeStripButton(pnlMore, TdmPalette::Strip::More, QPoint(kButtonLeft, kStripButtonTop),
                            QStringLiteral("btnMore"));
  btnMore->setToolTip(QStringLiteral("More"));
  btnHelp = MakeStripButton(pnlMore, TdmPalette::Strip::Help,
                            QPoint(kButtonLeft + TdmPalette::StripSize(TdmPalette::Strip::More).width(), kStripButtonTop),
                            QStringLiteral("btnHelp"));
  btnHelp->setToolTip(QStringLiteral("Help"));

  for (ui::FaceButton* strip : {btnUndo, btnMore, btnHelp}) {
    connect(strip, &QAbstractButton::clicked, this,
            ui::guard(kToolPaletteGuard, [this, strip] { StripButtonClick(*strip); }));
  }

  pnlUndo->setGeometry(0, 0, kWidth, kStripHeight);
  imgTop->setGeometry(pnlUndo->rect());
  SetAlternateLook(false);
  BuildButtons({});
}

// The More palette goes while this palette is still whole (its destroyed notice writes here).
TfrmToolPalette::~TfrmToolPalette() {
  DropTargetConnections();
  delete morePalette_;
}

void TfrmToolPalette::ShowDefaultButtons() { BuildButtons(DefaultPaletteNames()); }

void TfrmToolPalette::BuildButtons(const QStringList& names) {
  // The old buttons go at once, so Buttons() finds just the new ones afterwards. A click on one of
  // these buttons must not lead here, since that would delete the sender during its own signal.
  for (ui::FaceButton* button : Buttons()) delete button;
  QSet<QString> wanted;
  for (const QString& name : names) wanted.insert(name.toLower());

  int x = kButtonLeft, y = 0, count = 0;
  for (int group = 0; group < kPaletteGroupCount; ++group) {
    for (int i = 0; i < kPaletteButtonCount; ++i) {
      const TPaletteButtonRec& record = PaletteButtons()[i];
      if (record.group != group || !wanted.remove(QString::fromLatin1(record.name))) continue;
      ui::FaceButton* button = MakePaletteButton(pnlMain, record, QPoint(x, y));
      connect(button, &QAbstractButton::clicked, this,
              ui::guard(kToolPaletteGuard, [this, button] { ButtonClick(*button); }));
      // Rows fill from the left: button 0 stands at x = 5, button 1 beside it, button 2 back at x
      // = 5 one row down. Groups set the order but do not start a new row.
      if (count % 2 == 1) {
        y += kPaletteButtonSize;
        x = kButtonLeft;
      } else {
        x += kPaletteButtonSize;
      }
      ++count;
    }
  }

  // Rounds up, so 5 buttons take 3 rows; with none the two strips meet.
  const int rows = (count + 1) / 2;
  pnlMain->setGeometry(0, kStripHeight, kWidth, rows * kPaletteButtonSize);
  pnlMore->setGeometry(0, kStripHeight + pnlMain->height(), kWidth, kStripHeight);
  imgBottom->setGeometry(pnlMore->rect());
  resize(kWidth, pnlMore->geometry().bottom() + 1);
  UpdateButtons();
}

void TfrmToolPalette::DropTargetConnections() {
  disconnect(undoConnection_);
  disconnect(destroyedConnection_);
}

void TfrmToolPalette::SetTarget(TQXEqEditor* editor) {
  if (editor == target_) return;
  DropTargetConnections();
  // Set before UpdateButtons, which reads it. When the destroyed notice leads here with null, the
  // old editor is already being torn down, so nothing below may use the old pointer.
  target_ = editor;
  UpdateButtons();
  if (editor) {
    // The free notification: a destroyed editor is forgotten before anything reads it.
    destroyedConnection_ = connect(editor, &QObject::destroyed, this,
                                   ui::guard(kToolPaletteGuard, [this] { SetTarget(nullptr); }));
    undoConnection_ = connect(editor, &TQXEqEditor::OnUndoChanged, this, ui::guard(kToolPaletteGuard, [this] {
                                if (target_) UndoChanged(*target_);
                              }));
    UndoChanged(*editor);
  } else {
    btnUndo->setEnabled(false);
  }
  // A More palette that is itself the active control is not told; ShowMore passes it the target
  // when next called.
  if (morePalette_ && TActiveControlManager::ActiveControl() != morePalette_) {
    morePalette_->ActiveControlChanged(editor);
  }
}

void TfrmToolPalette::UpdateButtons() {
  const bool enabled = target_ || forceEnabled_;
  // Undo needs an editor with something to undo, even when the palette is forced on; the other
  // buttons here follow enabled alone. Help is left out and changes through SetPanelEnabled.
  btnUndo->setEnabled(enabled && target_ && target_->CanUndo());
  btnMore->setEnabled(enabled);
  for (QWidget* child : pnlMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
}

void TfrmToolPalette::UndoChanged(TQXEqEditor& editor) { btnUndo->setEnabled(editor.CanUndo()); }

// The names count when ShowMore creates the More palette; one that already exists keeps its
// buttons. An empty list means the full set.
void TfrmToolPalette::SetButtonNames(const QStringList& names) {
  if (names.isEmpty()) {
    moreNames_.reset();
  } else {
    moreNames_ = names;
  }
}

void TfrmToolPalette::SetForceEnabled(bool value) {
  forceEnabled_ = value;
  UpdateButtons();
}

void TfrmToolPalette::SetPanelEnabled(bool value) { btnHelp->setEnabled(value); }

void TfrmToolPalette::SetAlternateLook(bool value) {
  alternateLook_ = value;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, value ? kAlternateColor : kColor);
  setPalette(colours);
  ShowBorders();
}

void TfrmToolPalette::ShowBorders() {
  // Border pictures come in pairs, top then bottom: 0 and 1 for the normal look, 2 and 3 for the
  // alternate one.
  const int first = alternateLook_ ? 2 : 0;
  imgTop->setPixmap(TdmPalette::Instance().BorderPicture(first, kWidth));
  imgBottom->setPixmap(TdmPalette::Instance().BorderPicture(first + 1, kWidth));
}

void TfrmToolPalette::ButtonClick(QAbstractButton& button) {
  if (!target_ && !forceEnabled_) return;
  // Without a target this is reached only when forced on, and the callback may then supply an
  // editor. If it leaves supplied null, the next check ends the click.
  if (!target_ && targetRequest_) {
    TQXEqEditor* supplied = nullptr;
    targetRequest_(*this, supplied);
    SetTarget(supplied);
  }
  if (!target_ || target_ != TActiveControlManager::ActiveControl()) return;
  if (const TPaletteButtonRec* record = TdmPalette::Instance().FindButton(button.text())) {
    RunPaletteCommand(*record, *target_);
  }
}

void TfrmToolPalette::StripButtonClick(QAbstractButton& button) {
  if (&button == btnUndo) {
    if (target_) target_->Undo();
  } else if (&button == btnMore) {
    ShowMore();
  } else if (&button == btnHelp) {
    if (OnHelp) OnHelp();
  }
}

void TfrmToolPalette::ShowMore() {
  if (!morePalette_) {
    morePalette_ = new TfrmMorePalette(this);
    if (moreNames_) {
      morePalette_->ShowButtons(*moreNames_);
    } else {
      morePalette_->ShowAll();
    }
    morePalette_->OnButtonClick = [this](QAbstractButton& button) { ButtonClick(button); };
    // Clearing the pointer lets the next ShowMore create a fresh palette.
    connect(morePalette_, &QObject::destroyed, this, [this] { morePalette_ = nullptr; });
    // Placed once, 4 pixels to the right of this palette; showing it again does not move it back.
    morePalette_->move(mapToGlobal(QPoint(width() + 4, 0)));
  }
  morePalette_->ActiveControlChanged(target_);
  if (!morePalette_->isVisible()) morePalette_->ShowPalette();
}

ui::FaceButton* TfrmToolPalette::Button(const QString& name) const { return FindPaletteButton(Buttons(), name); }

QList<ui::FaceButton*> TfrmToolPalette::Buttons() const {
  // Looks in pnlMain alone, so BuildButtons does not delete the Undo, More and Help buttons.
  return pnlMain->findChildren<ui::FaceButton*>(Qt::FindDirectChildrenOnly);
}

}  // namespace krv
