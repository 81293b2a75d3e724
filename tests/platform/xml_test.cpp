#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/xml/document.h"
#include "platform/xml/entity_expansion.h"
#include "platform/xml/writer.h"

namespace krv::xml {
namespace {

struct Problem {
  QString message;
  QString related;
};

Document parseCollecting(const QByteArray& bytes, std::vector<Problem>* problems) {
  return Document::parse(bytes, [problems](const QString& message, const QString& related) {
    problems->push_back({message, related});
  });
}

TEST(Xml, ReadsNodesOfEveryKindInOrder) {
  const Document doc = Document::parse(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r [<!ENTITY co \"Corvan &amp; Co\">]>\n"
      "<r><?pi data?><!--note-->text<![CDATA[<raw>]]>&co;<e/></r>");
  const Element root = doc.documentElement();
  ASSERT_FALSE(root.isNull());
  EXPECT_EQ(root.name(), "r");
  const std::vector<Node> children = root.children();
  ASSERT_EQ(children.size(), 6u);
  // The entity reference is read as the entity's content.
  const NodeKind kinds[] = {NodeKind::ProcessingInstruction, NodeKind::Comment, NodeKind::Text,
                            NodeKind::CData, NodeKind::Text, NodeKind::Element};
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i].kind(), kinds[i]) << i;
  EXPECT_EQ(children[0].name(), "pi");
  EXPECT_EQ(children[0].text(), "data");
  EXPECT_EQ(children[1].text(), "note");
  EXPECT_EQ(children[3].text(), "<raw>");
  EXPECT_EQ(children[4].text(), "Corvan & Co");
  EXPECT_EQ(root.text(), "text<raw>Corvan & Co");
  EXPECT_EQ(children[0].toXml(), "<?pi data?>");
  EXPECT_EQ(doc.children().front().kind(), NodeKind::DocumentType);
}

TEST(Xml, AttributesKeepTheirOrderAndAreFoundExactlyOrInAnyCase) {
  Document doc = Document::parse("<e b=\"2\" A=\"1\" c=\"&#10;x\"/>");
  Element e = doc.documentElement();
  const std::vector<Attribute> attributes = e.attributes();
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].name, "b");
  EXPECT_EQ(attributes[1].name, "A");
  EXPECT_EQ(attributes[2].value, "\nx");
  EXPECT_EQ(e.attribute(u"A"), "1");
  EXPECT_EQ(e.attribute(u"a"), "");
  EXPECT_FALSE(e.hasAttribute(u"a"));
  EXPECT_EQ(e.attributeNoCase(u"a"), "1");

  e.setAttribute("b", "two");  // keeps its place
  e.setAttribute("d", "<&\">");
  e.removeAttribute("c");
  EXPECT_EQ(e.toXml(), "<e b=\"two\" A=\"1\" d=\"&lt;&amp;&quot;&gt;\"/>");
}

// Names are compared without converting them; every kind of name must still match
// only itself: prefixed names, names that begin another, letters outside ASCII.
TEST(Xml, AttributeNamesMatchWholeNamesWithPrefixesAndLettersOutsideAscii) {
  const Document doc = Document::parse(
      "<e xmlns:p=\"urn:p\" name=\"1\" names=\"2\" p:name=\"3\" \xC3\xA9t\xC3\xA9=\"4\" \xC3\x89T\xC3\x89=\"5\" "
      "Wid=\"6\" n\xC3\xA9=\"7\" empty=\"\"><Child>x</Child></e>");
  const Element e = doc.documentElement();
  struct Case {
    const char16_t* name;
    const char* exact;
    const char* anyCase;
  };
  const Case cases[] = {
      {u"name", "1", "1"},   {u"NAME", "", "1"},      {u"nam", "", ""},     {u"names", "2", "2"},
      {u"namesx", "", ""},   {u"p:name", "3", "3"},   {u"P:NAME", "", "3"}, {u"p:nam", "", ""},
      {u"p:", "", ""},       {u"q:name", "", ""},     {u"été", "4", "4"},   {u"ÉTÉ", "5", "4"},
      {u"wid", "", "6"},     {u"w\u0130d", "", ""}, {u"", "", ""},
      // An ASCII first letter shared with a name outside ASCII, and UTF-8 bytes read as
      // characters (U+00C3 U+00A9 for the bytes of "é"), which match nothing.
      {u"né", "7", "7"},     {u"nE", "", ""},         {u"n", "", ""},       {u"\u00c3\u00a9t\u00c3\u00a9", "", ""},
      {u"n\u00c3\u00a9", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.attribute(c.name), QString::fromUtf8(c.exact)) << QStringView(c.name).toString().toStdString();
    EXPECT_EQ(e.attributeNoCase(c.name), QString::fromUtf8(c.anyCase)) << QStringView(c.name).toString().toStdString();
  }
  EXPECT_TRUE(e.hasAttribute(u"empty"));
  EXPECT_TRUE(e.attribute(u"missing").isNull());
  EXPECT_EQ(e.firstChildElementNoCase(u"child").text(), "x");
  EXPECT_TRUE(e.firstChildElementNoCase(u"chil").isNull());
}

