#include "figure/figure.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

#include "core/string_utils.h"
#include "document/parse_problems.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "figure/box_elements.h"
#include "figure/figure_control.h"
#include "figure/line_element.h"
#include "figure/poly_element.h"
#include "figure/picture_element.h"
#include "figure/text_element.h"
#include "figure/viewport.h"
#include "platform/exception_message.h"
#include "platform/ui/presenter.h"
#include "platform/whole_file.h"
#include "platform/xml/document.h"
#include "platform/xml/unread_parts.h"
#include "platform/xml/writer.h"

namespace krv::fig {

namespace {

// The element a tag of figure XML makes; null for a tag figures skip.
std::unique_ptr<TAbstractElement> NewElementFor(const QString& tag) {
  if (SameXmlName(tag, "line")) return std::make_unique<TLineElement>();
  if (SameXmlName(tag, "rectangle")) return std::make_unique<TRectangleElement>();
  if (SameXmlName(tag, "ellipse")) return std::make_unique<TEllipseElement>();
  if (SameXmlName(tag, "arc")) return std::make_unique<TArcElement>();
  if (SameXmlName(tag, "polyline")) return std::make_unique<TPolylineElement>();
  if (SameXmlName(tag, "polygon")) return std::make_unique<TPolygonElement>();
  if (SameXmlName(tag, "text")) return std::make_unique<TTextElement>();
  if (SameXmlName(tag, "picture")) return std::make_unique<TPictureElement>();
  return nullptr;
}

QString BoolWord(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString TFigureRoot::DisplayName() const {
  return figure_.Name().isEmpty() ? QStringLiteral("Model") : figure_.Name();
}

TKRVFigure::TKRVFigure() : TKRVNamedObject(ObjectKind::Figure, QStringLiteral("figure")) {
  root_ = std::make_unique<TFigureRoot>(*this);
}

TKRVFigure::~TKRVFigure() = default;

void TKRVFigure::Log(const QString& line) { OwnParseLog().append(line); }

void TKRVFigure::Warn(const QString& text) {
  Log(QStringLiteral("[Warning] ") + text);
  if (Problem()) Problem()->AddWarning(text);
}

rt::PictureBudget& TKRVFigure::Pictures() { return Problem() ? Problem()->Pictures() : pictures_; }

void TKRVFigure::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  root_->SetProblem(problem);
}

// --- XML

// Reads a figure's children one node at a time; the angles read with the elements share
// one drawing's budget while it lives.
class TKRVFigure::NodeReader : public ChildReader {
 public:
  explicit NodeReader(TKRVFigure& figure) : figure_(figure) {}
  ~NodeReader() override {
    const QString owner = QStringLiteral("figure \"%1\"").arg(figure_.Name());
    for (const QString& line : figure_.unknownElements_.TakeRepeatedLines(owner)) figure_.Warn(line);
  }
  void ReadChild(const xml::Node& node) override { figure_.ReadFigureNode(node); }

