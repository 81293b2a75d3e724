/*
 * Reads and changes a libxml2 tree through light handles around a node pointer, which answer a
 * null node with an empty result. Names are compared byte by byte while they are ASCII and as
 * QString otherwise. While notes are set, reading an attribute or taking an element whole stamps
 * it with the notes' mark, so that a caller can later ask what was left unread. Nodes from
 * elsewhere are copied in, kept text goes through KeptXml, and content can be put off when the
 * document defers it.
 */
#include "platform/xml/node.h"

#include <libxml/tree.h>

#include <cstdint>
#include <optional>

#include "platform/rtl/ascii.h"
#include "platform/xml/deferred_content.h"
#include "platform/xml/document.h"
#include "platform/xml/kept_xml.h"
#include "platform/xml/libxml_text.h"
#include "platform/xml/writer.h"

namespace krv::xml {

using namespace detail;

namespace {

// Null means that no reading is being noted. One pointer serves the whole program, so a caller
// puts back what SetReadNotes gave it.
ReadNotes* currentReadNotes = nullptr;

// Compares the ASCII bytes of `part` with `text` from `at` on, moving `at` past them.
// Empty when a byte outside ASCII leaves the answer to the general comparison.
std::optional<bool> matchAsciiPart(const char* part, QStringView text, qsizetype& at, Qt::CaseSensitivity sensitivity) {
  // True says only that the rest of the text starts with `part`. For "a:b" the calls with "a", ":"
  // and "b" move `at` from 0 to 1, 2 and 3, and the caller then checks that 3 is the whole length.
  for (; *part; ++part, ++at) {
    const auto byte = static_cast<unsigned char>(*part);
    if (byte >= 0x80) return std::nullopt;
    if (at >= text.size()) return false;
    const char16_t c = text[at].unicode();
    if (c >= 0x80) return std::nullopt;
    if (c != byte && (sensitivity == Qt::CaseSensitive || rtl::AsciiLower(c) != rtl::AsciiLower(char16_t(byte)))) return false;
  }
  return true;
}

// Whether the unprefixed `name` equals `text`, as long as the characters compared are
// ASCII; empty at the first pair that is not, for the general comparison.
std::optional<bool> sameAsciiName(const xmlChar* name, QStringView text, Qt::CaseSensitivity sensitivity) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t byte = name[i];
    const char16_t c = text[i].unicode();
    // Tested before the next byte is read, so the loop never runs past the end of the name.
    if (byte == 0) return false;  // the name is shorter
    if (byte >= 0x80 || c >= 0x80) return std::nullopt;
    if (byte != c && (sensitivity == Qt::CaseSensitive || rtl::AsciiLower(byte) != rtl::AsciiLower(c))) return false;
  }
  // The text is used up, so the name must end here too: "idx" asked for as "id" still has x at
  // index 2 and differs.
  return name[size] == 0;
}

// Whether the qualified name equals `text`: ASCII names byte by byte, without building
// either side as a string; others as QString compares them.
bool qualifiedNameEquals(const xmlNs* ns, const xmlChar* name, QStringView text, Qt::CaseSensitivity sensitivity) {
  // Most names are unprefixed ASCII: compared here in one pass, a byte against a character.
  if (!(ns && ns->prefix)) {
    if (const std::optional<bool> same = sameAsciiName(name, text, sensitivity)) return *same;
  }
  // An unprefixed name gets here only when a pair was not ASCII; this second pass stops at that
  // same pair and leaves the answer to QString.
  qsizetype at = 0;
  std::optional<bool> same = true;
  if (ns && ns->prefix) {
    same = matchAsciiPart(chars(ns->prefix), text, at, sensitivity);
    if (same == true) same = matchAsciiPart(":", text, at, sensitivity);
  }
  if (same == true) same = matchAsciiPart(chars(name), text, at, sensitivity);
  if (same) return *same && at == text.size();
  return QString::fromUtf8(qualifiedName(ns, name)).compare(text, sensitivity) == 0;
}