TEST(Xml, FatalErrorsThrowWithTheLineAndPrintNothing) {
  testing::internal::CaptureStderr();
  try {
    Document::parse("<a>\n<b>\n</a>");
    ADD_FAILURE() << "no exception";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
  }
  EXPECT_THROW(Document::parse(""), ParseError);
  EXPECT_THROW(Document::parse("<a></a><b/>"), ParseError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Xml, ProblemsThatDoNotStopParsingGoToTheHandler) {
  std::vector<Problem> problems;
  testing::internal::CaptureStderr();
  const Document doc = parseCollecting("<a xmlns:p=\"not absolute\"><p:b/></a>", &problems);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(doc.documentElement().isNull());
  ASSERT_FALSE(problems.empty());
  EXPECT_TRUE(problems[0].message.contains("not absolute")) << problems[0].message.toStdString();
  EXPECT_TRUE(problems[0].related.startsWith("Line 1")) << problems[0].related.toStdString();
}

TEST(Xml, NeverReadsADtdOrAnExternalEntity) {
  QTemporaryDir dir;
  const QString dtd = dir.filePath("krv.dtd");
  QFile file(dtd);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Garbage that would stop the parse if it were read, and an entity it would define.
  file.write("<!ENTITY secret \"LEAKED\"> <<< not a dtd");
  file.close();
  const QByteArray url = QUrl::fromLocalFile(dtd).toEncoded();

  std::vector<Problem> problems;
  const Document withDoctype =
      parseCollecting("<!DOCTYPE krv SYSTEM \"" + dtd.toUtf8() + "\"><krv a=\"&secret;\">&secret;</krv>", &problems);
  EXPECT_FALSE(withDoctype.documentElement().text().contains("LEAKED"));
  EXPECT_FALSE(withDoctype.documentElement().attribute(u"a").contains("LEAKED"));

  const Document external =
      parseCollecting("<!DOCTYPE krv [<!ENTITY x SYSTEM \"" + url + "\">]><krv>&x;</krv>", &problems);
  EXPECT_FALSE(external.documentElement().text().contains("LEAKED"));

  // Reading the file as a parameter entity would meet its garbage and fail.
  const Document parameter =
      parseCollecting("<!DOCTYPE krv [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><krv>ok</krv>", &problems);
  EXPECT_EQ(parameter.documentElement().text(), "ok");
}

TEST(Xml, EntityExpansionBombsDoNotExplode) {
  QByteArray bomb = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i <= 9; ++i)
    bomb += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">")
                .arg(i)
                .arg(i - 1)
                .toUtf8();
  bomb += "]><r>&a9;</r>";
  try {
    const Document doc = Document::parse(bomb);
    Document copy;
    copy.createDocumentElement("r").appendImportedChildren(doc.documentElement());
    ADD_FAILURE() << "a billion characters expanded";
  } catch (const ParseError&) {
  }
}

// The content of the root's children as a reading of the whole text and a reading a
// child at a time hand it on.
std::pair<QString, QString> readBothWays(const QByteArray& bytes) {
  QString whole;
  const Document document = Document::parse(bytes);
  for (const Node& child : document.documentElement().children()) whole += child.toXml();
  QString streamed;
  Document::parseRootChildren(
      bytes, {}, [](const Element&) {}, [&](const Node& child) { streamed += child.toXml(); });
  return {whole, streamed};
}

// An entity reference reads as what the entity holds written in its place, in content and
// in attributes, by both readings.
TEST(Xml, EntityReferencesReadAsTheirContentWrittenInPlace) {
  struct Case {
    const char* declarations;
    const char* root;  // an "r" holding one child "p"
    const char* read;  // what the reading gives of the root's content
  } cases[] = {
      {"<!ENTITY e \"<b>x</b> y\">", "<r><p>a &e; z</p></r>", "<p>a <b>x</b> y z</p>"},
      {"<!ENTITY i \"<i k='1'/>\"><!ENTITY e \"[&i;&i;]\">", "<r><p>&e;</p></r>", "<p>[<i k=\"1\"/><i k=\"1\"/>]</p>"},
      {"<!ENTITY t \"tee\"><!ENTITY u \"&t;&amp;&t;\">", "<r><p k=\"&u;!\"/></r>", "<p k=\"tee&amp;tee!\"/>"},
      {"<!ENTITY e \"\">", "<r><p>a&e;b</p></r>", "<p>ab</p>"},
      {"<!ENTITY e \"<p>in</p>\">", "<r>&e;</r>", "<p>in</p>"},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = QByteArray("<!DOCTYPE r [") + c.declarations + "]>" + c.root;
    const auto [whole, streamed] = readBothWays(bytes);
    EXPECT_EQ(whole.toStdString(), c.read) << c.root;
    EXPECT_EQ(streamed.toStdString(), c.read) << c.root;
  }
  // The text around a reference and the entity's text are one text, as if written so.
  const Document joined = Document::parse("<!DOCTYPE r [<!ENTITY e \"x\">]><r>a&e;b&e;</r>");
  ASSERT_EQ(joined.documentElement().children().size(), 1u);
  EXPECT_EQ(joined.documentElement().firstChild().text(), "axbx");
}

