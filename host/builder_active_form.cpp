/*
 * Embeds the builder's main window in a frame and links it to the surrounding container. Settings
 * arrive through Load, which applies the whole property bag before opening the source, so the
 * stand-alone switch and the cookies are in place by then. Requests from the main window come back
 * through callbacks set in the constructor: file requests go to DownloadToTempFile, the others to
 * virtual methods that TZELPlayerX turns into signals. Downloads share one loader, and their
 * temporary files belong to the control until it is destroyed.
 */
#include "host/builder_active_form.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "builder/main_form.h"
#include "document/problem.h"
#include "host/ax_controller.h"
#include "host/qx_application.h"
#include "platform/errors.h"
#include "platform/net/url_downloader.h"
#include "platform/net/url_loader.h"
#include "platform/ui/event_guard.h"
#include "platform/whole_file.h"

namespace krv {

namespace {

// The platform's cursor numbers 0, -1 .. -22 as Qt shapes.
const std::array<std::pair<int, Qt::CursorShape>, 22> cursorShapes{{
    {-1, Qt::BlankCursor},       {-2, Qt::ArrowCursor},       {-3, Qt::CrossCursor},
    {-4, Qt::IBeamCursor},       {-5, Qt::SizeAllCursor},     {-6, Qt::SizeBDiagCursor},
    {-7, Qt::SizeVerCursor},     {-8, Qt::SizeFDiagCursor},   {-9, Qt::SizeHorCursor},
    {-10, Qt::UpArrowCursor},    {-11, Qt::WaitCursor},       {-12, Qt::DragMoveCursor},
    {-13, Qt::ForbiddenCursor},  {-14, Qt::SplitHCursor},     {-15, Qt::SplitVCursor},
    {-16, Qt::DragCopyCursor},   {-17, Qt::BusyCursor},       {-18, Qt::ForbiddenCursor},
    {-19, Qt::BusyCursor},       {-20, Qt::WhatsThisCursor},  {-21, Qt::PointingHandCursor},
    {-22, Qt::SizeAllCursor},
}};

// The property bag's writable properties, by name in lower case.
using PropertySetter = void (*)(TBuilderActiveForm&, const QVariant&);
// Names here must be in lower case, since Load lowers only the bag's key before comparing. The
// lambdas capture nothing, which is what lets them convert to plain function pointers.
const std::array<std::pair<const char*, PropertySetter>, 9> bagProperties{{
    {"visible", [](TBuilderActiveForm& c, const QVariant& v) { c.SetVisible(v.toBool()); }},
    {"axborderstyle", [](TBuilderActiveForm& c, const QVariant& v) { c.SetAxBorderStyle(v.toInt()); }},
    {"enabled", [](TBuilderActiveForm& c, const QVariant& v) { c.SetEnabled(v.toBool()); }},
    {"cursor", [](TBuilderActiveForm& c, const QVariant& v) { c.SetCursor(v.toInt()); }},
    {"source", [](TBuilderActiveForm& c, const QVariant& v) { c.SetSource(v.toString()); }},
    {"standalone", [](TBuilderActiveForm& c, const QVariant& v) { c.SetStandAlone(v.toBool()); }},
    {"showtutorials", [](TBuilderActiveForm& c, const QVariant& v) { c.SetShowTutorials(v.toBool()); }},
    {"cookies", [](TBuilderActiveForm& c, const QVariant& v) { c.SetCookies(v.toString()); }},
    {"copycomments", [](TBuilderActiveForm& c, const QVariant& v) { c.SetCopyComments(v.toBool()); }},
}};

}  // namespace

TBuilderActiveForm::TBuilderActiveForm(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("BuilderActiveForm"));
  resize(1024, 1024);
  SetAxBorderStyle(afbNone);

  loader_ = new TURL_Loader(this);
  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(200);
  // The application is looked up on each tick, so a tick without one does nothing.
  connect(idleTimer_, &QTimer::timeout, this, ui::guard("Idle", [] {
            if (TQXApplication* app = TQXApplication::Instance()) app->DoIdle();
          }));
  idleTimer_->start();

  mainForm_ = new TfrmMain(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mainForm_);
  mainForm_->OnDownloadFile = [this](const QString& address) { return DownloadToTempFile(address); };
  mainForm_->OnHostAction = [this](TfrmMain&, const QString& name, const QString& argument) {
    DoAction(name, argument);
  };
  mainForm_->OnLinkClicked = [this](const QString& name, const QString& text) { DoLinkClicked(name, text); };
  mainForm_->OnHelpTopic = [this](QWidget&, const QString& topic) { DoHelpTopic(topic); };
  // Hands over the initial value, so both copies of the switch agree from the start.
  mainForm_->SetStandAlone(standAlone_);