xmlAttr* findAttribute(xmlNode* node, QStringView name, Qt::CaseSensitivity sensitivity) {
  if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
  // Most attributes an element holds differ from the one asked for in their first letter:
  // those are passed over here.
  const char16_t first = name.isEmpty() ? 0 : name.front().unicode();
  // The first letter can settle it only where case counts and the letter is a single byte in
  // UTF-8; an empty name gives 0 and turns the shortcut off.
  const bool firstSettles = sensitivity == Qt::CaseSensitive && first != 0 && first < 0x80;
  for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    // Asked for "id", "width" is passed over on its w. An attribute with a namespace is compared
    // in full, as its written name may start with a prefix.
    if (firstSettles && !attribute->ns && attribute->name[0] != first) continue;
    if (qualifiedNameEquals(attribute->ns, attribute->name, name, sensitivity)) return attribute;
  }
  return nullptr;
}

// Stamps the attribute as read and remembers it as the last one. A name asked for in another
// letter case is recorded as well: WIDTH in the document, asked for as Width, stores Width.
// Attributes with a namespace are left out of that record.
void noteRead(const xmlAttr* attribute, QStringView askedName, Qt::CaseSensitivity sensitivity) {
  ReadNotes* notes = currentReadNotes;
  if (!notes || !attribute) return;
  notes->NoteRead(attribute);
  notes->last = attribute;
  if (sensitivity == Qt::CaseInsensitive && !attribute->ns &&
      !qualifiedNameEquals(nullptr, attribute->name, askedName, Qt::CaseSensitive))
    notes->askedAs.emplace(attribute, askedName.toString());
}

void noteWhole(const xmlNode* node) {
  if (currentReadNotes && node) currentReadNotes->NoteWhole(node);
}

// All the text an element holds; a text that is its only child is taken as it stands.
QString elementText(xmlNode* element) {
  // Spares the string that xmlNodeGetContent allocates. CDATA, an entity reference or several
  // children need the joined text below.
  if (const xmlNode* only = element->children; only && !only->next && only->type == XML_TEXT_NODE)
    return toQString(only->content);
  return takeQString(xmlNodeGetContent(element));
}

// Whether an element or an attribute at or below `node` has a namespace.
bool usesNamespaces(const xmlNode* node) {
  if (node->type != XML_ELEMENT_NODE) return false;
  // The answer decides whether appendXmlTo needs a copy; a declaration counts even where no name
  // uses it.
  if (node->ns || node->nsDef) return true;
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
    if (attribute->ns) return true;
  for (const xmlNode* child = node->children; child; child = child->next)
    if (usesNamespaces(child)) return true;
  return false;
}

void appendImportedNode(xmlNode* parent, const xmlNode* source) {
  if (source->type == XML_DTD_NODE || source->type == XML_DOCUMENT_TYPE_NODE) return;
  // Kept text is known by the address of its node's name. A plain copy would have its name at
  // another address and pass for a comment, so the text itself is taken and put in anew.
  if (isKeptText(source)) {
    KeptXml kept;
    kept.Append(Node(const_cast<xmlNode*>(source)));
    kept.AppendTo(Element(parent));
    return;
  }
  // The source stays in its own tree. libxml2 joins a copied text to a text already at the end of
  // the parent and frees the copy, so the copy's pointer must not be used afterwards.
  xmlAddChild(parent, xmlDocCopyNode(const_cast<xmlNode*>(source), parent->doc, 1));
}

}  // namespace

NodeKind Node::kind() const {
  if (!node_) return NodeKind::Other;
  // Nearly every node is an element or a text: told apart by plain tests, which the
  // processor predicts better than the jump of the switch.
  if (node_->type == XML_ELEMENT_NODE) return NodeKind::Element;
  if (node_->type == XML_TEXT_NODE) return NodeKind::Text;
  switch (node_->type) {
    case XML_CDATA_SECTION_NODE: return NodeKind::CData;
    // A node standing for kept text has this type too; KeptXml::IsKeptText tells the two apart.
    case XML_COMMENT_NODE: return NodeKind::Comment;
    case XML_PI_NODE: return NodeKind::ProcessingInstruction;
    case XML_ENTITY_REF_NODE: return NodeKind::EntityReference;
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE: return NodeKind::DocumentType;
    default: return NodeKind::Other;
  }
}

