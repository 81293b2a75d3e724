#pragma once

#include <QMetaObject>
#include <QPointer>

#include "equation/node.h"

class QWidget;

namespace krv {

// A hosted control that shows a formula of its own takes the font of the box it sits
// in. The formula editor implements it; the engine knows no widget classes.
class TQXEqHostedFormula {
 public:
  virtual ~TQXEqHostedFormula() = default;
  virtual void SetFormulaFont(const CanvasFont& font) = 0;
};

// The leaf of "@INPUT{name}": a box that hosts a live control made by the document's
// OnCreateControl for its name. It reserves the control's size, keeps the control over
// its own place in the document's Container, and puts the control's baseline where the
// host says. Without a control it draws its name in an empty box.
class TQXEqObject : public TQXEqNode {
 public:
  // Spacing on each side of the name when no control is shown, in percent of em.
  static constexpr int kSideSpacing = 25;

  explicit TQXEqObject(const QString& name);
  ~TQXEqObject() override;

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  void Paint(Canvas& canvas) override;
  void SetPosition(int x, int y) override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  bool IsEmptyAfterDelete() const override { return name_.isEmpty(); }
  bool IsInputBox() const override { return true; }
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;

  const QString& BoxName() const { return name_; }
  // A new name frees the control and lets the document be asked again.
  void SetName(const QString& name);
  // The control, asked of the document when there is none yet (once per name).
  QWidget* GetControl();
  // The control as it stands, without asking for one.
  QWidget* Control() const;
  // A box that was measured where no control could be made asks again next time.
  void RetryControl() { creationFailed_ = false; }
  int BaselineOffset() const { return baselineOffset_; }
  // Minus the control's descent: the control's bottom lies that far below the baseline.
  void SetBaselineOffset(int offset);

 private:
  void FreeControl();

  QString name_;
  int baselineOffset_ = 0;
  QPointer<QWidget> control_;
  // Forgets the control when something else destroys it.
  QMetaObject::Connection notifier_;
  bool creationFailed_ = false;
};

}  // namespace krv