// What the entity references of one file expand to is bounded, wherever they stand: past
// the limit the file is refused with a message that names it; up to it, it reads whole.
TEST(Xml, EntityReferencesExpandingPastTheLimitAreRefused) {
  constexpr int kEntityBytes = 64 * 1024;
  constexpr int kPast = int(detail::kMaxEntityExpansionBytes / kEntityBytes) + 1;  // references past the limit
  const QString limit = QStringLiteral("past %1 MB").arg(detail::kMaxEntityExpansionBytes / (1024 * 1024));
  const QByteArray entity =
      "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(kEntityBytes, 'x') + "\"><!ENTITY f \"&e;&e;\">]>";
  const auto repeated = [](const char* reference, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) text += reference;
    return text;
  };
  const QByteArray inContent = "<r><p>" + repeated("&e;", kPast) + "</p></r>";
  const QByteArray inAttribute = "<r><p k=\"" + repeated("&e;", kPast) + "\"/></r>";
  const QByteArray throughAnother = "<r><p>" + repeated("&f;", kPast / 2 + 1) + "</p></r>";
  const QByteArray underTheRoot = "<r>" + repeated("<p>&e;</p>", kPast) + "</r>";
  for (const QByteArray& root : {inContent, inAttribute, throughAnother, underTheRoot}) {
    for (const bool whole : {true, false}) {
      try {
        if (whole) {
          Document::parse(entity + root);
        } else {
          Document::parseRootChildren(entity + root, {}, [](const Element&) {}, [](const Node&) {});
        }
        ADD_FAILURE() << root.left(20).toStdString() << " read " << (whole ? "whole" : "a child at a time");
      } catch (const ParseError& error) {
        EXPECT_TRUE(error.message().contains(limit)) << error.message().toStdString();
      }
    }
  }
  const int inTheAttribute = kPast / 2;
  const int inTheText = kPast - 2 - inTheAttribute;
  const QByteArray withinTheLimit =
      "<r><p k=\"" + repeated("&e;", inTheAttribute) + "\">" + repeated("&e;", inTheText) + "</p></r>";
  const Document read = Document::parse(entity + withinTheLimit);
  const Element p = read.documentElement().firstChildElementNoCase(u"p");
  EXPECT_EQ(p.attribute(u"k").size(), inTheAttribute * kEntityBytes);
  EXPECT_EQ(p.text().size(), inTheText * kEntityBytes);
}

TEST(Xml, BuildsAndImportsDeeply) {
  const Document source = Document::parse(
      "<!DOCTYPE s [<!ENTITY e \"<b>bold</b> end\"><!ENTITY t \"tee\">]>"
      "<s><x k=\"v &amp; &t;\">&e;<!--c--></x></s>");
  Document target;
  Element root = target.createDocumentElement("krv");
  root.setAttribute("version", "1.0");
  Element child = root.appendElement("meta");
  child.appendText("a<b");
  root.appendImportedChildren(source.documentElement());
  EXPECT_EQ(root.toXml(), "<krv version=\"1.0\"><meta>a&lt;b</meta><x k=\"v &amp; tee\">"
                          "<b>bold</b> end<!--c--></x></krv>");
  // Copying an element's children into itself doubles them once.
  Element meta = root.firstChildElementNoCase(u"META");
  meta.appendImportedChildren(meta);
  EXPECT_EQ(meta.toXml(), "<meta>a&lt;ba&lt;b</meta>");
  // A new root replaces the old one.
  target.createDocumentElement("other");
  EXPECT_EQ(target.documentElement().name(), "other");
  EXPECT_EQ(target.children().size(), 1u);
}

// Short texts and attribute values of a parsed document live inside their nodes: they
// read, grow, change, copy and write as any other.
TEST(Xml, ShortParsedTextsAndValuesCanBeChangedAndCopied) {
  Document doc = Document::parse("<r k=\"v\" n=\"12\"><a>ab</a><b>x&amp;y</b><c>z</c></r>");
  Element root = doc.documentElement();
  EXPECT_EQ(root.attribute(u"k"), "v");
  Element a = root.firstChildElementNoCase(u"a");
  a.appendText("cd");  // joins the parsed text node
  EXPECT_EQ(a.text(), "abcd");
  EXPECT_EQ(root.firstChildElementNoCase(u"b").text(), "x&y");
  root.setAttribute("k", "a value longer than the node itself");
  root.setAttribute("n", "3");
  root.removeAttribute("n");
  Document copy;
  copy.createDocumentElement("t").appendImportedChildren(root);
  EXPECT_EQ(root.toXml(), "<r k=\"a value longer than the node itself\"><a>abcd</a><b>x&amp;y</b><c>z</c></r>");
  EXPECT_EQ(copy.documentElement().toXml(), "<t><a>abcd</a><b>x&amp;y</b><c>z</c></t>");
}

