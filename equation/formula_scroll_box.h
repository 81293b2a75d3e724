#pragma once

#include <QScrollArea>

namespace krv {

class TQXEqEditor;

// A formula editor of fixed size: the editor grows with its formula (and fills at least
// the box) inside a scroll box that keeps the caret in sight as the author types and
// moves it.
class FormulaScrollBox : public QScrollArea {
 public:
  // Takes the editor (and turns its AutoSize on).
  explicit FormulaScrollBox(TQXEqEditor* editor, QWidget* parent = nullptr);

  TQXEqEditor* Editor() const { return editor_; }
  // Scrolls the least that brings the caret (with a little room around it) into view.
  void ShowCaret();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TQXEqEditor* editor_;
};

}  // namespace krv
