#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "document/element.h"
#include "platform/xml/kept_keywords.h"

class QWidget;

namespace krv {

class TKRVFrameHost;
class TKRVFramePanel;
class TKRVWindow;

// Layout types, in the order of their keywords.
enum { ltFull, ltTopBottom, ltLeftRight, ltSplitTop, ltSplitLeft, ltSplitRight, ltSplitBottom };

// "full", "topbottom", "leftright", "splittop", "splitleft", "splitright", "splitbottom".
const QStringList& LayoutTypeWords();

// One frame of the layout: the window it shows and the panel that shows it.
class TKRVFrame : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;

  // "window" (always written), "minlines" and "width" (written when not 0); the
  // "x", "y" and "height" of older files are dropped. A window name that names no
  // window of the document logs a warning.
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  // Empties the panel's view.
  void Reset() override;

  const QString& WindowName() const { return windowName_; }
  void SetWindowName(const QString& name) { windowName_ = name; }
  // The window of that name in the document; null when there is none.
  TKRVWindow* Window();
  // Width in pixels; 0 is automatic.
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  // Lines the frame keeps at least; 0 means 6.
  int MinLines() const { return minLines_; }
  void SetMinLines(int lines) { minLines_ = lines; }
  int LinesHeight(int lineHeight) const;

  // The panel the host made for the frame; null before the first BuildPanels and
  // once the host has freed it.
  TKRVFramePanel* Panel() const;
  void SetPanel(TKRVFramePanel* panel);

 private:
  QString windowName_;
  int width_ = 0;
  int minLines_ = 0;
  TKRVFramePanel* panel_ = nullptr;
  QPointer<QObject> panelObject_;
  KeptKeywords unread_;  // "minlines" and "width" whose text did not read
};

// The document's window layout (the "layout" element): the layout type and one
// frame per window shown. It places the frame panels in the host panel.
class TKRVLayoutManager : public TKRVElement {
 public:
  explicit TKRVLayoutManager(TKRVElement* owner);
  ~TKRVLayoutManager() override;

  // The type (missing or unknown: "topbottom"); "frame" children are appended to
  // the frames present.
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Reset() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;

  int LayoutType() const { return type_; }
  void SetLayoutType(int type);

  int FrameCount() const { return static_cast<int>(frames_.size()); }
  TKRVFrame& Frames(int index) { return *frames_.at(index); }
  TKRVFrame& AddFrame();

  // Makes a panel for every frame in the host.
  void CreatePanels(TKRVFrameHost& host);
  // CreatePanels, then Arrange.
  void BuildPanels(TKRVFrameHost& host);
  // Places the panels by the layout type and the host's size. A layout with too
  // few frames falls back: to "full" with one frame, a split type to "topbottom"
  // with two; without frames nothing is placed.
  void Arrange(TKRVFrameHost& host);
  void UpdateScrollBars(bool reformat);
  // Borders the panel holding the control in the document's highlight colour and
  // the others in the normal frame colour (their own colour when the document does
  // not use a border colour).
  void HighlightFrame(const QWidget* control);

  // The panel whose view holds the control; null when none does.
  TKRVFramePanel* FramePanelHolding(const QWidget* control) const;

  bool ShowsWindow(const TKRVWindow& window);
  TKRVFramePanel* FramePanelOf(const TKRVWindow& window);

  // Width in pixels at which the window prints (a page is 597 pixels wide); 0 when
  // no frame of the layout shows it.
  int PrintWidth(const QString& windowName) const;

  // Width and height of "x" in the font of text style 0; 10 before measuring.
  void MeasureChar();
  int CharWidth() const { return charWidth_; }
  int CharHeight() const { return charHeight_; }

 private:
  int ArrangedType() const;
  int ContentHeight(int frame);
  int LinesHeight(int frame) const;
  void Place(int frame, int left, int top, int width, int height);
  void UpdateScrollBar(int frame);

  int type_ = ltFull;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords keywords_;
  std::vector<std::unique_ptr<TKRVFrame>> frames_;
  int charWidth_ = 10;
  int charHeight_ = 10;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};

}  // namespace krv
