/*
 * Writes drawn objects as text and builds them again from it. An object is its type word followed
 * by words for its points, style, label and text, with semicolons between objects. Reading splits
 * the entire text first, then creates each object from its first word and lets ReadWord apply the
 * others. ObjectText and ReadWord must agree on the words, and Quoted must cover what Tokenise
 * treats specially. A word that fits nothing throws, so a call returns all objects or none.
 */
#include "graph/drawn_objects_text.h"

#include <algorithm>

#include <QStringList>

#include "core/number_mask.h"
#include "graph/edit_object_kinds.h"
#include "platform/errors.h"

namespace krv {

// ObjectText writes no color, so arrows and regions get theirs here. A null object passes through,
// as dynamic_cast of null gives null; ReadDrawnObjectsText then throws.
std::unique_ptr<TKRVXYGraphEditObject> CreateReadObject(const QString& typeWord, EditObjectContext* context) {
  std::unique_ptr<TKRVXYGraphEditObject> object = CreateEditObject(typeWord, context);
  if (dynamic_cast<TKRVXYGraphEditArrow1*>(object.get()) || dynamic_cast<TKRVXYGraphEditArrow2*>(object.get()))
    object->Color = rtl::RGB(255, 0, 0);
  if (dynamic_cast<TKRVXYGraphEditRegion*>(object.get())) object->Color = TKRVXYGraphEditRegion::kRegionColor;
  return object;
}

namespace {

// A value written bare, or in double quotes when it holds white space, ";", brackets or
// quotes: everything the reader splits or counts outside quotes.
QString Quoted(const QString& text) {
  // An empty text is not bare and becomes "", while say "hi" becomes "say ""hi""".
  const bool bare = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
    return c.isSpace() || c == u';' || c == u'"' || c == u'(' || c == u')';
  });
  if (bare) return text;
  QString escaped = text;
  escaped.replace(u'"', QStringLiteral("\"\""));
  return u'"' + escaped + u'"';
}

QString PointText(const TQXGraphExprPt& point) {
  // A coordinate that can be evaluated is written as its value; the expression texts are used only
  // when GetX or GetY throws.
  try {
    return QStringLiteral("(%1,%2)").arg(FormatSignificant(4, point.GetX()), FormatSignificant(4, point.GetY()));
  } catch (const std::exception&) {
    // The two-argument arg fills both markers in one pass, so a %1 inside an expression is not
    // replaced.
    return QStringLiteral("(%1,%2)").arg(point.XText, point.YText);
  }
}

QString ObjectText(const TKRVXYGraphEditObject& object) {
  QStringList words{object.TypeName};
  for (int i = 0; i < object.PointCount(); ++i) words << PointText(object.GetPoint(i));
  if (object.LineStyle == 1) words << QStringLiteral("dashed");
  if (const auto* parabola = dynamic_cast<const TKRVXYGraphEditParabola*>(&object);
      parabola && parabola->Orientation == ptLeftRight)
    words << QStringLiteral("leftright");
  // An empty label is left out, but a text object writes text= even when it is empty.
  if (!object.Label.isEmpty()) words << QStringLiteral("label=") + Quoted(object.Label);
  if (const auto* text = dynamic_cast<const TKRVXYGraphEditText*>(&object))
    words << QStringLiteral("text=") + Quoted(text->Text);
  return words.join(u' ');
}

// Splits one object's text into words: blanks separate, "(...)" and "..." hold blanks.
struct Word {
  QString text;   // as written, quotes removed from the value
  QString raw;    // as written
};

[[noreturn]] void NotAnObject(const QString& word) { throw KrvError(QStringLiteral("Not a drawn object: ") + word); }

