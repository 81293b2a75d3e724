#include "builder/main_form.h"

#include <QAction>
#include <QBuffer>
#include <QHBoxLayout>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "builder/preview.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/exception_message.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "player/problem_panel.h"

namespace krv {

namespace {
const QString noExercise = QStringLiteral("No exercise open");
}

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  // Authoring hints name XY graphs "Graph: X1".
  if (!TagDisplayNames().contains(QStringLiteral("xygraph=Graph"))) TagDisplayNames() << QStringLiteral("xygraph=Graph");
  auto* layout = new QVBoxLayout(this);
  BuildMenu();
  layout->setMenuBar(menu_);

  // The preview on the left, the exercise's title and meta entries beside it.
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  BuildPreview();
  top->addWidget(panel_, 0, Qt::AlignTop);
  auto* facts = new QVBoxLayout;
  top->addLayout(facts, 1);

  title_ = new QLabel(noExercise, this);
  title_->setObjectName(QStringLiteral("lblTitle"));
  title_->setWordWrap(true);
  QFont titleFont = title_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  facts->addWidget(title_);

  metaTable_ = new QTableWidget(0, 2, this);
  metaTable_->setObjectName(QStringLiteral("tblMeta"));
  metaTable_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  metaTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  metaTable_->setTabKeyNavigation(false);  // Tab leaves the table for the log
  metaTable_->horizontalHeader()->setStretchLastSection(true);
  metaTable_->verticalHeader()->hide();
  facts->addWidget(metaTable_, 1);

  layout->addWidget(new QLabel(QStringLiteral("Parse log"), this));
  logBox_ = new QPlainTextEdit(this);
  logBox_->setObjectName(QStringLiteral("memLog"));
  logBox_->setReadOnly(true);
  logBox_->setPlaceholderText(QStringLiteral("No messages."));
  logBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  logBox_->setTabChangesFocus(true);
  logBox_->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(logBox_, 1);

  SetStandAlone(false);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildMenu() {
  menu_ = new QMenuBar(this);
  QMenu* file = menu_->addMenu(QStringLiteral("&File"));
  actFileSave_ = file->addAction(QStringLiteral("&Save"));
  actFileSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actFileExit_ = file->addAction(QStringLiteral("E&xit"));
  QMenu* help = menu_->addMenu(QStringLiteral("&Help"));
  mniHelpTutorials_ = help->addAction(QStringLiteral("&Tutorials"));
  connect(actFileSave_, &QAction::triggered, this, ui::guard("Save", [this] { DoHostAction("save", {}); }));
  connect(actFileExit_, &QAction::triggered, this, ui::guard("Exit", [this] { DoHostAction("exit", {}); }));
  connect(mniHelpTutorials_, &QAction::triggered, this,
          ui::guard("Tutorials", [this] { DoHostAction("tutorials", {}); }));
}

// Set up as the builder's preview: author preview, the author's menu items, no
// palette help, compact, the size of the preview.
void TfrmMain::BuildPreview() {
  panel_ = TKRVProblemPanelBase::Create<TKRVProblemPanel>(this);
  SetUpPreviewPanel(*panel_, [this] { ReloadPreview(); });
  panel_->setFixedSize(TKRVProblemPanelBase::InitialWidth, TKRVProblemPanelBase::InitialHeight);
  panel_->SetAboutVersion(GetVersion());
}

void TfrmMain::PlayProblem() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  panel_->SetMathServer(problem_->MathServerPath());
  problem_->SaveToStream(buffer);
  previewXml_ = buffer.data();
  // An exercise with an essay is previewed in test mode.
  previewTestMode_ = problem_->HasEssay();
  ReloadPreview();
}

void TfrmMain::ReloadPreview() {
  if (previewXml_.isEmpty()) return;
  panel_->SetSpaceSeparators(false);
  panel_->SetNumberFormatFlag(false);
  QBuffer buffer(&previewXml_);
  buffer.open(QIODevice::ReadOnly);
  try {
    panel_->LoadFromStream(buffer, previewTestMode_, -1, -1, false);
  } catch (const std::exception& error) {
    QStringList lines;
    if (const QStringList* log = panel_->Problem().ParseLog()) lines = *log;
    lines << ExceptionMessage(error);
    ui::showError(lines.join(u'\n'));
  }
}

