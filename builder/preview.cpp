/*
 * Plays an exercise from an XML copy held in memory, apart from the document it was written from.
 * LoadProblem fills that copy and Reload parses it into the panel; the check box and the panel's
 * own reload hook replay it the same way, so a replay needs no document. An exception during a
 * replay ends in the error report, which previews share through one static pointer.
 */
#include "builder/preview.h"

#include <QBuffer>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "builder/error_report.h"
#include "core/random.h"
#include "document/problem.h"
#include "platform/exception_message.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "player/problem_panel.h"

namespace krv {

namespace {

// The QPointer turns null by itself when the report is destroyed, whoever destroys it, so the next
// failure builds a new one instead of following a dangling pointer.
QPointer<TfrmErrorReport>& errorReport() {
  static QPointer<TfrmErrorReport> report;
  return report;
}

void SetColor(QWidget& widget, const QColor& color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, color);
  widget.setPalette(palette);
  // A plain child widget leaves its background to its parent unless this is set, and the palette's
  // colour would not show.
  widget.setAutoFillBackground(true);
}

}  // namespace

void SetUpPreviewPanel(TKRVProblemPanel& panel, std::function<void()> reload) {
  panel.SetPreviewMode(true);
  // The null test lets a caller pass no reload at all: calling an empty std::function would throw
  // std::bad_function_call.
  panel.OnReload = [reload = std::move(reload)](TKRVProblemPanelBase&) {
    if (reload) reload();
  };
  panel.OnDone = [](TKRVProblemPanelBase&) {};  // Done leaves the preview open
  panel.SetShowMenu(true);
  panel.SetPaletteHelpEnabled(false);
  panel.SetCompact(true);
}

TfrmPreview::TfrmPreview(QWidget* owner) : TBaseForm(owner) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(QStringLiteral("Preview"));
  resize(kWidth, kHeight);
  SetColor(*this, QColor(154, 176, 218));

  pnlTop_ = new QWidget(this);
  pnlTop_->setObjectName(QStringLiteral("pnlTop"));
  pnlTop_->setFixedHeight(kTopHeight);
  SetColor(*pnlTop_, QColor(154, 176, 218));
  auto* topLayout = new QHBoxLayout(pnlTop_);
  topLayout->setContentsMargins(0, 0, 4, 0);
  topLayout->addStretch(1);
  cbxCommaSpaces_ = new QCheckBox(QStringLiteral("Use spaces for commas (SI format)"), pnlTop_);
  cbxCommaSpaces_->setObjectName(QStringLiteral("cbxCommaSpaces"));
  topLayout->addWidget(cbxCommaSpaces_);

  pnlMain_ = new QWidget(this);
  pnlMain_->setObjectName(QStringLiteral("pnlMain"));
  pnlRight_ = new QWidget(this);
  pnlRight_->setObjectName(QStringLiteral("pnlRight"));
  pnlRight_->setFixedWidth(kRightWidth);

  panel_ = TKRVProblemPanelBase::Create<TKRVProblemPanel>(pnlMain_);
  SetUpPreviewPanel(*panel_, [this] { Reload(); });
  auto* mainLayout = new QVBoxLayout(pnlMain_);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->addWidget(panel_);
  panel_->show();

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(pnlMain_, 1);
  body->addWidget(pnlRight_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlTop_);
  layout->addLayout(body, 1);

  connect(cbxCommaSpaces_, &QCheckBox::toggled, this, ui::guard("Preview", [this] { Reload(); }));
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::LoadProblem(TKRVProblem& problem) {
  // The stream below is opened for appending, so the text of an earlier load has to go first.
  xml_.Clear();
  panel_->SetMathServer(problem.MathServerPath());
  problem.SaveToStream(*xml_.OpenForAppend());
  // Set before Reload, which hands it to the panel's loader.
  testMode_ = problem.HasEssay();
  // With a seed given, the play starts from it as krvtool play does, not from where the
  // builder's own values left the generator.
  ReseedWithGivenSeed();
  Reload();
  FitToPanel();
}

void TfrmPreview::SetVersion(const QString& text) { panel_->SetAboutVersion(text); }

void TfrmPreview::SetCommaSpaces(bool on) {
  // Without the blocker the toggled signal would replay the exercise at once; as it is, the
  // setting takes effect at the next Reload.
  const QSignalBlocker blocker(cbxCommaSpaces_);
  cbxCommaSpaces_->setChecked(on);
}

bool TfrmPreview::GetCommaSpaces() const { return cbxCommaSpaces_->isChecked(); }

void TfrmPreview::Reload() {
  try {
    panel_->SetSpaceSeparators(cbxCommaSpaces_->isChecked());
    panel_->SetNumberFormatFlag(false);
    QByteArray text = xml_.Whole();  // held while it is read, and only then
    // The buffer reads through a pointer to `text`, so `text` must be declared first and outlive
    // it.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, testMode_, -1, -1, false);
    // Comes last because the colour belongs to the exercise just loaded; after a failed load the
    // strip keeps its earlier colour.
    SetColor(*pnlTop_, panel_->FormColor());
  } catch (const std::exception& error) {
    ShowLoadError(ExceptionMessage(error));
  }
}

// Replaces the constructor's 719 x 554 with a fixed size: a panel of 637 x 400 gives a window of
// 637 + 7 = 644 by 400 + 18 = 418.
void TfrmPreview::FitToPanel() {
  const QSize size(TKRVProblemPanelBase::InitialWidth, TKRVProblemPanelBase::InitialHeight);
  panel_->setFixedSize(size);
  pnlMain_->setFixedSize(size);
  setFixedSize(size.width() + kRightWidth, size.height() + kTopHeight);
}

void TfrmPreview::showEvent(QShowEvent* event) {
  TBaseForm::showEvent(event);
  ui::guarded("Preview", [this] {
    TKRVProblem& problem = panel_->Problem();
    problem.RefreshFocus();
    // Shown again so that it is drawn above the content.
    if (QWidget* marker = problem.ArrowMarker(); marker && marker->isVisible()) {
      marker->hide();
      marker->show();
      marker->raise();
    }
  });
}

// Lists the parse log first, if there is one, and the exception's message last. An open report is
// reused, so a second failure replaces its lines and XML rather than opening another window.
void TfrmPreview::ShowLoadError(const QString& message) {
  QPointer<TfrmErrorReport>& report = errorReport();
  if (!report) report = new TfrmErrorReport(this);
  QStringList lines;
  if (const QStringList* log = panel_->Problem().ParseLog()) lines = *log;
  lines << message;
  report->SetErrors(lines);
  report->SetXml(xml_.Whole());
  report->show();
  report->raise();
  ui::presenter().announceWindow(*report, message);
}

TfrmErrorReport* TfrmPreview::ErrorReport() { return errorReport(); }

}  // namespace krv