 private:
  TKRVFigure& figure_;
  const DrawingBudgetScope budget_;
};

void TKRVFigure::ReadXML(const xml::Element& element) {
  const std::unique_ptr<ChildReader> reader = OpenXML(element);
  for (const xml::Node& node : element.children()) reader->ReadChild(node);
}

std::unique_ptr<ChildReader> TKRVFigure::OpenXML(const xml::Element& element) {
  ReadFigureAttributes(element);
  return std::make_unique<NodeReader>(*this);
}

void TKRVFigure::ReadFigureAttributes(const xml::Element& element) {
  // Its elements are read after it.
  UnreadPartsScope scope(element, KeptParts::OwnAttributes);
  element.attributeNoCase(u"name");  // the object's name, which its reader or its file's takes
  TKRVNamedObject::ReadXML(element);
  Version = element.attributeNoCase(u"version");
  AntialiasShapes = XmlStrToBool(element.attributeNoCase(u"aashapes"), true);
  AntialiasText = XmlStrToBool(element.attributeNoCase(u"aatext"), true);
  Width = XmlStrToInt(element.attributeNoCase(u"width"), 100);
  Height = XmlStrToInt(element.attributeNoCase(u"height"), 100);
  unreadAttributes_.KeepUnread(scope.Take());
}

void TKRVFigure::ReadFigureElement(const xml::Element& element) {
  NodeReader reader(*this);
  for (const xml::Node& node : element.children()) reader.ReadChild(node);
}

void TKRVFigure::ReadFigureNode(const xml::Node& node) {
  switch (node.kind()) {
    case xml::NodeKind::Element: ReadElement(node.toElement()); break;
    case xml::NodeKind::Comment:
    case xml::NodeKind::Text:
    case xml::NodeKind::CData: break;
    default: Log(QStringLiteral("Unknown Node] ") + node.name());
  }
}

void TKRVFigure::ReadElement(const xml::Element& element) {
  if (root_->ChildCount() + unread_.Count() >= kMaxFigureElements) {
    throw KrvError(QStringLiteral("The figure has more than %1 elements").arg(kMaxFigureElements));
  }
  std::unique_ptr<TAbstractElement> made = NewElementFor(element.name());
  if (!made) {
    KeepUnread(element);  // "devsettings" and kinds this figure does not know
    if (!SameXmlName(element.name(), "devsettings") && unknownElements_.Add(element.name()))
      Warn(QStringLiteral("Unknown element <%1> in figure \"%2\": it is saved as written").arg(element.name(), Name()));
    return;
  }
  TAbstractElement* added = root_->AddChild(std::move(made));
  try {
    added->SetProblem(Problem());  // a transform over a variable needs the exercise as it is read
    added->MakeUniqueName(element.attributeNoCase(u"name"), false);
    added->ReadElement(element);
  } catch (const std::exception& e) {
    root_->TakeChild(added);
    KeepUnread(element);
    Warn(QStringLiteral("Figure %1: element %2 \"%3\" is not shown and is kept as written: %4")
            .arg(Name(), element.name(), element.attributeNoCase(u"name"), ExceptionMessage(e)));
  }
}

void TKRVFigure::KeepUnread(const xml::Element& element) {
  unread_.Keep(element, IsEmpty() ? nullptr : root_->GetChild(root_->ChildCount() - 1));
}

void TKRVFigure::WriteElementsInOrder(const std::function<void(TAbstractElement&)>& writeElement,
                                      const std::function<void(const xml::Node&)>& writeKept) {
  std::vector<TAbstractElement*> elements;
  elements.reserve(static_cast<std::size_t>(root_->ChildCount()));
  for (int i = 0; i < root_->ChildCount(); ++i) elements.push_back(root_->GetChild(i));
  unread_.WriteAmong(elements, writeElement, writeKept);
}

// The elements are written one at a time, each from an element of its own, so that a
// document written whole (a save, a snapshot) holds no tree of a figure's elements.
void TKRVFigure::WriteXML(xml::Element element) {
  WriteFigureAttributes(element);
  if (root_->ChildCount() == 0 && unread_.IsEmpty()) return;
  element.appendContentLater([this](const std::function<void(const xml::Node&)>& handOn) {
    xml::Document scratch;
    WriteElementsInOrder(
        [&](TAbstractElement& child) {
          xml::Element written = scratch.createDocumentElement(child.ElementTag());
          child.WriteElement(written);
          handOn(written);
        },
        handOn);
  });
}

void TKRVFigure::WriteFigureAttributes(xml::Element& element) {
  TKRVNamedObject::WriteXML(element);
  element.setAttribute(QStringLiteral("version"), QStringLiteral("0.9"));
  element.setAttribute(QStringLiteral("name"), Name());
  element.setAttribute(QStringLiteral("width"), QString::number(Width));
  element.setAttribute(QStringLiteral("height"), QString::number(Height));
  element.setAttribute(QStringLiteral("aashapes"), BoolWord(AntialiasShapes));
  element.setAttribute(QStringLiteral("aatext"), BoolWord(AntialiasText));
  unreadAttributes_.WriteUnread(element);
}

void TKRVFigure::Clear() {
  root_->DeleteChildren();
  unread_.Clear();
  StartParseLog();
}

void TKRVFigure::ValidationError(const QString& message, const QString& related) {
  Log(QStringLiteral("[Validate Error] ") + message);
  Log(related);
}

// --- files and snapshots

namespace {

// The text of the whole document WriteXML builds, its elements written one at a time,
// handed to `write` a block at a time.
void WriteFigureBlocks(TKRVFigure& figure, const xml::BlockWriter& write) {
  xml::Document document;
  document.deferContent();
  figure.WriteXML(document.createDocumentElement(QStringLiteral("figure")));
  xml::writeDocument(document, write);
}

}  // namespace

// The snapshot and every "is it modified" check write the figure.
QByteArray TKRVFigure::FigureXml() {
  QByteArray bytes;
  WriteFigureBlocks(*this, [&](QByteArrayView block) { bytes.append(block); });
  return bytes;
}

void TKRVFigure::WriteFigureXml(QIODevice& stream) {
  const QByteArray bytes = FigureXml();
  if (stream.write(bytes) != bytes.size()) throw KrvError(QStringLiteral("Stream write error"));
}

void TKRVFigure::TakeSnapshot() {
  try {
    snapshot_ = StateDigest(FigureXml());
  } catch (const std::exception&) {
    snapshot_ = QByteArray();  // what could be written counts as the state
  }
}

bool TKRVFigure::IsModified() {
  if (!snapshot_) return true;
  QByteArray now;
  try {
    now = FigureXml();
  } catch (const std::exception&) {
    return true;
  }
  return StateDigest(now) != *snapshot_;
}

// The figure element's own attributes as they stood before a file was read: put back
// when the file is refused, so that nothing of it is kept.
struct TKRVFigure::AttributesBeforeReading {
  explicit AttributesBeforeReading(const TKRVFigure& figure)
      : version(figure.Version),
        width(figure.Width),
        height(figure.Height),
        antialiasShapes(figure.AntialiasShapes),
        antialiasText(figure.AntialiasText),
        comments(figure.Comments()),
        instructorComments(figure.InstructorComments()),
        common(figure.Common()),
        points(figure.Points()),
        unread(figure.unreadAttributes_) {}

