#pragma once

#include <QChar>

namespace krv {

class TQXEqRow;

// One caret command on its way to the row that holds the caret. Handlers move the
// caret by replacing Row and Position (and Anchor for selections).
struct TQXEqCaretEvent {
  enum : unsigned char {
    kDelete = 0,
    kLeft = 1,
    kRight = 2,
    kUp = 3,
    kDown = 4,
    kHome = 5,
    kEnd = 6,
    kNextBox = 7,
    kPreviousBox = 8,
  };

  unsigned char Kind = 0;
  TQXEqRow* Row = nullptr;
  int Position = 0;
  int Anchor = 0;
  // On input: the selection is being extended. After a deletion: the handler selected
  // something instead of deleting it.
  bool Extend = false;
  // A text run lost characters to a deletion.
  bool Modified = false;

  TQXEqCaretEvent(unsigned char kind, TQXEqRow* row, int anchor, int position)
      : Kind(kind), Row(row), Position(position), Anchor(anchor) {}
};

// One typed character for the row that holds the caret. The handler sets Row to none
// when it refuses the character.
struct TQXEqCharEvent {
  QChar Char;
  TQXEqRow* Row = nullptr;
  int Position = 0;

  TQXEqCharEvent(QChar ch, TQXEqRow* row, int position) : Char(ch), Row(row), Position(position) {}
};

}  // namespace krv
