#pragma once

#include <QPointer>
#include <optional>

#include "equation/input_box.h"
#include "platform/canvas/canvas_style.h"
#include "platform/richtext/hosted_control.h"
#include "platform/ui/bevel_panel.h"

namespace krv {

class TKRVCollection;
class TKRVNamedObject;

// The control of a collection in exercise text: a white panel without a frame that
// hosts the control of the object the collection shows (or its error label) at its
// top left and takes that control's size; its width instead comes from the text when
// the control item stretches across it.
class TKRVCollectionControl : public ui::BevelPanel, public rt::HostedControl, public TQXEqHostedFormula {
 public:
  TKRVCollectionControl(TKRVCollection& collection, QString property);
  ~TKRVCollectionControl() override;

  TKRVCollection& Collection() const { return collection_; }
  // The property of the control item that placed the control.
  const QString& Property() const { return property_; }
  // The control of the object shown; null before the first refresh.
  QWidget* Inner() const { return inner_.data(); }
  // The object whose control Inner is (the collection itself while its error label
  // shows); meaningful only while Inner is not null.
  TKRVNamedObject* Shown() const { return shown_; }
  // Frees the old inner control and puts `inner` (now owned here) at the top left.
  void SetInner(QWidget* inner, TKRVNamedObject* shown);
  bool FullWidth() const { return fullWidth_; }
  void SetFullWidth(bool on);
  // Takes the inner control's height, and its width too unless FullWidth.
  void AdjustToInner();

  std::optional<int> hostedDescent() const override;
  bool setHostedWidth(int width) override;
  // The text style's font, kept for every inner control that comes later.
  void SetFormulaFont(const CanvasFont& font) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TKRVCollection& collection_;
  QString property_;
  QPointer<QWidget> inner_;
  TKRVNamedObject* shown_ = nullptr;
  bool fullWidth_ = false;
  std::optional<CanvasFont> formulaFont_;
};

}  // namespace krv