TEST(Xml, WriterEscapesSoThatWritingAgainGivesTheSameBytes) {
  Document doc;
  Element root = doc.createDocumentElement("r");
  root.setAttribute("a", QString::fromUtf8("line1\nline2\r\ttab \"q\" <&> \x01 \xC3\xA9"));
  root.appendText(QString::fromUtf8("x\r\ny\nz <&> \x02\xE2\x82\xAC"));
  root.appendElement("c").appendText(QString(QChar(0xFFFE)) + "ok");
  const QByteArray first = doc.toBytes();
  EXPECT_EQ(first,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<r a=\"line1&#10;line2&#13;&#9;tab &quot;q&quot; &lt;&amp;&gt;  \xC3\xA9\">"
            "x&#13;\r\ny\r\nz &lt;&amp;&gt; \xE2\x82\xAC<c>ok</c></r>");
  const QByteArray second = Document::parse(first).toBytes();
  EXPECT_EQ(second, first);
  EXPECT_EQ(Document::parse(second).documentElement().attribute(u"a"),
            QString::fromUtf8("line1\nline2\r\ttab \"q\" <&>  \xC3\xA9"));
}

// Text goes out in runs between the characters that are escaped or left out: each of
// them ends one run and starts the next, at any place in the text.
TEST(Xml, CharactersLeftOutOrEscapedInsideTextKeepTheRestInOrder) {
  Document doc;
  Element root = doc.createDocumentElement("r");
  root.appendText(QString::fromUtf8("ab") + QChar(0xFFFE) + QString::fromUtf8("cd\x01\xC3\xA9&\x02") + QChar(0xFFFF));
  root.setAttribute("v", QString::fromUtf8("\xE2\x82\xAC\tx\n"));
  EXPECT_EQ(root.toXml(), QString::fromUtf8("<r v=\"\xE2\x82\xAC&#9;x&#10;\">abcd\xC3\xA9&amp;</r>"));
}