  if (TfrmAXController* controller = TfrmAXController::Instance()) controller->RegisterForm(this);
}

// The main window goes first: its document may still refer to the downloaded files.
TBuilderActiveForm::~TBuilderActiveForm() { delete mainForm_; }

void TBuilderActiveForm::SetAxBorderStyle(int style) {
  // A number outside the range leaves the previous border in place.
  if (style < afbNone || style > afbRaised) return;
  borderStyle_ = style;
  switch (style) {
    case afbNone: setFrameStyle(QFrame::NoFrame); break;
    case afbSingle: setFrameStyle(QFrame::Box | QFrame::Plain); setLineWidth(1); break;
    case afbSunken: setFrameStyle(QFrame::Panel | QFrame::Sunken); setLineWidth(2); break;
    case afbRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); setLineWidth(2); break;
  }
}

// The number is stored even when the table has no shape for it, so Cursor() returns what was set.
// For example, -21 gives the pointing hand.
void TBuilderActiveForm::SetCursor(int cursor) {
  cursor_ = cursor;
  for (const auto& [number, shape] : cursorShapes) {
    if (number == cursor) {
      setCursor(shape);
      return;
    }
  }
  // Reached for 0 and for unknown numbers; the widget then shows its parent's cursor again.
  unsetCursor();
}

// An empty string can mean either that no exercise is open or that the value itself is empty.
QString TBuilderActiveForm::GetMeta(const QString& name) const {
  const TKRVProblem* problem = mainForm_->Problem();
  return problem ? problem->Meta().value(name) : QString();
}

void TBuilderActiveForm::SetMeta(const QString& name, const QString& value) {
  TKRVProblem* problem = mainForm_->Problem();
  // Without an open exercise the value is dropped, not kept for a later one.
  if (!problem) return;
  problem->Meta().setValue(name, value);
}

QString TBuilderActiveForm::XMLSource() const { return mainForm_->GetXMLSource(); }

// The control keeps its own copy because LoadSource uses it to choose how to open the source.
void TBuilderActiveForm::SetStandAlone(bool standAlone) {
  standAlone_ = standAlone;
  mainForm_->SetStandAlone(standAlone);
}

void TBuilderActiveForm::ProblemSaved() {
  if (mainForm_->Problem()) mainForm_->TakeSnapshot();
}

QString TBuilderActiveForm::Version() const { return TfrmMain::GetVersion(); }

bool TBuilderActiveForm::ShowTutorials() const { return mainForm_->ShowTutorials(); }

void TBuilderActiveForm::SetShowTutorials(bool show) { mainForm_->SetShowTutorials(show); }

bool TBuilderActiveForm::CopyComments() const { return TfrmMain::GetCopyComments(); }

// The call names no main window instance, so the setting is not tied to this control.
void TBuilderActiveForm::SetCopyComments(bool on) { TfrmMain::SetCopyComments(on); }

void TBuilderActiveForm::Load(const QVariantMap& bag) {
  // The map is walked in key order, not in the order the host filled it. Keys that differ only in
  // case are both applied and the later one wins: "Source" sorts before "source", so the value of
  // "source" stays. Unknown keys are skipped.
  for (auto it = bag.cbegin(); it != bag.cend(); ++it) {
    const QString key = it.key().toLower();
    for (const auto& [name, set] : bagProperties) {
      if (key == QLatin1String(name)) set(*this, it.value());
    }
  }
  mainForm_->SetControl(this);
  // A later Load still applies its properties but does not open the source again. If the source
  // was empty the flag is still false, so the next Load tries once more.
  if (!sourceLoaded_) ui::guarded("Loading the exercise", [this] { LoadSource(); });
}

void TBuilderActiveForm::LoadSource() {
  if (source_.isEmpty()) return;
  // Set before opening, so a failed opening is not repeated by the next Load. A direct call to
  // LoadSource does not test the flag and opens again.
  sourceLoaded_ = true;
  // Stand-alone, a local file is the author's own file: Save writes it back.
  const QUrl address = ResolveAddress(source_);
  if (standAlone_ && address.isLocalFile()) {
    mainForm_->OpenFile(address.toLocalFile());
  } else {
    mainForm_->OpenFromSource(source_, false);
  }
  // As a click into the form would: the window becomes active and the focus stays where
  // the opening put it (the first editor), or goes to the form when nothing there has it.
  activateWindow();
  // focusWidget remembers the child that last asked for focus even while the window is inactive,
  // so this check does not depend on the activation having taken effect.
  QWidget* focused = mainForm_->focusWidget();
  if (!focused || !mainForm_->isAncestorOf(focused)) mainForm_->setFocus(Qt::MouseFocusReason);
}

