#pragma once

#include <QLabel>

namespace krv {

// The label put in the text in place of a control that could not be made: it
// remembers the name of the object it stands for, so that a refresh can replace
// it once that object exists. It fills its own background (red for a missing
// object, white for a failing one), whatever palette the text gives it.
class TErrLabel : public QLabel {
 public:
  TErrLabel(const QString& caption, const QString& objectName, const QColor& background)
      : QLabel(caption), objectName_(objectName), background_(background) {
    setTextFormat(Qt::PlainText);  // the caption is a reference as the author wrote it
  }
  const QString& ObjectName() const { return objectName_; }
  const QColor& Background() const { return background_; }
  // Put in place of a control whose refresh failed: the next refresh tries the
  // object's control again.
  bool RetryOnRefresh = false;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString objectName_;
  QColor background_;
};

}  // namespace krv
