#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace krv {

class TKRVNamedObject;
class TKRVObjectManager;

// Flags of TKRVProblem::ExpandTextEx, to be or-ed.
enum TKRVExpandFlag : int {
  efResponse = 1,         // an input field without a property shows its "response", not its "output"
  efParenthesize = 2,     // a variable's value in parentheses, except a math variable's
  efKeepMathResults = 4,  // a math variable's value is not converted to markup
  efPlainNumbers = 8,     // a value text holding "@CNUM" gives the variable's plain value
  efEquations = 16,       // a symbolic variable shows its "eq" property, when the document allows
  efUnformatted = 32,     // a variable without a property shows its "unf" property
  efExpressionNumbers = 64,  // a variable's number in exponent form is written as the
                             // expression language reads it: "1.23E5" as "(1.23*10^5)"
};

// A number text in exponent form ("1.23E5", "-4.631E-5") rewritten without the
// exponent, which the expression language does not have (E is the constant e there):
// "(1.23*10^5)", "(-4.631/10^5)". Any other text is returned unchanged.
QString ExponentFreeNumberText(const QString& text);

// A letter, digit or "_": the characters of a plain reference's name.
inline bool IsReferenceNameChar(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A "~" reference measured in a text. Its forms: "~" name ["." property], where
// name and property are the longest runs of letters, digits and "_" that name an
// object and one of its properties; "~[" name ["." property] "]", where the name
// runs to the first ".", "\" or "]" and the property to the first "\" or "]", each
// matching as a whole; and for an array, a property "~" + the name of an object
// whose value is the index.
struct TKRVReference {
  TKRVNamedObject* object = nullptr;  // null: no reference starts there
  bool bracketed = false;
  qsizetype nameEnd = 0;  // just after the name
  bool period = false;    // a "." follows the name
  QString property;       // the property that matched; empty when none did
  qsizetype end = 0;      // just after the name, or after the property when one matched
};

// The reference that starts at `start`, the position just after a "~".
TKRVReference MatchReferenceAt(TKRVObjectManager& objects, const QString& text, qsizetype start);

// The texts references last showed of variables' values, each kept while nothing it
// was made from changed: no value of any variable (variableValueChanges), the same
// flags, the variable's ShownTextKey, and the document's settings that mark numbers.
// Formatting and marking a value again at each of its references is most of what a
// first display spends on references. A variable's text lies in a slot chosen by its
// address, where another variable's may take its place: the text is then made again.
class ShownValueTexts {
 public:
  struct Settings {
    QChar separator;
    int currency = 0;
    bool siCommaDecimal = false;
    bool symbolicAsEquations = false;
    bool operator==(const Settings&) const = default;
  };
  // Drops every text when the settings are not those of the texts kept.
  void Follow(const Settings& settings);
  // The text kept for the variable; null when none stands.
  const QString* Find(const TKRVNamedObject* variable, int flags, int key) const;
  void Keep(const TKRVNamedObject* variable, int flags, int key, const QString& text);

 private:
  struct Kept {
    const TKRVNamedObject* variable = nullptr;
    std::uint64_t valueChanges = 0;
    int flags = 0;
    int key = -1;
    QString text;
  };
  static constexpr int kSlotBits = 7;
  static std::size_t SlotOf(const TKRVNamedObject* variable);
  std::unique_ptr<Kept[]> slots_;  // 2^kSlotBits of them once a text is kept
  Settings settings_;
};

}  // namespace krv