QString TBuilderActiveForm::DownloadToTempFile(const QString& address) {
  // Qt replaces the run of X with characters that make the name unique. Until KeepDownload takes
  // it over, the local pointer owns the file, so any exception below also removes it from disk.
  auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("krvXXXXXX")));
  if (!file->open()) throw KrvError(QStringLiteral("Could not make a temporary file: %1").arg(file->errorString()));
  // Qt's reply for a local file takes a device or a pipe for empty: a file that is there
  // is read as every reader reads its input, and an endless one is refused as too large.
  const QUrl resolved = ResolveAddress(address);
  // A local path that does not exist goes on to the loader, and its failure is reported like that
  // of any other download.
  if (resolved.isLocalFile() && QFileInfo::exists(resolved.toLocalFile())) {
    const QByteArray bytes = ReadFileWhole(resolved.toLocalFile());
    // A write can succeed into the buffer and fail only on reaching the disk, so both the byte
    // count and the flush are checked.
    if (file->write(bytes) != bytes.size() || !file->flush()) {
      throw KrvError(QStringLiteral("Could not download \"%1\": %2").arg(address, DownloadResultText(kDownloadWriteFailed)));
    }
    return KeepDownload(std::move(file));
  }
  // The loader is shared by all downloads, so its settings are given anew each time; the cookies
  // may have changed since the last one.
  loader_->SetHostingControl(this);
  loader_->SetURL(address);
  // The result is read right after the call, so the download has to finish before DownloadToStream
  // returns.
  loader_->SetSynchronous(true);
  loader_->OnHTTPRequestData = nullptr;
  loader_->SetCookies(cookies_);
  // Starts as a failure, so a download that never reports back is not taken for a success.
  quint32 result = kDownloadFailed;
  loader_->OnDownloadToStream = [&result](TURL_Loader&, quint32 code, qint64, QIODevice&) { result = code; };
  loader_->DownloadToStream(file.get());
  // The callback refers to the local result and must not outlive this function.
  loader_->OnDownloadToStream = nullptr;
  // What the file's buffer still holds meets a full disk only now.
  if (result == kDownloadOK && !file->flush()) result = kDownloadWriteFailed;
  // A download that did not end well takes its temporary file with it.
  if (result != kDownloadOK) {
    throw KrvError(QStringLiteral("Could not download \"%1\": %2").arg(address, DownloadResultText(result)));
  }
  return KeepDownload(std::move(file));
}

QString TBuilderActiveForm::KeepDownload(std::unique_ptr<QTemporaryFile> file) {
  // Closing releases the handle so that others can open the file by name; the file itself stays
  // until its QTemporaryFile object is destroyed.
  file->close();
  // The name is read before the move below, which leaves the pointer empty.
  const QString name = file->fileName();
  downloads_.push_back(std::move(file));
  return name;
}

QUrl TBuilderActiveForm::ResolveAddress(const QString& address) const { return ResolveDownloadAddress(address, this); }

// Names come in the order of download, and an address fetched twice has two entries.
QStringList TBuilderActiveForm::DownloadedFiles() const {
  QStringList names;
  for (const auto& file : downloads_) names.append(file->fileName());
  return names;
}

void TBuilderActiveForm::DoHelpTopic(const QString&) {}
void TBuilderActiveForm::DoAction(const QString&, const QString&) {}
void TBuilderActiveForm::DoLinkClicked(const QString&, const QString&) {}

TZELPlayerX::TZELPlayerX(QWidget* parent) : TBuilderActiveForm(parent) {
  // Queued, so the signal is raised from the event loop after construction. Raised directly here
  // it would reach nobody, because the container can connect only once it has the object.
  QMetaObject::invokeMethod(this, &TZELPlayerX::OnCreate, Qt::QueuedConnection);
}

// The base destructor runs after this body, so the main window still exists while listeners handle
// the signal.
TZELPlayerX::~TZELPlayerX() { emit OnDestroy(); }

void TZELPlayerX::DoHelpTopic(const QString& topic) { emit OnHelpTopic(topic); }

void TZELPlayerX::DoAction(const QString& name, const QString& argument) { emit OnAction(name, argument); }

void TZELPlayerX::DoLinkClicked(const QString& linkName, const QString& linkText) {
  emit OnLinkClicked(linkName, linkText);
}

// The window's activation reaches its child widgets as these two events.
bool TZELPlayerX::event(QEvent* event) {
  // The signals are raised in addition to the normal handling: the event goes on to the base class
  // in every case.
  if (event->type() == QEvent::WindowActivate) emit OnActivate();
  if (event->type() == QEvent::WindowDeactivate) emit OnDeactivate();
  return TBuilderActiveForm::event(event);
}

}  // namespace krv