void TfrmMain::OpenFromSource(const QString& fileName, bool isNew) {
  if (!OnDownloadFile) return;
  const QString local = OnDownloadFile(fileName);
  if (local.isEmpty()) return;
  currentFileName_ = local;
  try {
    OpenProblem(isNew);
  } catch (...) {
    currentFileName_.clear();
    throw;
  }
  currentFileName_.clear();
}

void TfrmMain::OpenProblem(bool isNew) {
  CloseAll();
  auto problem = std::make_unique<TKRVProblem>();
  problem->SetAuthoring(true);
  problem->SetBuilderOwned(true);
  problem->SetEditMode(true);
  problem->SetMathServerPath(QStringLiteral("/mathserver/MathServ"));
  problem->SetHostControl(control_);
  try {
    problem->LoadFromFile(currentFileName_);
  } catch (...) {
    // What was read before the failure stays in the log; no exercise is open.
    if (const QStringList* log = problem->ParseLog()) lastLog_ = *log;
    RefreshView();
    throw;
  }
  problem->SetShowNames(false);
  if (isNew) problem->Meta().setValue(QStringLiteral("created"), rtl::DateTimeToStr(QDateTime::currentDateTime()));
  problem_ = std::move(problem);
  if (const QStringList* log = problem_->ParseLog()) lastLog_ = *log;
  TakeSnapshot();
  RefreshView();
  PlayProblem();
}

void TfrmMain::CloseAll() {
  problem_.reset();
  snapshot_.clear();
  lastLog_.clear();
  RefreshView();
}

QString TfrmMain::GetXMLSource() { return problem_ ? QString::fromUtf8(problem_->SaveToBytes()) : QString(); }

void TfrmMain::SetControl(QWidget* control) {
  control_ = control;
  if (problem_) problem_->SetHostControl(control);
}

void TfrmMain::SetStandAlone(bool standAlone) {
  standAlone_ = standAlone;
  actFileExit_->setVisible(!standAlone);
}

bool TfrmMain::GetCopyComments() { return CopyComments(); }

void TfrmMain::SetCopyComments(bool on) { krv::SetCopyComments(on); }

QString TfrmMain::GetVersion() { return QStringLiteral(KRV_VERSION); }

void TfrmMain::SetShowTutorials(bool show) { mniHelpTutorials_->setVisible(show); }

bool TfrmMain::ShowTutorials() const { return mniHelpTutorials_->isVisible(); }

void TfrmMain::TakeSnapshot() { snapshot_ = problem_ ? problem_->SaveToBytes() : QByteArray(); }

bool TfrmMain::IsModified() { return problem_ && problem_->SaveToBytes() != snapshot_; }

void TfrmMain::RefreshView() {
  metaTable_->setRowCount(0);
  if (!problem_) {
    title_->setText(noExercise);
  } else {
    const QString title = problem_->Meta().value(QStringLiteral("title"));
    title_->setText(title.isEmpty() ? QStringLiteral("(untitled exercise)") : title);
    const auto& entries = problem_->Meta().entries();
    metaTable_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < metaTable_->rowCount(); ++row) {
      metaTable_->setItem(row, 0, new QTableWidgetItem(entries[row].name));
      metaTable_->setItem(row, 1, new QTableWidgetItem(entries[row].value));
    }
  }
  logBox_->setPlainText(lastLog_.join(u'\n'));
}

void TfrmMain::DoHostAction(const QString& name, const QString& argument) {
  if (OnHostAction) OnHostAction(*this, name, argument);
}

void TfrmMain::DoHelpTopic(const QString& topic) {
  if (OnHelpTopic) OnHelpTopic(*this, topic);
}

}  // namespace krv
