#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

#include "platform/xml/node.h"

namespace krv::xml {

class Document;

// Serialisation of nodes as UTF-8 XML text. The escapes make a write, read and
// write again give the same bytes:
// - text: & < > as entities, CR as "&#13;";
// - attribute values: & < > " as entities, CR, LF and TAB as "&#13;" "&#10;" "&#9;";
// - characters that XML 1.0 does not allow are left out.
// With `LineEnd::CrLf` every line feed left in the output (text, comments,
// instructions, CDATA) is written as CR LF; with `LineEnd::Lf` it stays LF.
enum class LineEnd { Lf, CrLf };

// `<?xml version="..." encoding="UTF-8"?>` (plus standalone when the document has
// it), without a line break.
QByteArray declaration(const Document& document);

// `<name attributes`: the start tag without its closing bracket.
void appendStartTagOpen(QByteArray& out, const Element& element);
// `</name>`
void appendEndTag(QByteArray& out, const Element& element);
// The whole node with its content.
void appendNode(QByteArray& out, const Node& node, LineEnd lineEnd);
// The same text decoded.
QString nodeText(const Node& node, LineEnd lineEnd);

// The whole document, declaration first, as Document::toBytes gives it, handed to `write`
// a block at a time: a digest or a file of a long document need not hold its text whole.
using BlockWriter = std::function<void(QByteArrayView block)>;
void writeDocument(const Document& document, const BlockWriter& write);

void appendEscapedText(QByteArray& out, const char* utf8, LineEnd lineEnd);
void appendEscapedAttribute(QByteArray& out, const char* utf8);

}  // namespace krv::xml
