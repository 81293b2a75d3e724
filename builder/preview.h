#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/compressed_text.h"
#include "platform/ui/base_form.h"

class QCheckBox;
class QWidget;

namespace krv {

class TKRVProblem;
class TKRVProblemPanel;
class TfrmErrorReport;

// Sets a problem panel up as the author's preview: answers checkable, Try Again runs
// `reload`, Done does nothing, the author's menu items, no palette help, compact.
// The preview window and `krvtool play` both play exercises through it.
void SetUpPreviewPanel(TKRVProblemPanel& panel, std::function<void()> reload);

// "Preview": plays the open exercise exactly as a student gets it, from its XML
// written to memory (test mode when it has an essay, else homework mode). A load
// failure opens the Error Report beside it; the preview stays open.
class TfrmPreview : public ui::TBaseForm {
 public:
  static constexpr int kWidth = 719;
  static constexpr int kHeight = 554;
  static constexpr int kTopHeight = 18;
  static constexpr int kRightWidth = 7;

  explicit TfrmPreview(QWidget* owner = nullptr);
  ~TfrmPreview() override;

  void LoadProblem(TKRVProblem& problem);
  void SetVersion(const QString& text);
  void SetCommaSpaces(bool on);
  bool GetCommaSpaces() const;
  // Plays the kept XML again with the separator setting of the check box.
  void Reload();
  // The panel and its area fixed at 637 x 400; the client is the panel plus the strips.
  void FitToPanel();
  void ShowLoadError(const QString& message);

  TKRVProblemPanel& Panel() const { return *panel_; }
  bool TestMode() const { return testMode_; }
  QByteArray Xml() const { return xml_.Whole(); }
  QCheckBox* CommaSpacesBox() const { return cbxCommaSpaces_; }
  QWidget* TopStrip() const { return pnlTop_; }
  QWidget* MainArea() const { return pnlMain_; }
  // The process's error report; none while no load has failed (or after it closed).
  static TfrmErrorReport* ErrorReport();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* pnlTop_ = nullptr;
  QWidget* pnlMain_ = nullptr;
  QWidget* pnlRight_ = nullptr;
  QCheckBox* cbxCommaSpaces_ = nullptr;
  TKRVProblemPanel* panel_ = nullptr;
  // The text the exercise was written as, kept deflated for every reload.
  CompressedText xml_;
  bool testMode_ = false;
};

}  // namespace krv
