#pragma once

#include <QLabel>

namespace krv {

// The label put in the text in place of a control that could not be made: it
// remembers the name of the object it stands for, so that a refresh can replace
// it once that object exists.
class TErrLabel : public QLabel {
 public:
  TErrLabel(const QString& caption, const QString& objectName) : QLabel(caption), objectName_(objectName) {}
  const QString& ObjectName() const { return objectName_; }

 private:
  QString objectName_;
};

}  // namespace krv
