/*
 * Hosts one player control in a window, prints its signals to the caller's stream and carries out
 * the actions "save" and "exit". Saving resolves the control's source to a local file, makes its
 * checks before writing, and tells the control only once the file is written. Closing the window
 * is decided by the control's main form.
 */
#include "host/player_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QScreen>
#include <QVBoxLayout>
#include <ostream>

#include "builder/main_form.h"
#include "host/builder_active_form.h"
#include "platform/errors.h"
#include "platform/ui/event_guard.h"
#include "platform/whole_file.h"
#include "platform/zip/zip_reader.h"

namespace krv {

namespace {

constexpr QSize kFrameAllowance(16, 48);

// Tries to open the file as an archive, so its extension plays no part. Any KrvError from the
// reader counts as "not an archive".
bool IsZipArchive(const QString& fileName) {
  try {
    const zip::ZipReader archive(fileName);
    return true;
  } catch (const KrvError&) {
    return false;
  }
}

}  // namespace

PlayerWindow::PlayerWindow(std::ostream& out, QWidget* parent) : QWidget(parent), out_(out) {
  setWindowTitle(QStringLiteral("zelplayer"));
  control_ = new TZELPlayerX(this);
  // The trailing slash matters: relative to /work/ the name a.xml gives /work/a.xml, but relative
  // to /work it gives /a.xml.
  control_->SetBaseAddress(QUrl::fromLocalFile(QDir::currentPath() + u'/'));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control_);
  resize(control_->size());
  // New exercises start from the layout templates installed beside the program.
  control_->MainForm().OnDownloadFile = [this](const QString& address) {
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(address);
    // Both conditions must hold; otherwise the address goes on unchanged.
    const bool isTemplate = address.startsWith(QLatin1String("oxatemplates/")) && QFileInfo::exists(installed);
    return control_->DownloadToTempFile(isTemplate ? installed : address);
  };

  connect(control_, &TZELPlayerX::OnCreate, this, [this] { Print("OnCreate"); });
  connect(control_, &TZELPlayerX::OnActivate, this, [this] { Print("OnActivate"); });
  connect(control_, &TZELPlayerX::OnDeactivate, this, [this] { Print("OnDeactivate"); });
  connect(control_, &TZELPlayerX::OnDestroy, this, [this] { Print("OnDestroy"); });
  connect(control_, &TZELPlayerX::OnHelpTopic, this, [this](const QString& topic) { Print("OnHelpTopic " + topic); });
  connect(control_, &TZELPlayerX::OnLinkClicked, this,
          [this](const QString& name, const QString& text) { Print("OnLinkClicked " + name + u' ' + text); });
  // SaveToSource can raise KrvError, and exceptions must not travel through Qt's signal delivery,
  // hence the guard. The action is printed before it is carried out, so "OnAction save" precedes
  // the "saved" line.
  connect(control_, &TZELPlayerX::OnAction, this,
          ui::guard("Player action", [this](const QString& name, const QString& args) {
            Print(args.isEmpty() ? "OnAction " + name : "OnAction " + name + u' ' + args);
            if (name == QLatin1String("save")) SaveToSource();
            if (name == QLatin1String("exit")) QCoreApplication::quit();
          }));
}

void PlayerWindow::FitToScreen() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Before the window is mapped its frame is unknown: allow for a title bar and borders.
  QSize frame = frameGeometry().size() - size();
  // QSize::isEmpty is true when either side is zero or less, so a frame with a title bar but no
  // side borders also takes the allowance.
  if (frame.isEmpty()) frame = kFrameAllowance;
  // With 1280 x 720 available and a 16 x 48 frame, the content gets at most 1264 x 672.
  resize(size().boundedTo(area.size() - frame));
  const QSize outer = size() + frame;
  move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

// The control goes while the window can still print its OnDestroy.
PlayerWindow::~PlayerWindow() { delete control_; }

void PlayerWindow::Open(const QString& source, bool standAlone) {
  control_->Load({{QStringLiteral("Source"), source}, {QStringLiteral("StandAlone"), standAlone}});
}

void PlayerWindow::SaveToSource() {
  const QUrl address = control_->ResolveAddress(control_->Source());
  if (!address.isLocalFile()) {
    throw KrvError(QStringLiteral("The exercise cannot be saved: \"%1\" is not a local file").arg(control_->Source()));
  }
  // Plain exercise XML written here would replace the whole package.
  if (IsZipArchive(address.toLocalFile())) {
    throw KrvError(QStringLiteral("The exercise cannot be saved over the package \"%1\": save it as an exercise file")
                       .arg(control_->Source()));
  }
  const QString xml = control_->XMLSource();
  // Checked before the write, so an empty result cannot wipe the existing file.
  if (xml.isEmpty()) throw KrvError(QStringLiteral("The exercise cannot be saved: no exercise is open"));
  const QString fileName = address.toLocalFile();
  SaveFileWhole(fileName, xml.toUtf8());
  // Reached only when the write raised nothing; after a failure the control is not told of a save.
  control_->ProblemSaved();
  Print("saved " + fileName);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  TfrmMain& builder = control_->MainForm();
  // Stays false if the question raises an error, which keeps the window open. IsModified is asked
  // only after ConfirmDiscard returned false.
  bool mayClose = false;
  // A hosted Save goes through the container, which leaves the exercise unchanged once written.
  ui::guarded("Closing the window", [&] { mayClose = builder.ConfirmDiscard() || !builder.IsModified(); });
  event->setAccepted(mayClose);
}

// std::endl flushes each line, so a program reading the stream sees an event as it happens.
void PlayerWindow::Print(const QString& line) { out_ << line.toStdString() << std::endl; }

}  // namespace krv
