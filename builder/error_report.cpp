/*
 * Shows XML above a list of errors in a window that does not block others, with the caret's
 * position in a status row below. The constructor builds the layout and connects the XML box's
 * caret signal to CaretMoved; SetErrors and SetXml fill the two boxes afterwards.
 */
#include "builder/error_report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/ui/event_guard.h"

namespace krv {

namespace {
constexpr int kXmlHeight = 314;
constexpr int kStatusPanelWidth = 50;
}  // namespace

TfrmErrorReport::TfrmErrorReport(QWidget* owner) : TBaseForm(owner) {
  setObjectName(QStringLiteral("frmErrorReport"));
  setWindowTitle(QStringLiteral("Error Report"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  resize(kWidth, kHeight);

  splitter_ = new QSplitter(Qt::Vertical, this);
  memXML_ = new QPlainTextEdit(splitter_);
  memXML_->setObjectName(QStringLiteral("memXML"));
  memXML_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memXML_->setReadOnly(true);
  // Set after setReadOnly, which leaves selection by mouse only; the keyboard flag lets the caret
  // move by keys too, and the status row follows it.
  memXML_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memErrors_ = new QPlainTextEdit(splitter_);
  memErrors_->setObjectName(QStringLiteral("memErrors"));
  memErrors_->setReadOnly(true);
  splitter_->addWidget(memXML_);
  splitter_->addWidget(memErrors_);

  auto* status = new QWidget(this);
  status->setObjectName(QStringLiteral("pnlStatus"));
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(2, 1, 2, 1);
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(status);
    status_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_[i]->setFixedWidth(kStatusPanelWidth);
    statusLayout->addWidget(status_[i]);
  }
  statusLayout->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter_, 1);
  layout->addWidget(status);
  // The error box gets what the XML box and the status row leave: with a status row 20 high, 480 -
  // 314 - 20 = 146.
  splitter_->setSizes({kXmlHeight, kHeight - kXmlHeight - status->sizeHint().height()});

  connect(memXML_, &QPlainTextEdit::cursorPositionChanged, this, ui::guard("Error Report", [this] { CaretMoved(); }));
  CaretMoved();
}

void TfrmErrorReport::SetErrors(const QStringList& lines) { memErrors_->setPlainText(lines.join(u'\n')); }

void TfrmErrorReport::SetXml(const QByteArray& xml) {
  memXML_->setPlainText(QString::fromUtf8(xml));
  CaretMoved();
}

void TfrmErrorReport::CaretMoved() {
  const QTextCursor caret = memXML_->textCursor();
  status_[0]->setText(QStringLiteral("Line: %1").arg(caret.blockNumber() + 1));
  status_[1]->setText(QStringLiteral("Col: %1").arg(caret.positionInBlock() + 1));
}

}  // namespace krv