QString Node::name() const {
  if (!node_) return QString();
  if (node_->type == XML_ELEMENT_NODE) return qualifiedNameText(node_->ns, node_->name);
  switch (node_->type) {
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE: return toQString(node_->name);
    // Texts and comments carry a fixed name from the library, or the mark of kept text, neither of
    // which is a name from the document.
    default: return QString();
  }
}

QString Node::text() const {
  if (!node_) return QString();
  if (node_->type == XML_ELEMENT_NODE) return elementText(node_);
  switch (node_->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return toQString(node_->content);
    case XML_ENTITY_REF_NODE: return takeQString(xmlNodeGetContent(node_));
    default: return QString();
  }
}

bool Node::isElementNamed(QStringView name) const {
  return node_ && node_->type == XML_ELEMENT_NODE && qualifiedNameEquals(node_->ns, node_->name, name, Qt::CaseInsensitive);
}

QByteArrayView Node::unprefixedElementName() const {
  // A default namespace has no prefix, so its elements count as unprefixed. The view points into
  // the node and lasts no longer than the node's name does.
  if (!node_ || node_->type != XML_ELEMENT_NODE || (node_->ns && node_->ns->prefix)) return {};
  return QByteArrayView(chars(node_->name));
}

int Node::line() const { return node_ ? static_cast<int>(xmlGetLineNo(node_)) : 0; }

Node Node::parent() const {
  if (!node_ || !node_->parent || node_->parent->type == XML_DOCUMENT_NODE) return Node();
  return Node(node_->parent);
}

Node Node::firstChild() const {
  // An entity reference's child link points at its declaration, not at content.
  if (!node_ || node_->type == XML_ENTITY_REF_NODE) return Node();
  return Node(node_->children);
}

Node Node::nextSibling() const { return node_ ? Node(node_->next) : Node(); }

bool Node::hasChildren() const { return !firstChild().isNull(); }

std::vector<Node> Node::children() const {
  std::vector<Node> result;
  for (Node child = firstChild(); child; child = child.nextSibling()) result.push_back(child);
  return result;
}

Element Node::toElement() const { return isElement() ? Element(node_) : Element(); }

QString Node::toXml() const {
  // Marks the element as taken whole, so turning it to text counts as reading it; LoggedXml does
  // so too.
  noteWhole(node_);
  return node_ ? nodeText(*this, LineEnd::Lf) : QString();
}

QString Node::toStandaloneXml() const { return toXml(); }

void Node::appendXmlTo(QByteArray& out) const {
  noteWhole(node_);
  if (!node_) return;
  if (isKeptText(node_)) {
    std::string text;
    appendKeptText(text, node_, false);
    out.append(text.data(), static_cast<qsizetype>(text.size()));
    return;
  }
  if (!usesNamespaces(node_)) {
    appendNode(out, *this, LineEnd::Lf);
    return;
  }
  // A copy into another document declares the prefixes it uses from above.
  Document scratch;
  xmlNode* copy = xmlDocCopyNode(node_, scratch.raw(), 1);
  xmlAddChild(reinterpret_cast<xmlNode*>(scratch.raw()), copy);
  appendNode(out, Node(copy), LineEnd::Lf);
}

namespace {

// Each notes' mark: a number no other notes of this run had.
std::uintptr_t lastReadMark = 0;

}  // namespace

// Marks start at 1, so an attribute or element whose field is null never looks read.
ReadNotes::ReadNotes() : mark_(reinterpret_cast<const void*>(++lastReadMark)) {}