  void PutBack(TKRVFigure& figure) const {
    figure.Version = version;
    figure.Width = width;
    figure.Height = height;
    figure.AntialiasShapes = antialiasShapes;
    figure.AntialiasText = antialiasText;
    figure.SetComments(comments);
    figure.SetInstructorComments(instructorComments);
    figure.SetCommon(common);
    figure.SetPoints(points);
    figure.unreadAttributes_ = unread;
  }

  QString version;
  int width;
  int height;
  bool antialiasShapes;
  bool antialiasText;
  QString comments;
  QString instructorComments;
  bool common;
  int points;
  KeptKeywords unread;
};

// A figure file may hold a hundred thousand elements: it is read an element at a time
// rather than as a whole tree, with the same outcome as the named object's reading. A file
// that turns out not to be well-formed leaves the figure as a refused check of it did:
// empty, its attributes as they were, the parser's problems in its log.
void TKRVFigure::LoadFromFigureStream(QIODevice& stream) {
  Clear();
  const AttributesBeforeReading before(*this);
  const KeywordWarningScope warnings([this](const QString& text) { Warn(text); });
  // What the readers asked of the file, which the scopes of its root and elements keep
  // the rest of; forgotten as each child is freed, as a node made later may take its address.
  struct NotesForTheReading {
    xml::ReadNotes notes;
    xml::ReadNotes* outer = xml::SetReadNotes(&notes);
    ~NotesForTheReading() { xml::SetReadNotes(outer); }
  } reading;
  ParseProblems problems;
  bool refused = false;
  std::unique_ptr<ChildReader> reader;
  try {
    xml::Document::parseRootChildren(
        ReadStreamWhole(stream), problems.Handler(),
        [&](const xml::Element& root) {
          if (root.name().compare(Tag(), Qt::CaseInsensitive) != 0)
            ParseError(QStringLiteral("Root element is not a ") + Tag());
          reader = OpenXML(root);
        },
        [&](const xml::Node& node) {
          reader->ReadChild(node);
          reading.notes = {};
        },
        [&] { refused = true; });
  } catch (...) {
    reader.reset();
    if (refused) {
      Clear();
      before.PutBack(*this);
    }
    LogParseProblems(problems);
    throw;
  }
  reader.reset();
  LogParseProblems(problems);
}

void TKRVFigure::LogParseProblems(const ParseProblems& problems) {
  problems.LogBefore(OwnParseLog(), [this](const QString& message, const QString& related) {
    ValidationError(message, related);
  });
}

void TKRVFigure::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw KrvError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  LoadFromFigureStream(file);
  fileName_ = QFileInfo(path).absoluteFilePath();
  TakeSnapshot();
}

// The text goes to the file, and into the snapshot's digest, as it is written.
void TKRVFigure::SaveToFile(const QString& path) {
  QCryptographicHash digest(QCryptographicHash::Sha256);
  SaveFileWhole(path, [&](const xml::BlockWriter& write) {
    WriteFigureBlocks(*this, [&](QByteArrayView block) {
      digest.addData(block);
      write(block);
    });
  });
  fileName_ = QFileInfo(path).absoluteFilePath();
  snapshot_ = digest.result();
}

// --- clipboard

QString TKRVFigure::ClipboardText(const TElementList& elements) {
  xml::Document document;
  xml::Element wrapper = document.createDocumentElement(QStringLiteral("krvclip"));
  wrapper.setAttribute(QStringLiteral("type"), QStringLiteral("figure"));
  xml::Element figure = wrapper.appendElement(QStringLiteral("figure"));
  for (TAbstractElement* element : elements) element->WriteElement(figure.appendElement(element->ElementTag()));
  return QString::fromUtf8(document.toBytes());
}

void TKRVFigure::CopyElementsToClipboard(TKRVFigure&, const TElementList& elements) {
  QGuiApplication::clipboard()->setText(ClipboardText(elements));
}

void TKRVFigure::PasteFromClipboard() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) {
    ui::showInformation(QStringLiteral("No figure found on clipboard."));
    return;
  }
  PasteFromText(text);
}

