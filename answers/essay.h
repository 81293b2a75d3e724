#pragma once

#include <QPointer>
#include <memory>

#include "answers/input_object.h"

namespace krv {

class TKRVEssayControl;
class TKRVMessage;
namespace rt {
class RichView;
}

// The essay ("essay"): a free answer the student writes as rich text with formulas
// in embedded formula editors. It is not graded: a written essay is left for the
// instructor (code 8). The author's sample answer is a message whose steps hold the
// sample text; the student can open it, and an "output" display shows it.
class TKRVEssay : public TKRVInputObject {
 public:
  TKRVEssay();
  ~TKRVEssay() override;

  // "sampleanswermsg"; made on first use.
  TKRVMessage& SampleAnswer();
  bool HasSampleAnswer() const { return sampleAnswer_ != nullptr; }
  // The student's answer as rich-text XML ("$EQ" control items hold formula markup).
  const QString& AnswerXML() const { return answerXML_; }
  void SetAnswerXML(const QString& xml) { answerXML_ = xml; }
  bool HideToolPalette() const { return hideToolPalette_; }
  void SetHideToolPalette(bool on) { hideToolPalette_ = on; }

  // The editor in which the builder edits the sample answer, while it is open; a
  // variable renamed meanwhile is renamed there too, so saving keeps the new name.
  void SetSampleView(rt::RichView* view);

  // A box when there is no sample answer, else the sample answer in a modal popup.
  void ShowSampleAnswer();

  void GetResponse(Variant& value) override;
  void GetOutput(Variant& value) override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  bool TakesPart(TKRVControlInfo& info) override;
  bool IsEmpty(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void StoreResponse(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;

 private:
  bool DesignMode() const;
  bool AcceptsInput() const;

  std::unique_ptr<TKRVMessage> sampleAnswer_;
  QString answerXML_;
  rt::RichView* sampleView_ = nullptr;
  QPointer<QObject> sampleViewObject_;  // null once the editor is gone
  bool hideToolPalette_ = false;
};

}  // namespace krv