// Called for every child a streamed reading frees: the sets, nearly always empty, are
// cleared only when they hold something.
void ReadNotes::Forget() {
  if (!askedAs.empty()) askedAs.clear();
  if (!said.empty()) said.clear();
  last = nullptr;
  // A new mark makes the earlier stamps stale at once, without a walk over the tree: fields
  // stamped 5 no longer match mark 6.
  mark_ = reinterpret_cast<const void*>(++lastReadMark);
}

bool ReadNotes::WasRead(const _xmlAttr* attribute) const { return attribute->_private == mark_; }

void ReadNotes::NoteRead(const _xmlAttr* attribute) const {
  // The stamp lives in the attribute itself, so other notes reading the same attribute replace it,
  // and no other code may use this field while notes are in use.
  const_cast<_xmlAttr*>(attribute)->_private = const_cast<void*>(mark_);
}

// Only the element itself carries the stamp, not what is inside it, so a caller that meets a
// descendant has to ask about its ancestors.
bool ReadNotes::WasTakenWhole(const _xmlNode* element) const { return element->psvi == mark_; }

// An element's psvi is libxml2's for schema validation, which no reading does; a text
// node's may hold its line.
void ReadNotes::NoteWhole(const _xmlNode* node) const {
  if (node->type == XML_ELEMENT_NODE) const_cast<_xmlNode*>(node)->psvi = const_cast<void*>(mark_);
}

ReadNotes* SetReadNotes(ReadNotes* notes) {
  ReadNotes* before = currentReadNotes;
  currentReadNotes = notes;
  return before;
}

ReadNotes* CurrentReadNotes() { return currentReadNotes; }

std::vector<Attribute> Element::attributes() const {
  std::vector<Attribute> result;
  if (!node_) return result;
  for (xmlAttr* attribute = node_->properties; attribute; attribute = attribute->next) {
    noteRead(attribute, {}, Qt::CaseSensitive);
    result.push_back({qualifiedNameText(attribute->ns, attribute->name), attributeValue(attribute)});
  }
  return result;
}

// Gives the same list as attributes() with the libxml2 pointers, but stamps nothing, so it can be
// used while checking what was read.
std::vector<std::pair<const _xmlAttr*, Attribute>> Element::attributeNodes() const {
  std::vector<std::pair<const _xmlAttr*, Attribute>> result;
  if (!node_) return result;
  for (xmlAttr* attribute = node_->properties; attribute; attribute = attribute->next)
    result.push_back({attribute, {qualifiedNameText(attribute->ns, attribute->name), attributeValue(attribute)}});
  return result;
}

int Element::attributeCount() const {
  int count = 0;
  if (node_)
    for (xmlAttr* attribute = node_->properties; attribute; attribute = attribute->next) ++count;
  return count;
}

bool Element::hasAttribute(QStringView name) const {
  const xmlAttr* attribute = findAttribute(node_, name, Qt::CaseSensitive);
  noteRead(attribute, name, Qt::CaseSensitive);
  return attribute != nullptr;
}

QString Element::attribute(QStringView name) const {
  const xmlAttr* attribute = findAttribute(node_, name, Qt::CaseSensitive);
  noteRead(attribute, name, Qt::CaseSensitive);
  // Missing and empty both come out as an empty string; hasAttribute tells them apart.
  return attribute ? attributeValue(attribute) : QString();
}

QString Element::attributeNoCase(QStringView name) const {
  const xmlAttr* attribute = findAttribute(node_, name, Qt::CaseInsensitive);
  noteRead(attribute, name, Qt::CaseInsensitive);
  return attribute ? attributeValue(attribute) : QString();
}

QString Element::attributeNameNoCase(QStringView name) const {
  const xmlAttr* attribute = findAttribute(node_, name, Qt::CaseInsensitive);
  return attribute ? qualifiedNameText(attribute->ns, attribute->name) : QString();
}

void Element::renameAttribute(QStringView from, const QString& to) {
  // Only the local name changes: value, place and namespace stay, so x:a renamed to b reads as
  // x:b.
  if (xmlAttr* existing = findAttribute(node_, from, Qt::CaseSensitive))
    xmlNodeSetName(reinterpret_cast<xmlNode*>(existing), xmlChars(to.toUtf8()));
}