void TKRVFigure::PasteFromText(const QString& text) {
  StartParseLog();
  const xml::Document document = xml::Document::parse(
      text.toUtf8(), [this](const QString& message, const QString& related) { ValidationError(message, related); });
  const xml::Element root = document.documentElement();
  if (root.isNull() || !SameXmlName(root.name(), "krvclip") || !root.hasChildren())
    ParseError(QStringLiteral("Root element is not an xml clipboard wrapper."));
  const xml::Node first = root.firstChild();
  if (!first.isElement() || !SameXmlName(first.name(), "figure")) ParseError(QStringLiteral("Element is not a figure."));
  ReadFigureElement(first.toElement());
}

// --- showing

void TKRVFigure::Paint(TShapePainter& painter, const TViewPort& viewport) {
  const DrawingBudgetScope budget;
  // The texts its elements show: the display's when the figure is shown with a page,
  // else a budget of its own, said in the texts it stops (it is painted again at will).
  const ShownTextBudgetScope shown(nullptr);
  TMatrix p = IdentityMatrix();
  root_->Paint(painter, viewport, p);
}

QSize TKRVFigure::ShownSize() const { return {std::clamp(Width, 1, kMaxSide), std::clamp(Height, 1, kMaxSide)}; }

void TKRVFigure::UpdateControl(TFigureControl& control) {
  {
    const DrawingBudgetScope budget;
    for (int i = 0; i < root_->ChildCount(); ++i) root_->GetChild(i)->ReapplyRotation();
  }
  const QSize size = ShownSize();
  control.SetFigureSize(size.width(), size.height());
  control.ViewPort().SetOneToOne(size.width(), size.height());
  control.AutoSize = true;
  TGR32ShapePainter& painter = control.Painter();
  painter.AntialiasShapes = AntialiasShapes;
  painter.AntialiasText = AntialiasText;
  painter.Clear();
  Paint(painter, control.ViewPort());
  control.show();
  control.update();
}

QWidget* TKRVFigure::NewControl(rt::RichView&, const QStringList&, const QString&) {
  auto* control = new TFigureControl();
  control->resize(1, 1);
  control->setEnabled(false);
  control->hide();
  return control;
}

void TKRVFigure::RefreshControl(rt::RichView&, QWidget* control, int&) {
  if (auto* figureControl = dynamic_cast<TFigureControl*>(control)) UpdateControl(*figureControl);
}

}  // namespace krv::fig