// A run of plain bytes is passed over several bytes at a time: each character that ends
// one is found at every place in a long run, at its start, end and either side of each
// stride, and a plain DEL never ends one.
TEST(Xml, EveryCharacterThatEndsARunIsFoundAnywhereInALongRun) {
  const struct {
    const char* name;
    QString character;
    const char* inText;       // as a text writes it
    const char* inAttribute;  // as an attribute writes it
  } kinds[] = {
      {"control", QString(QChar(0x01)), "", ""},
      {"ampersand", QStringLiteral("&"), "&amp;", "&amp;"},
      {"less", QStringLiteral("<"), "&lt;", "&lt;"},
      {"greater", QStringLiteral(">"), "&gt;", "&gt;"},
      {"quote", QStringLiteral("\""), "\"", "&quot;"},
      {"tab", QStringLiteral("\t"), "\t", "&#9;"},
      {"line feed", QStringLiteral("\n"), "\r\n", "&#10;"},
      {"two bytes", QString::fromUtf8("\xC3\xA9"), "\xC3\xA9", "\xC3\xA9"},
      {"three bytes", QString::fromUtf8("\xE2\x82\xAC"), "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"not allowed", QString(QChar(0xFFFE)), "", ""},
      {"delete", QString(QChar(0x7F)), "\x7F", "\x7F"},
  };
  const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  for (const auto& kind : kinds) {
    for (qsizetype at = 0; at <= 19; ++at) {
      SCOPED_TRACE(testing::Message() << kind.name << " at " << at);
      const QString written = plain.left(at) + kind.character + plain.mid(at, 19 - at);
      const QByteArray head = plain.left(at).toUtf8();
      const QByteArray tail = plain.mid(at, 19 - at).toUtf8();
      Document doc;
      Element root = doc.createDocumentElement("r");
      root.setAttribute("v", written);
      root.appendText(written);
      EXPECT_EQ(doc.toBytes(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r v=\"" + head + kind.inAttribute + tail +
                                   "\">" + head + kind.inText + tail + "</r>");
    }
  }
}

TEST(Xml, ReadsOtherEncodingsAndWritesUtf8) {
  const QByteArray latin = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r v=\"\x80\">caf\xE9</r>";
  const Document doc = Document::parse(latin);
  EXPECT_EQ(doc.documentElement().text(), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(doc.toBytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r v=\"\xE2\x82\xAC\">caf\xC3\xA9</r>");
}

TEST(Xml, WritesEveryNodeKind) {
  const Document doc = Document::parse(
      "<?xml version=\"1.0\" standalone=\"yes\"?><!--top--><r><![CDATA[a<b]]><?p?><e>&amp;</e></r>");
  EXPECT_EQ(declaration(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
  EXPECT_EQ(doc.toBytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<!--top--><r><![CDATA[a<b]]><?p?><e>&amp;</e></r>");
}

// A long document goes out a block at a time: every node in its place, whether the
// elements were children or content written later, and past any number of blocks.
TEST(Xml, LongDocumentsAreWrittenWholeAndInOrder) {
  struct Row {
    const char* name;
    bool later;
    int elements;
  };
  for (const Row& row : {Row{"children, few", false, 10}, Row{"children, many", false, 20000},
                         Row{"content later, few", true, 10}, Row{"content later, many", true, 20000}}) {
    Document doc;
    if (row.later) doc.deferContent();
    Element root = doc.createDocumentElement("r");
    Element group = root.appendElement("g");
    auto elementText = [](int i) { return QByteArray("<e i=\"") + QByteArray::number(i) + "\"/>"; };
    QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><g>";
    if (row.later) {
      group.appendContentLater([&](const std::function<void(const Node&)>& handOn) {
        Document one;
        Element e = one.createDocumentElement("e");
        for (int i = 0; i < row.elements; ++i) {
          e.setAttribute("i", QString::number(i));
          handOn(e);
        }
      });
    } else {
      for (int i = 0; i < row.elements; ++i) group.appendElement("e").setAttribute("i", QString::number(i));
    }
    for (int i = 0; i < row.elements; ++i) expected += elementText(i);
    root.appendElement("after").appendText("end");
    expected += "</g><after>end</after></r>";
    EXPECT_EQ(doc.toBytes(), expected) << row.name;
    // Written a block at a time, the same bytes, none of the blocks near the whole.
    QByteArray joined;
    qsizetype longestBlock = 0;
    writeDocument(doc, [&](QByteArrayView block) {
      joined.append(block);
      longestBlock = std::max(longestBlock, block.size());
    });
    EXPECT_EQ(joined, expected) << row.name;
    EXPECT_LE(longestBlock, std::min<qsizetype>(expected.size(), 80 * 1024)) << row.name;
  }
}

// What a reading a child at a time hands on: each child of the root as kind, name, text
// and XML, and the root's attributes.
struct StreamedReading {
  QString rootName;
  std::vector<Attribute> rootAttributes;
  bool rootHadContent = false;
  QStringList children;
  int mostChildrenHeld = 0;  // the most children the root held when one was handed on
};

QString describe(const Node& node) {
  return QStringLiteral("%1|%2|%3|%4").arg(int(node.kind())).arg(node.name(), node.text(), node.toXml());
}

StreamedReading readStreamed(const QByteArray& bytes, std::vector<Problem>* problems = nullptr) {
  StreamedReading reading;
  Document::parseRootChildren(
      bytes,
      [problems](const QString& message, const QString& related) {
        if (problems) problems->push_back({message, related});
      },
      [&](const Element& root) {
        reading.rootName = root.name();
        reading.rootAttributes = root.attributes();
        reading.rootHadContent = root.hasChildren();
      },
      [&](const Node& child) {
        reading.children.append(describe(child));
        reading.mostChildrenHeld = std::max(reading.mostChildrenHeld, int(child.parent().children().size()));
      });
  return reading;
}

TEST(XmlRootChildren, HandsOnEachChildOfTheRootAsTheWholeParseReadsIt) {
  const QByteArray bytes =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r [<!ENTITY co \"Corvan &amp; Co\">]>\n"
      "<r b=\"2\" a=\"&co;\"><?pi data?><!--note-->text<![CDATA[<raw>]]>&co;<e x=\"1\"><f>in &co;</f>tail</e>\n"
      "end</r>";
  const Document whole = Document::parse(bytes);
  QStringList expected;
  for (const Node& child : whole.documentElement().children()) expected.append(describe(child));

  const StreamedReading streamed = readStreamed(bytes);
  EXPECT_EQ(streamed.rootName, "r");
  ASSERT_EQ(streamed.rootAttributes.size(), 2u);
  EXPECT_EQ(streamed.rootAttributes[1].value, "Corvan & Co");
  EXPECT_FALSE(streamed.rootHadContent);
  EXPECT_EQ(streamed.children, expected);
}

TEST(XmlRootChildren, KeepsOnlyTheChildrenBeingHandedOnUnderTheRoot) {
  QByteArray bytes = "<r>";
  for (int i = 0; i < 1000; ++i) bytes += "\n<e n=\"" + QByteArray::number(i) + "\"><f/></e>";
  const StreamedReading streamed = readStreamed(bytes + "\n</r>");
  EXPECT_EQ(streamed.children.size(), 2001);
  EXPECT_LE(streamed.mostChildrenHeld, 2);
}

// A text is parsed once: a fault found after part of it was handed on refuses it with the
// whole parse's error, and the reader is told to drop what it was given.
TEST(XmlRootChildren, ATextThatIsNotWellFormedIsRefusedAfterWhatWasHandedOn) {
  const QByteArray bytes = "<r a=\"1\"><e/><e/>\n<e/><f></r>";
  QString wholeMessage;
  try {
    Document::parse(bytes);
  } catch (const ParseError& e) {
    wholeMessage = e.message();
  }
  ASSERT_FALSE(wholeMessage.isEmpty());
  int handedOn = 0;
  bool refused = false;
  try {
    Document::parseRootChildren(
        bytes, {}, [&](const Element&) { ++handedOn; }, [&](const Node&) { ++handedOn; }, [&] { refused = true; });
    ADD_FAILURE() << "no exception";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.message(), wholeMessage);
    EXPECT_EQ(e.line(), 2);
  }
  EXPECT_TRUE(refused);
  EXPECT_LE(handedOn, 5) << "nothing after the fault";
}

TEST(XmlRootChildren, ReportsTheProblemsOfTheWholeParseOnce) {
  const QByteArray bytes = "<a xmlns:p=\"not absolute\"><p:b/><c xmlns:q=\"also relative\"><q:e/></c><p:d/></a>";
  std::vector<Problem> whole;
  parseCollecting(bytes, &whole);
  std::vector<Problem> streamed;
  readStreamed(bytes, &streamed);
  ASSERT_FALSE(whole.empty());
  ASSERT_EQ(streamed.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(streamed[i].message, whole[i].message) << i;
    EXPECT_EQ(streamed[i].related, whole[i].related) << i;
  }
}

TEST(XmlRootChildren, AnExceptionOfTheReaderStopsTheReading) {
  int children = 0;
  try {
    Document::parseRootChildren(
        "<r><e/><e/><e/><e/></r>", {}, [](const Element&) {},
        [&](const Node&) {
          if (++children == 2) throw KrvError("stop here");
        });
    ADD_FAILURE() << "no exception";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), "stop here");
  }
  EXPECT_EQ(children, 2);
}

// Opens the elements of the names given and writes back as text what it is handed: the
// start and end of an opened element and each child whole.
class TextOfOpenedElements : public StreamReader {
 public:
  explicit TextOfOpenedElements(QStringList opened) : opened_(std::move(opened)) {}
  bool Open(const Element& element) override {
    if (depth_++ > 0 && !opened_.contains(element.name())) {
      --depth_;
      return false;
    }
    QByteArray start;
    appendStartTagOpen(start, element);
    text += QString::fromUtf8(start) + '>';
    return true;
  }
  void Child(const Node& node) override {
    text += node.toXml();
    if (node.kind() == NodeKind::Text) texts << node.text();
  }
  void Closed(const Element& element) override {
    --depth_;
    text += "</" + element.name() + '>';
  }
  void Refused() override { refused = true; }
  QString text;
  QStringList texts;  // each text handed on
  bool refused = false;

 private:
  QStringList opened_;
  int depth_ = 0;
};

// Elements opened at any depth are handed on as the whole parse reads them, entity
// references expanded: an element opened inside an opened one, an element of an opened
// name inside one handed on whole (not opened), one from an entity (handed on whole).
TEST(XmlStreamed, OpensElementsAtAnyDepthAndHandsOnWhatTheWholeParseReads) {
  const QByteArray entities = "<!DOCTYPE r [<!ENTITY co \"Corvan &amp; Co\"><!ENTITY w \"<w k='&co;'/>u\">"
                              "<!ENTITY o \"<o><x/>&w;</o>\">]>";
  struct Case {
    const char* root;
    QStringList opened;
  } cases[] = {
      {"<r a=\"&co;\"><o b=\"1\"><x/>t&w;<o><y k=\"&co;\"/>&w;</o><z/></o>tail<!--c--></r>", {"o"}},
      {"<r><n><o><x/></o></n><o><n><o/></n></o></r>", {"o"}},
      {"<r><p>&o;</p>&o;<o>&o;</o></r>", {"o", "p"}},
      {"<r><o><o><o><x/>&w;</o>a</o>b</o></r>", {"o"}},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = entities + c.root;
    TextOfOpenedElements reader(c.opened);
    Document::parseStreamed(bytes, {}, reader);
    EXPECT_EQ(reader.text, Document::parse(bytes).documentElement().toXml()) << c.root;
  }
  // A text and the references within it are one text, as the whole parse reads them.
  TextOfOpenedElements reader({"o"});
  Document::parseStreamed(entities + "<r><o>a&co;b&co;c<x/>&w;&w;d</o></r>", {}, reader);
  EXPECT_EQ(reader.texts, QStringList({"aCorvan & CobCorvan & Coc", "u", "ud"}));
}

// Texts of every length read the same a child at a time as whole: short ones, which
// stay inside their nodes, long ones, texts joined from pieces (a reference, a character
// reference, a CDATA section beside them) and texts that straddle the chunks the
// streamed reading takes.
TEST(XmlStreamed, TextsOfEveryLengthReadAsTheWholeParseReadsThem) {
  const QByteArray padding(4090, 'p');
  const QByteArray cases[] = {
      "<o>a</o>",
      "<o>fifteen bytes..</o>",
      "<o>sixteen bytes...</o>",
      "<o>seventeen bytes..</o>",
      "<o>a&amp;b</o>",
      "<o>&#233;t&#233;</o>",
      "<o>x<![CDATA[y]]>z</o>",
      "<o k=\"v\">short</o><o>" + QByteArray(5000, 'l') + "</o>",
      "<o>" + padding + "</o><o>ab</o><o>cd&amp;ef</o>",
  };
  for (const QByteArray& body : cases) {
    const auto [whole, streamed] = readBothWays("<r>" + body + "</r>");
    EXPECT_EQ(streamed, whole) << body.left(40).constData();
    EXPECT_FALSE(whole.isEmpty());
  }
}

// Takes no blank text: what it is handed, beside the whole parse.
class TextOfOpenedElementsWithoutBlanks : public TextOfOpenedElements {
 public:
  TextOfOpenedElementsWithoutBlanks() : TextOfOpenedElements({"o"}) {}
  bool TakesBlankText() const override { return false; }
};

// A reader that takes no blank text is not handed the blanks that stand alone between
// the tags of an opened element (the indentation), and every other text whole: blanks
// that a text, a reference or a character outside ASCII continues, blanks after a text,
// before a comment, in an element handed on whole, and across the chunks the reading takes.
TEST(XmlStreamed, BlanksAloneBetweenTagsAreLeftOutForAReaderThatTakesNone) {
  const QByteArray entities = "<!DOCTYPE r [<!ENTITY co \"Corvan &amp; Co\">]>";
  struct Case {
    QByteArray body;
    QStringList texts;  // handed on, in order
    QString text;       // everything handed on, written back
  } cases[] = {
      {"\n  <o>\n    <x/>\t<y/>\r\n  </o>\n", {}, "<r><o><x/><y/></o></r>"},
      {"\n  a<x/>", {"\n  a"}, "<r>\n  a<x/></r>"},
      {"a\n  <x/>\n", {"a\n  "}, "<r>a\n  <x/></r>"},
      {"\n  &#233;<x/> &amp;<y/>", {"\n  \u00e9", " &"}, "<r>\n  \u00e9<x/> &amp;<y/></r>"},
      {"\n \u00e9<x/>", {"\n \u00e9"}, "<r>\n \u00e9<x/></r>"},
      {"\n  &co;<x/>", {"\n  Corvan & Co"}, "<r>\n  Corvan &amp; Co<x/></r>"},
      {"\n  <!--c-->\n  <![CDATA[ ]]>\n", {"\n  ", "\n  "}, "<r>\n  <!--c-->\n  <![CDATA[ ]]></r>"},
      {"\n<n>\n  <x/>\n</n>\n", {}, "<r><n>\n  <x/>\n</n></r>"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The blanks end, in turn, at every place around the end of the first chunk.
  for (int length = 4040; length <= 4100; ++length) {
    const QByteArray padding = "<n>" + QByteArray(length, 'p') + "</n>";
    all.push_back({padding + "\n      a<x/>", {"\n      a"}, "<r>" + padding + "\n      a<x/></r>"});
    all.push_back({padding + "\n         <x/>", {}, "<r>" + padding + "<x/></r>"});
  }
  for (const Case& c : all) {
    TextOfOpenedElementsWithoutBlanks reader;
    const QByteArray bytes = entities + "<r>" + c.body + "</r>";
    Document::parseStreamed(bytes, {}, reader);
    EXPECT_EQ(reader.texts, c.texts) << c.body.size() << c.body.right(40).constData();
    EXPECT_EQ(reader.text, c.text) << c.body.size() << c.body.right(40).constData();
  }
}

// A reader that fails part way through a text.
class FailingReader : public TextOfOpenedElements {
 public:
  FailingReader() : TextOfOpenedElements({"o"}) {}
  void Child(const Node& node) override {
    TextOfOpenedElements::Child(node);
    throw KrvError("the reader failed");
  }
};

// Wherever a text is not well-formed or expands past the limit, the streamed reading is
// refused with the error, message and line, of the whole parse, whether its reader read
// on to the fault or had failed before it; a reader that fails on a well-formed text has
// its own failure go on, once the whole text has been checked.
TEST(XmlStreamed, ATextRefusedAnywhereGivesTheWholeParsesErrorAndDropsTheRead) {
  QByteArray tooDeep = "<r><o><x/>";
  for (int i = 0; i < 300; ++i) tooDeep += "<d>";
  for (int i = 0; i < 300; ++i) tooDeep += "</d>";
  tooDeep += "</o></r>";
  QByteArray pastTheLimit = "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(64 * 1024, 'x') + "\">]><r><o><x/>";
  for (qsizetype i = 0; i <= detail::kMaxEntityExpansionBytes / (64 * 1024); ++i) pastTheLimit += "<p>&e;</p>";
  pastTheLimit += "</o></r>";
  const struct Case {
    const char* where;
    QByteArray bytes;
  } cases[] = {
      {"at the start", "<r a=\"1\"<o/></r>"},
      {"in an opened element", "<r><o><x/><y/>\n<x></o></r>"},
      {"in an element handed on whole", "<r><o><x/><p><q></p></o></r>"},
      {"after an opened element", "<r><o><x/><y/></o>\n<e/></f></r>"},
      {"in an entity", "<!DOCTYPE r [<!ENTITY e \"<b>\">]><r><o><x/>&e;</o></r>"},
      {"past the end", "<r><o><x/><y/></o></r><r/>"},
      {"too deep", tooDeep},
      {"expanding past the limit", pastTheLimit},
  };
  for (const Case& c : cases) {
    QString wholeError;
    int wholeLine = -1;
    try {
      Document::parse(c.bytes);
    } catch (const ParseError& e) {
      wholeError = e.message();
      wholeLine = e.line();
    }
    ASSERT_FALSE(wholeError.isEmpty()) << c.where;
    TextOfOpenedElements reading({"o"});
    FailingReader failing;
    for (TextOfOpenedElements* reader : {&reading, static_cast<TextOfOpenedElements*>(&failing)}) {
      try {
        Document::parseStreamed(c.bytes, {}, *reader);
        ADD_FAILURE() << c.where << ": read";
      } catch (const ParseError& e) {
        EXPECT_EQ(e.message(), wholeError) << c.where;
        EXPECT_EQ(e.line(), wholeLine) << c.where;
      } catch (const KrvError& e) {
        ADD_FAILURE() << c.where << ": " << e.message().toStdString();
      }
      EXPECT_TRUE(reader->refused) << c.where;
    }
  }
  FailingReader failing;
  try {
    Document::parseStreamed("<r><o><x/><y/></o><o><z/></o></r>", {}, failing);
    ADD_FAILURE() << "read";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), "the reader failed");
  }
  EXPECT_FALSE(failing.refused);
  EXPECT_EQ(failing.text, "<r><o><x/>") << "nothing handed on after the failure";
}

}  // namespace
}  // namespace krv::xml

namespace krv::xml {
namespace {

// A reading builds at most so many nodes at once: a tree of more is refused (elements,
// attributes and texts all count), while a streamed reading whose parts each hold fewer
// reads as many as there are.
TEST(XmlNodesAtOnce, AReadingRefusesMoreNodesAtOnceThanItsLimit) {
  constexpr qint64 kLimit = 1000;
  const QByteArray elements = "<r>" + QByteArray("<y/>").repeated(kLimit) + "</r>";
  const QByteArray texts = "<r>" + QByteArray("<y/>t").repeated(kLimit / 2) + "</r>";
  const QByteArray attributes = "<r>" + QByteArray(R"(<y a=""/>)").repeated(kLimit / 3 + 1) + "</r>";
  const QByteArray within = "<r>" + QByteArray("<y/>t").repeated(kLimit / 2 - 1) + "</r>";
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
           {"elements", elements}, {"texts", texts}, {"attributes", attributes}}) {
    try {
      Document::parse(bytes, {}, kLimit);
      ADD_FAILURE() << name << " read";
    } catch (const ParseError& e) {
      EXPECT_EQ(e.message(), TooManyNodesMessage(kLimit)) << name;
    }
  }
  EXPECT_EQ(Document::parse(within, {}, kLimit).documentElement().childElements().size(), std::size_t(kLimit / 2 - 1));
  // One child of the root holding them all is refused; as many children of the root, each
  // freed as it is read, are not.
  bool refused = false;
  EXPECT_THROW(Document::parseRootChildren(
                   "<k>" + elements + "</k>", {}, [](const Element&) {}, [](const Node&) {}, [&] { refused = true; },
                   kLimit),
               ParseError);
  EXPECT_TRUE(refused);
  int handed = 0;
  Document::parseRootChildren(
      elements, {}, [](const Element&) {}, [&](const Node&) { ++handed; }, {}, kLimit);
  EXPECT_EQ(handed, kLimit);
}

}  // namespace
}  // namespace krv::xml
