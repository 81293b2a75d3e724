#pragma once

#include <QList>
#include <QString>

#include "platform/ui/tool_window.h"

class QAbstractButton;

namespace krv {

namespace ui {
class FaceButton;
}

// Puts symbol markup into the focused control: a rich-text editor gets a symbol item
// in text style 0 at its caret (undoable, replacing the selection), a grid's current
// cell without an open editor gets the markup appended, a one-line edit gets it in
// place of its selection. Other controls get nothing; answers whether it went in.
bool InsertSymbolMarkup(QWidget* control, const QString& markup);

// "Symbols": a floating window of picture buttons for Greek letters, operators, set
// and logic signs, arrows and currency signs. It never takes the focus; a click puts
// the button's markup (its caption) into the focused control. Closing deletes it.
class TdlgSymbolFormula : public ui::ToolWindow {
 public:
  static constexpr int kButtonSize = 23;

  explicit TdlgSymbolFormula(QWidget* owner = nullptr);

  void SymbolButtonClick(QAbstractButton& button);

  // The tool bars in order ("ToolBar2", "ToolBar1", "ToolBar3" ... "ToolBar6").
  QList<QWidget*> ToolBars() const;
  // The buttons of a tool bar, in order; their text is their markup.
  static QList<ui::FaceButton*> ButtonsOf(QWidget* toolBar);
  // The first button whose markup is `caption`; none when absent.
  ui::FaceButton* SymbolButton(const QString& caption) const;

 private:
  QWidget* MakeToolBar(const char* name, const char* title, std::initializer_list<const char*> captions);
};

}  // namespace krv
