#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace krv {

class TKRVNamedObject;
class TKRVObjectManager;
class TKRVProblem;

namespace rt {
class Item;
class RichDoc;
}  // namespace rt

// Calls `visit` with every text item of a rich text, table cells included.
void ForEachTextItem(rt::RichDoc& doc, const std::function<void(rt::Item&)>& visit);

// An object's element as the object writes it (its name not included), and the
// object read again from such a text (raises when it does not read).
QString WrittenElement(TKRVNamedObject& object);
void ReadWrittenElement(TKRVNamedObject& object, const QString& text);

// `text` with every "~" reference to `object` naming `newName` instead, the
// references resolved with the names as they are now. A reference that a name
// character follows ("~ab" for a and the letter b) is written bracketed
// ("~[len]b"), so that it keeps its end under the new name.
QString RenameReferencesIn(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object,
                           const QString& newName);

// The same in the written element of an object, where the places that name an object
// as a whole are references too: the attributes "varname", "enumvar", "defobj" and
// "graph", a collection's members and the answer boxes of formula markup.
QString RenameReferencesInElement(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object,
                                  const QString& newName);

// The objects the written element of an object refers to, each once, in the order met.
std::vector<TKRVNamedObject*> ObjectsReferredToIn(TKRVObjectManager& objects, const QString& text);

// The names of the answer boxes that a formula's markup in `text` holds ("@INPUT{S1}").
QStringList AnswerBoxesIn(const QString& text);

// Whether `text` holds a "~" reference to `object`.
bool HoldsReferenceTo(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object);

// Everything of the exercise that refers to `object` by a "~" reference (the
// objects' expressions, solutions, conditions, plots, markup and texts, the steps'
// texts and message conditions), rewritten to name `newName`. The texts are found
// while the names are as they are; the returned call applies them once the object
// bears its new name.
std::function<void()> PrepareReferenceRename(TKRVProblem& problem, const TKRVNamedObject& object,
                                             const QString& newName);

// The names of the objects (other than `object` itself, and not deleted ones) that
// refer to `object` by a "~" reference or place it in their text, in the exercise's
// order; "the exercise text" last when a step's text does.
QStringList UsersOf(TKRVProblem& problem, const TKRVNamedObject& object);

}  // namespace krv