// The objects' texts split at ";" outside quotes, each split into words.
std::vector<std::vector<Word>> Tokenise(const QString& text) {
  // Starting with one object keeps back() valid. An empty text or a trailing ";" leaves an empty
  // word list, which the reader skips.
  std::vector<std::vector<Word>> objects(1);
  Word word;
  bool inQuotes = false;
  int depth = 0;
  auto finishWord = [&] {
    // Tests raw because a word of just "" has an empty text.
    if (!word.raw.isEmpty()) objects.back().push_back(word);
    word = {};
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      word.raw += c;
      if (c == u'"') {
        // A doubled quote stands for one; skipping the second keeps it from closing the quotes.
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          word.text += c;
          word.raw += c;
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        word.text += c;
      }
    } else if (c == u'"') {
      inQuotes = true;
      word.raw += c;
    } else if (c == u'(') {
      ++depth;
      word.raw += c;
      word.text += c;
    } else if (c == u')') {
      // A closing bracket without its opening one would hide an opening one after it.
      if (depth == 0) NotAnObject(word.raw + c);
      --depth;
      word.raw += c;
      word.text += c;
    } else if (depth == 0 && c == u';') {
      finishWord();
      objects.emplace_back();
    } else if (depth == 0 && c.isSpace()) {
      // Only at depth 0, so "(1, 2)" stays one word.
      finishWord();
    } else {
      word.raw += c;
      word.text += c;
    }
  }
  if (inQuotes || depth != 0) NotAnObject(word.raw);
  finishWord();
  return objects;
}

void ReadPoint(TKRVXYGraphEditObject& object, const Word& word) {
  const QString inner = word.text.mid(1, word.text.size() - 2);
  const qsizetype comma = inner.indexOf(u',');
  // Quotes belong to labels and texts: a coordinate holding one could not be written back.
  if (!word.text.endsWith(u')') || comma < 0 || word.raw.contains(u'"')) NotAnObject(word.raw);
  TQXGraphExprPt& point = object.AddPoint();
  // "(1, 2*3)" stores 1 and 2*3 as texts, without evaluating them here.
  point.XText = inner.left(comma).trimmed();
  point.YText = inner.mid(comma + 1).trimmed();
  if (point.XText.isEmpty() || point.YText.isEmpty()) NotAnObject(word.raw);
}

bool StartsWithKey(const QString& text, const char* key) { return text.startsWith(QLatin1String(key), Qt::CaseInsensitive); }

// Keywords are matched on raw and values taken from text, so "dashed" in quotes is refused rather
// than read as the style.
void ReadWord(TKRVXYGraphEditObject& object, const Word& word) {
  if (word.text.startsWith(u'(')) {
    ReadPoint(object, word);
  } else if (word.raw.compare(u"dashed", Qt::CaseInsensitive) == 0) {
    object.LineStyle = 1;
  } else if (auto* parabola = dynamic_cast<TKRVXYGraphEditParabola*>(&object);
             parabola && word.raw.compare(u"leftright", Qt::CaseInsensitive) == 0) {
    parabola->Orientation = ptLeftRight;
  } else if (StartsWithKey(word.raw, "label=")) {
    // The key stands before any quote, so raw and text begin with the same six characters and
    // mid(6) is the unquoted value.
    object.Label = word.text.mid(6);
  } else if (auto* text = dynamic_cast<TKRVXYGraphEditText*>(&object); text && StartsWithKey(word.raw, "text=")) {
    text->Text = word.text.mid(5);
  } else {
    NotAnObject(word.raw);
  }
}

}  // namespace

QString DrawnObjectsText(const std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& objects) {
  QStringList texts;
  // Each entry is dereferenced, so the list must hold no null.
  for (const auto& object : objects) texts << ObjectText(*object);
  return texts.join(QStringLiteral("; "));
}

std::vector<std::unique_ptr<TKRVXYGraphEditObject>> ReadDrawnObjectsText(const QString& text,
                                                                         EditObjectContext* context) {
  std::vector<std::unique_ptr<TKRVXYGraphEditObject>> result;
  // Splitting ends, or throws, before the first object is created.
  for (const std::vector<Word>& words : Tokenise(text)) {
    if (words.empty()) continue;
    std::unique_ptr<TKRVXYGraphEditObject> object = CreateReadObject(words.front().raw, context);
    if (!object) NotAnObject(words.front().raw);
    for (size_t i = 1; i < words.size(); ++i) ReadWord(*object, words[i]);
    result.push_back(std::move(object));
  }
  return result;
}

}  // namespace krv
