#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QTableWidget;

namespace krv {

class TKRVProblem;
class TKRVProblemPanel;

// The builder's main window as the hosting control sees it. For now it plays the
// open exercise in a preview panel and shows its title, its meta entries and its
// parse log; its menu raises the host actions "save", "exit" and "tutorials".
class TfrmMain : public QWidget {
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Asks OnDownloadFile for a local copy of `fileName` and opens it. A downloaded
  // exercise keeps no file name of its own.
  void OpenFromSource(const QString& fileName, bool isNew);
  // The open exercise's XML text; empty when none is open.
  QString GetXMLSource();
  void SetControl(QWidget* control);
  QWidget* Control() const { return control_; }
  void SetStandAlone(bool standAlone);
  bool StandAlone() const { return standAlone_; }
  static bool GetCopyComments();
  static void SetCopyComments(bool on);
  // The four-part version of the system ("4.2.0.0").
  static QString GetVersion();
  void SetShowTutorials(bool show);
  bool ShowTutorials() const;

  // The open exercise, none when nothing is open (or the last open failed).
  TKRVProblem* Problem() const { return problem_.get(); }
  // The open exercise as it is now counts as unchanged.
  void TakeSnapshot();
  bool IsModified();
  // Shows the open exercise's title, meta entries and parse log again.
  void RefreshView();

  void DoHostAction(const QString& name, const QString& argument);
  void DoHelpTopic(const QString& topic);
  void CloseAll();

  QAction* SaveAction() const { return actFileSave_; }
  QAction* ExitAction() const { return actFileExit_; }
  QAction* TutorialsAction() const { return mniHelpTutorials_; }
  // The preview that plays the open exercise as a student gets it.
  TKRVProblemPanel& Panel() const { return *panel_; }
  // Plays the exercise's XML as it was when opened in the preview again.
  void ReloadPreview();
  QTableWidget* MetaTable() const { return metaTable_; }
  QPlainTextEdit* LogBox() const { return logBox_; }

  // Set by the host: file name in, local file name out (empty: nothing to open).
  std::function<QString(const QString& fileName)> OnDownloadFile;
  // (sender, action name, argument)
  std::function<void(TfrmMain& sender, const QString& name, const QString& argument)> OnHostAction;
  // (sender, topic)
  std::function<void(QWidget& sender, const QString& topic)> OnHelpTopic;
  // (link name, link text)
  std::function<void(const QString& linkName, const QString& linkText)> OnLinkClicked;

 private:
  void OpenProblem(bool isNew);
  void BuildMenu();
  void BuildPreview();
  // Keeps the open exercise's XML and plays it in the preview.
  void PlayProblem();

  QMenuBar* menu_ = nullptr;
  QAction* actFileSave_ = nullptr;
  QAction* actFileExit_ = nullptr;
  QAction* mniHelpTutorials_ = nullptr;
  QLabel* title_ = nullptr;
  QTableWidget* metaTable_ = nullptr;
  QPlainTextEdit* logBox_ = nullptr;
  TKRVProblemPanel* panel_ = nullptr;
  QByteArray previewXml_;
  bool previewTestMode_ = false;

  std::unique_ptr<TKRVProblem> problem_;
  QStringList lastLog_;
  QByteArray snapshot_;
  QString currentFileName_;
  QPointer<QWidget> control_;
  bool standAlone_ = false;
};

}  // namespace krv
