#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QWidget;

namespace krv::ui {

class ExpressionField;

// Where an expression field sits, for the builder's expression menu: which of its
// insert items it shows and which variable it leaves out of its value list.
struct ExpressionFieldProfile {
  enum class Dialog { Other, AnswerField, Variable };
  Dialog dialog = Dialog::Other;
  // The variable the owning dialog edits; the value list leaves it out.
  QString editedVariable;
  // A field that takes no functions (the menu hides its function groups).
  bool functionsHidden = false;
};

// Shows the builder's expression menu for a field at a global position. The editing
// surface gives it to the dialogs it opens; without one a field has no menu.
using ExpressionMenu = std::function<void(ExpressionField& field, const QPoint& globalPos)>;

// A one-line field that takes expressions: an edit line, the current cell of an
// editable grid, a source editor. The builder's expression menu inserts functions,
// constants, symbols and variables into it and runs the clipboard commands on it.
class ExpressionField {
 public:
  virtual ~ExpressionField();

  virtual QWidget* fieldWidget() = 0;
  // True while a drop-down list of the field is open: the menu disables every item.
  virtual bool dropDownOpen() const { return false; }
  virtual bool hasSelectedText() const = 0;
  // The field's whole text.
  virtual QString fieldText() const = 0;
  // Replaces the selection with the text (a grid first opens its current cell).
  virtual void insertText(const QString& text) = 0;
  virtual void cut() = 0;
  virtual void copy() = 0;
  virtual void paste() = 0;
  virtual void deleteSelection() = 0;
  virtual void selectAll() = 0;

  const ExpressionFieldProfile& profile() const { return profile_; }
  void setProfile(const ExpressionFieldProfile& profile) { profile_ = profile; }
  // The menu a right click shows (empty: none).
  void setExpressionMenu(ExpressionMenu menu) { menu_ = std::move(menu); }
  bool hasExpressionMenu() const { return static_cast<bool>(menu_); }
  // Runs the menu; false when there is none.
  bool showExpressionMenu(const QPoint& globalPos);
  // Gives the field the keyboard focus unless the focus is already inside it: a grid's
  // open cell editor keeps it, so that its text is neither checked nor closed.
  virtual void focusField();

 protected:
  // Marks the widget as this field's, so that expressionFieldOf finds it.
  void registerWidget(QWidget& widget);

 private:
  ExpressionFieldProfile profile_;
  ExpressionMenu menu_;
};

// The expression field a widget (the focused one, or one inside a field) belongs to;
// null when none.
ExpressionField* expressionFieldOf(QWidget* widget);

// An edit line as an expression field; it shows the field's menu on a right click.
// Owned by the line (a child object), so it lives as long as the line.
class LineExpressionField : public ExpressionField {
 public:
  explicit LineExpressionField(QLineEdit& line);
  ~LineExpressionField() override;
  // The line's field, made on first use.
  static LineExpressionField& of(QLineEdit& line);

  QWidget* fieldWidget() override;
  bool hasSelectedText() const override;
  QString fieldText() const override;
  void insertText(const QString& text) override;
  void cut() override;
  void copy() override;
  void paste() override;
  void deleteSelection() override;
  void selectAll() override;

 private:
  QLineEdit& line_;
};

// A plain-text editor as an expression field; it shows the field's menu on a right
// click. Owned by the editor, as the line's field is.
class PlainTextExpressionField : public ExpressionField {
 public:
  explicit PlainTextExpressionField(QPlainTextEdit& edit);
  ~PlainTextExpressionField() override;
  static PlainTextExpressionField& of(QPlainTextEdit& edit);

  QWidget* fieldWidget() override;
  bool hasSelectedText() const override;
  QString fieldText() const override;
  void insertText(const QString& text) override;
  void cut() override;
  void copy() override;
  void paste() override;
  void deleteSelection() override;
  void selectAll() override;

 private:
  QPlainTextEdit& edit_;
};

}  // namespace krv::ui
