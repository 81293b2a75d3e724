#pragma once

#include "platform/ui/base_form.h"

class QLabel;
class QPlainTextEdit;
class QSplitter;

namespace krv {

// "Error Report": the XML the preview tried to load over the parse log and the
// error, with the caret's line and column (from 1, as the XML parser counts) in
// the status bar. One exists at a time; closing frees it.
class TfrmErrorReport : public ui::TBaseForm {
 public:
  static constexpr int kWidth = 556;
  static constexpr int kHeight = 480;

  explicit TfrmErrorReport(QWidget* owner = nullptr);

  void SetErrors(const QStringList& lines);
  void SetXml(const QByteArray& xml);

  QPlainTextEdit* XmlBox() const { return memXML_; }
  QPlainTextEdit* ErrorsBox() const { return memErrors_; }
  QLabel* StatusPanel(int index) const { return status_[index]; }
  QSplitter* Splitter() const { return splitter_; }

 private:
  void CaretMoved();

  QSplitter* splitter_ = nullptr;
  QPlainTextEdit* memXML_ = nullptr;
  QPlainTextEdit* memErrors_ = nullptr;
  QLabel* status_[3] = {};
};

}  // namespace krv
