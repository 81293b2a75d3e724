#pragma once

#include <QImage>
#include <optional>

#include "equation/krv_formula_label.h"

namespace krv {

// The control of a math image: a formula label that shows the math server's text
// answer, or the server's picture, whose bottom lies Offset pixels above the baseline.
class TMathImageControl : public TKRVEqLabel {
 public:
  explicit TMathImageControl(QWidget* parent = nullptr);

  const QImage* Image() const { return image_ ? &*image_ : nullptr; }
  // With a picture the control takes a copy of it and its size; none drops it.
  void SetImage(const QImage* image);
  int Offset = 0;

  std::optional<int> hostedDescent() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QImage> image_;
};

}  // namespace krv
