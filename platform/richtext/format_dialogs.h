#pragma once

#include <QDialog>
#include <functional>

#include "platform/richtext/doc_editor.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace krv::rt {

// Asks for a colour through the presenter; nothing when cancelled.
std::optional<rtl::Color> chooseColor(QWidget* parent, rtl::Color current, const QString& caption);

// "Font": face, size, styles, effects and colours of the selected text.
class FontDialog : public QDialog {
 public:
  explicit FontDialog(const TextFormat& format, QWidget* parent = nullptr);
  TextFormat format() const;
  void setFormat(const TextFormat& format);

 private:
  QComboBox* face_;
  QSpinBox* size_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* strikeOut_;
  QCheckBox* overline_;
  QCheckBox* allCaps_;
  QSpinBox* vShift_;
  TextFormat format_;
};

// "Paragraph": alignment, indents, spacing and tab stops.
class ParagraphDialog : public QDialog {
 public:
  explicit ParagraphDialog(const ParaFormat& format, QWidget* parent = nullptr);
  ParaFormat format() const;
  void setFormat(const ParaFormat& format);

 private:
  QComboBox* alignment_;
  QSpinBox* firstIndent_;
  QSpinBox* leftIndent_;
  QSpinBox* rightIndent_;
  QSpinBox* spaceBefore_;
  QSpinBox* spaceAfter_;
  QSpinBox* lineSpacing_;
  QTableWidget* tabs_;
  ParaFormat format_;
};

// "Paragraph Borders and Background".
class BordersDialog : public QDialog {
 public:
  explicit BordersDialog(const ParaFormat& format, QWidget* parent = nullptr);
  ParaFormat format() const;
  void setFormat(const ParaFormat& format);

 private:
  QComboBox* style_;
  QSpinBox* width_;
  QSpinBox* padding_;
  QCheckBox* sides_[4];
  ParaFormat format_;
};

// "Insert Table": rows and columns.
class InsertTableDialog : public QDialog {
 public:
  explicit InsertTableDialog(QWidget* parent = nullptr);
  int rows() const;
  int columns() const;
  void setSize(int rows, int columns);

 private:
  QSpinBox* rows_;
  QSpinBox* columns_;
};

// "Table Properties": the table's borders, spacing and width, and the current cells'
// width, colour and vertical alignment.
class TablePropertiesDialog : public QDialog {
 public:
  TablePropertiesDialog(const TableFormat& table, const CellFormat& cell, QWidget* parent = nullptr);
  TableFormat tableFormat() const;
  CellFormat cellFormat() const;
  void setFormats(const TableFormat& table, const CellFormat& cell);

 private:
  QSpinBox* borderWidth_;
  QSpinBox* cellBorderWidth_;
  QSpinBox* cellPadding_;
  QSpinBox* cellSpacing_;
  QSpinBox* width_;
  QSpinBox* cellWidth_;
  QComboBox* valign_;
  TableFormat table_;
  CellFormat cell_;
};

// "Paste Special": "Rich text" or "Plain text".
class PasteSpecialDialog : public QDialog {
 public:
  explicit PasteSpecialDialog(bool hasRichText, QWidget* parent = nullptr);
  bool plainText() const;
  void setPlainText(bool plain);

 private:
  QComboBox* kind_;
};

// "Find" and "Replace": the text, the replacement, Match case, Whole word, Up/Down.
// It stays open while the author searches: its buttons (Enter presses Find Next) call
// `onCommand` and leave it open, until Close or Escape hides it.
class FindDialog : public QDialog {
 public:
  enum Command { FindNext = 10, ReplaceOne, ReplaceAll };
  FindDialog(bool replacing, const QString& text, const FindOptions& options, QWidget* parent = nullptr);
  bool replacing() const { return replacement_ != nullptr; }
  QString text() const;
  QString replacement() const;
  FindOptions options() const;
  void set(const QString& text, const QString& replacement, const FindOptions& options);
  // The button of a command; null for the Replace buttons of a Find dialog.
  QPushButton* button(Command command) const;

  std::function<void(Command)> onCommand;

 private:
  QLineEdit* text_;
  QLineEdit* replacement_ = nullptr;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QCheckBox* up_;
  QPushButton* findNext_;
  QPushButton* replaceOne_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
};

}  // namespace krv::rt
