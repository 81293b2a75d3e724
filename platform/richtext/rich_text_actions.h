#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/richtext/doc_editor.h"

class QAction;

namespace krv::rt {

class FindDialog;
class RichEdit;

// The rich-text commands that menus, tool bars and popups show, as actions working on
// one target editor (at the level its caret is in). Without a target every action is
// disabled; their states follow the target's selection, undo lists and styles.
class RichTextActions : public QObject {
  Q_OBJECT

 public:
  enum Id {
    // edit
    Undo, Redo, Cut, Copy, Paste, PasteSpecial, SelectAll, Find, FindNext, Replace,
    // text
    Font, Bold, Italic, Underline, StrikeOut, AllCaps, Overline, GrowFont, ShrinkFont, GrowFontOnePoint,
    ShrinkFontOnePoint, TextColor, TextBackColor,
    // paragraph
    Paragraph, ParagraphBorders, AlignLeft, AlignCenter, AlignRight, Justify, WordWrap, IndentMore, IndentLess,
    SingleSpacing, OneAndHalfSpacing, DoubleSpacing, ParaBackColor,
    // insert
    InsertLine, InsertPicture, InsertSymbol,
    // table
    InsertTable, InsertRowAbove, InsertRowBelow, InsertColumnLeft, InsertColumnRight, DeleteRows, DeleteColumns,
    DeleteTable, MergeCells, SplitCells, SelectTable, SelectRows, SelectColumns, SelectCell, CellVAlignDefault,
    CellVAlignTop, CellVAlignMiddle, CellVAlignBottom, ShowGridLines, TableProperties,
    ActionCount
  };
  enum Group { EditGroup, TextGroup, ParagraphGroup, InsertGroup, TableGroup };

  // Increase Indent stops at this left indent.
  static constexpr int maxIndent = 100;

  explicit RichTextActions(QObject* parent = nullptr);
  ~RichTextActions() override;

  QAction* action(Id id) const { return actions_[static_cast<size_t>(id)]; }
  // The actions of a group, in menu order.
  std::vector<QAction*> group(Group group) const;

  // The editor the actions work on; nullptr disables them all.
  void setTarget(RichEdit* target);
  RichEdit* target() const { return target_; }
  // Brings enabled and checked states up to date with the target.
  void updateStates();

  // New tables get these border widths.
  int tableBorderWidth = 1;
  int tableCellBorderWidth = 1;

  // The open Find or Replace dialog (it stays open between searches); null when none
  // was opened or its window has gone.
  FindDialog* findDialog() const;

  // The last search, which Find Next repeats.
  QString findText;
  QString replaceText;
  FindOptions findOptions;

 private:
  QAction* add(Id id, Group group, const QString& caption, const QString& shortcut, std::function<void()> command);
  bool findNext(bool showMiss);

  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void pasteSpecial();
  void selectAll();
  void find();
  void findAgain();
  void replace();
  void openFindDialog(bool replacing);
  // A button of the Find dialog, with the dialog's fields.
  void findCommand(int command);
  void replaceOne();
  // The editor whose selection shows while the Find dialog searches it (null: none).
  void showSelectionWhileSearching(RichEdit* edit);
  void font();
  void textConversion(int conversion);
  void textColor(bool back);
  void paragraph();
  void paragraphBorders();
  void paraConversion(int conversion);
  void paraBackColor();
  void insertLine();
  void insertPicture();
  void insertTable();
  void tableCommand(Id id);
  void tableProperties();

  std::vector<QAction*> actions_;
  std::vector<Group> groups_;
  QPointer<RichEdit> target_;
  std::vector<QMetaObject::Connection> connections_;
  QPointer<FindDialog> findDialog_;
  QPointer<RichEdit> selectionShownIn_;
};

}  // namespace krv::rt
