#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <map>

#include "equation/insert_commands.h"

namespace krv {

class TQXEqEditor;
class TQXEqDocument;

// What a palette button does to its editor: type a character through the editor's
// typing path, insert an operator or a named symbol, or run a construct command.
struct TPaletteCommand {
  enum Kind { Type, Operator, Symbol, Construct };
  Kind kind;
  int number;                // the character (Type), operator code or symbol index
  TQXEqCommand construct{};  // for Construct
};

// One button of the catalogue: its name, the indexes of its four face pictures in the
// "27x27 Buttons" list (A normal, B hover, C pressed, D disabled), its group (0..9)
// and its command.
struct TPaletteButtonRec {
  const char* name;
  int faceA, faceB, faceC, faceD;
  int group;
  TPaletteCommand command;
};

inline constexpr int kPaletteButtonCount = 63;
inline constexpr int kPaletteGroupCount = 10;
inline constexpr int kPaletteButtonSize = 27;

// The catalogue in table order, which is also catalogue order (groups ascending).
const TPaletteButtonRec* PaletteButtons();
// The eight names a palette shows unless an exercise chooses others.
const QStringList& DefaultPaletteNames();

// Runs a button's command on an editor. A superscript goes in only where the script
// guard allows one, in authoring too.
void RunPaletteCommand(const TPaletteButtonRec& button, TQXEqEditor& editor);
// Adds what the command inserts to a formula document (scripts get an empty base box),
// so that a button's face shows what the button makes.
void AddPaletteFormula(const TPaletteButtonRec& button, TQXEqDocument& document);

// Draws a formula in `ink` on a transparent picture, at the largest point size up to
// `largestPoints` at which it fits `limit` (or at 5 points when none does).
QImage TypesetIntoBox(TQXEqDocument& document, QSize limit, QColor ink, int largestPoints = 12);

// The palette image module: one process-wide object holding the button lookup and the
// pictures, which are typeset from formulas when first asked for (a GUI application
// must exist by then).
class TdmPalette {
 public:
  // The picture sets of the image list.
  enum class Strip { Buttons, More, Undo, Help };
  enum class FaceKind { Normal, Hover, Pressed, Disabled };

  static TdmPalette& Instance();

  // The catalogue record of a name (letter case ignored); none for other names.
  const TPaletteButtonRec* FindButton(const QString& name) const;

  // A picture of the "27x27 Buttons" set by its index; empty for an unused index.
  QPixmap ButtonPicture(int index);
  // The face of a strip button: "more 34x19", "undo 54x19", "help 20x19".
  QPixmap StripPicture(Strip strip, FaceKind face);
  static QSize StripSize(Strip strip);
  // The palette's "borders" list: 0 top, 1 bottom, 2 and 3 the same in the alternate
  // look, `width` wide.
  QPixmap BorderPicture(int index, int width);

 private:
  TdmPalette();

  // Which button and face kind each used picture index shows.
  struct FaceUse {
    const TPaletteButtonRec* button;
    FaceKind face;
  };

  QHash<QString, const TPaletteButtonRec*> byName_;
  std::map<int, FaceUse> faceUses_;
  std::map<int, QPixmap> buttonPictures_;
  std::map<std::pair<int, int>, QPixmap> stripPictures_;
};

}  // namespace krv