void Element::setAttribute(const QString& name, const QString& value) {
  if (!node_) return;
  const QByteArray utf8Value = value.toUtf8();
  if (xmlAttr* existing = findAttribute(node_, name, Qt::CaseSensitive)) {
    // Set through the found attribute's own namespace and local name, so that x:id is changed in
    // place and not added a second time.
    xmlSetNsProp(node_, existing->ns, existing->name, xmlChars(utf8Value));
  } else {
    xmlSetProp(node_, xmlChars(name.toUtf8()), xmlChars(utf8Value));
  }
}

void Element::removeAttribute(const QString& name) {
  if (xmlAttr* existing = findAttribute(node_, name, Qt::CaseSensitive)) xmlRemoveProp(existing);
}

std::vector<Element> Element::childElements() const {
  std::vector<Element> result;
  for (Node child = firstChild(); child; child = child.nextSibling())
    if (child.isElement()) result.emplace_back(child.raw());
  return result;
}

Element Element::firstChildElementNoCase(QStringView name) const {
  for (Node child = firstChild(); child; child = child.nextSibling())
    if (child.isElementNamed(name)) return Element(child.raw());
  return Element();
}

Element Element::appendElement(const QString& name) {
  if (!node_) return Element();
  xmlNode* child = xmlNewDocNode(node_->doc, nullptr, xmlChars(name.toUtf8()), nullptr);
  return Element(xmlAddChild(node_, child));
}

void Element::appendText(const QString& text) {
  if (!text.isEmpty()) appendTextNode(text);
}

void Element::appendTextNode(const QString& text) {
  if (!node_) return;
  xmlAddChild(node_, xmlNewDocText(node_->doc, xmlChars(text.toUtf8())));
}

void Element::appendImported(const Node& source) {
  noteWhole(source.raw());
  if (node_ && source) appendImportedNode(node_, source.raw());
}

namespace {

detail::DeferredContent* deferredContentOf(const xmlNode* node) {
  return node && node->doc ? static_cast<detail::DeferredContent*>(node->doc->_private) : nullptr;
}

}  // namespace

void Element::appendContentLater(ContentWriter write) {
  if (detail::DeferredContent* deferred = deferredContentOf(node_)) {
    // Stored by node, so a second call replaces the first writer, and what the writer refers to
    // must last until writeContentLater runs it.
    deferred->writers[node_] = std::move(write);
    return;
  }
  write([this](const Node& node) { appendImported(node); });
}

bool Element::hasContentLater() const {
  const detail::DeferredContent* deferred = deferredContentOf(node_);
  return deferred && deferred->writers.contains(node_);
}

void Element::writeContentLater(const std::function<void(const Node&)>& write) const {
  const detail::DeferredContent* deferred = deferredContentOf(node_);
  if (!deferred) return;
  // The writer stays stored, so a second call writes the content again.
  if (const auto found = deferred->writers.find(node_); found != deferred->writers.end()) found->second(write);
}

// `child` must be a child of this element; null puts the source first. Nothing is returned to go
// on from: inserting element A and then B after the same C gives C, B, A.
void Element::insertImportedAfter(const Node& source, const Node& child) {
  noteWhole(source.raw());
  if (!node_ || !source) return;
  if (source.raw()->type == XML_DTD_NODE || source.raw()->type == XML_DOCUMENT_TYPE_NODE) return;
  if (isKeptText(source.raw())) {
    KeptXml kept;
    kept.Append(source);
    kept.InsertInto(*this, child);
    return;
  }
  xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(source.raw()), node_->doc, 1);
  if (child) {
    xmlAddNextSibling(const_cast<xmlNode*>(child.raw()), copy);
  } else if (node_->children) {
    xmlAddPrevSibling(node_->children, copy);
  } else {
    xmlAddChild(node_, copy);
  }
}

void Element::appendImportedChildren(const Node& source) {
  // Listed first: the source may be this element.
  for (const Node& child : source.children()) appendImported(child);
}

}  // namespace krv::xml
