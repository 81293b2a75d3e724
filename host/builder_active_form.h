#pragma once

#include <QFrame>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "platform/net/download_host.h"

class QTemporaryFile;
class QTimer;

namespace krv {

class TfrmMain;
class TURL_Loader;

// Border styles of the control's frame.
enum TxActiveFormBorderStyle { afbNone, afbSingle, afbSunken, afbRaised };

// The player control: a 1024 x 1024 frame filled by the builder's main window. It
// downloads the exercise named by `Source` when its property bag is loaded, runs
// its idle timer and hands the main window's callbacks on (DoHelpTopic, DoAction,
// DoLinkClicked; they do nothing here, TZELPlayerX raises its events from them).
class TBuilderActiveForm : public QFrame, public DownloadHost {
 public:
  explicit TBuilderActiveForm(QWidget* parent = nullptr);
  ~TBuilderActiveForm() override;

  // The control's members, by name.
  bool Visible() const { return isVisible(); }
  void SetVisible(bool visible) { setVisible(visible); }
  int AxBorderStyle() const { return borderStyle_; }
  void SetAxBorderStyle(int style);  // afbNone .. afbRaised; other values are ignored
  bool Active() const { return isActiveWindow(); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // The platform's cursor numbers (0 default, -2 arrow, ... -21 hand point).
  int Cursor() const { return cursor_; }
  void SetCursor(int cursor);
  const QString& Source() const { return source_; }
  void SetSource(const QString& source) { source_ = source; }
  QString GetMeta(const QString& name) const;
  void SetMeta(const QString& name, const QString& value);
  QString XMLSource() const;
  bool StandAlone() const { return standAlone_; }
  void SetStandAlone(bool standAlone);
  void ProblemSaved();
  QString Version() const;
  bool ShowTutorials() const;
  void SetShowTutorials(bool show);
  const QString& Cookies() const { return cookies_; }
  void SetCookies(const QString& cookies) { cookies_ = cookies; }
  bool CopyComments() const;
  void SetCopyComments(bool on);

  // The property bag: sets the writable properties it holds (names in any case),
  // hands the control to the main window and, the first time, opens `Source`. A
  // failure is shown to the user; loading itself always succeeds.
  void Load(const QVariantMap& bag);
  void Save(QVariantMap&) const {}
  void InitNew() {}
  // Opens `Source` (when set) in the main window and gives it the focus.
  void LoadSource();
  // Downloads the address (relative to BaseAddress) with the control's cookies into
  // a new temporary file "krv..." and returns its name; the control removes its files
  // when it goes. Raises KrvError naming the address when the download fails; a local
  // file that cannot be read or is too large raises what any reader of it says.
  QString DownloadToTempFile(const QString& address);
  // The address relative sources are read against; the host sets it.
  const QUrl& BaseAddress() const { return baseAddress_; }
  void SetBaseAddress(const QUrl& address) { baseAddress_ = address; }
  QUrl DownloadBaseURL() const override { return baseAddress_; }
  // The address as the control downloads it: a path or relative address is taken
  // under BaseAddress.
  QUrl ResolveAddress(const QString& address) const;

  // The main window's callbacks.
  virtual void DoHelpTopic(const QString& topic);
  virtual void DoAction(const QString& name, const QString& argument);
  virtual void DoLinkClicked(const QString& linkName, const QString& linkText);

  TfrmMain& MainForm() const { return *mainForm_; }
  QTimer& IdleTimer() const { return *idleTimer_; }
  // The temporary files downloaded so far.
  QStringList DownloadedFiles() const;

 private:
  // Closes a downloaded file, keeps it till the control goes and returns its name.
  QString KeepDownload(std::unique_ptr<QTemporaryFile> file);

  TfrmMain* mainForm_ = nullptr;
  TURL_Loader* loader_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  std::vector<std::unique_ptr<QTemporaryFile>> downloads_;
  QString source_;
  QString cookies_;
  QUrl baseAddress_;
  int borderStyle_ = afbNone;
  int cursor_ = 0;
  bool standAlone_ = false;
  bool sourceLoaded_ = false;
};

// The control as a container sees it: its events are signals. An event nobody
// connected goes nowhere.
class TZELPlayerX : public TBuilderActiveForm {
  Q_OBJECT
 public:
  explicit TZELPlayerX(QWidget* parent = nullptr);
  ~TZELPlayerX() override;

  void DoHelpTopic(const QString& topic) override;
  void DoAction(const QString& name, const QString& argument) override;
  void DoLinkClicked(const QString& linkName, const QString& linkText) override;

 signals:
  void OnActivate();
  void OnCreate();
  void OnDestroy();
  void OnDeactivate();
  void OnHelpTopic(const QString& topic);
  void OnAction(const QString& name, const QString& args);
  void OnLinkClicked(const QString& linkName, const QString& linkText);

 protected:
  bool event(QEvent* event) override;
};

}  // namespace krv
