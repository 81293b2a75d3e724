/*
 * Reads, writes and arranges the window layout of a problem: a layout type plus an ordered list of
 * frames, each naming the window it shows. A frame's index decides its place, both on screen in
 * Arrange and on paper in PrintWidth. The host makes and owns the panels; frames only watch them,
 * so code here asks Panel() anew and copes with null. CreatePanels has to run before Arrange,
 * which otherwise finds nothing to place. Arrange measures the character height, positions the
 * panels through small placing helpers and finally puts back the scroll positions.
 */
#include "document/layout_manager.h"

#include <algorithm>

#include "document/frame_panel.h"
#include "document/problem.h"
#include "document/window.h"
#include "document/xml_readers.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/text_measurer.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Printed pages are this many pixels wide; frames print 10 pixels in from each
// edge and 10 apart.
constexpr int kPrintableWidth = 597;
// 577 pixels.
constexpr int kFullPrintWidth = kPrintableWidth - 20;
// 567 / 2 in whole numbers gives 283, so one pixel of the page stays unused.
constexpr int kHalfPrintWidth = (kPrintableWidth - 30) / 2;
// The 567 pixels that the two lower frames of a "splitbottom" layout share.
constexpr int kSplitPrintWidth = kPrintableWidth - 30;

constexpr int kDefaultMinLines = 6;

bool isTag(const xml::Element& element, const char* tag) {
  return element.name().compare(QLatin1String(tag), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A word's position is the value of its layout type, so this list and the enum have to change
// together.
const QStringList& LayoutTypeWords() {
  static const QStringList words{"full",      "topbottom",  "leftright",  "splittop",
                                 "splitleft", "splitright", "splitbottom"};
  return words;
}

// ---- TKRVFrame ----

void TKRVFrame::ReadXML(const xml::Element& element) {
  windowName_ = element.attribute(u"window");
  // Values that do not read fall back to 0, and their text is kept in unread_ so that WriteXML can
  // put it back.
  unread_.KeepUnread(UnreadPartsScope::Read(element, [&] {
    minLines_ = XmlStrToInt(element.attribute(u"minlines"), 0);
    width_ = XmlStrToPercent(element.attribute(u"width"), 0);
    UnreadPartsScope::KeepChildren(element);
  }));
  // The window is looked up now, so a window that the problem cannot find yet at this point is
  // reported too.
  TKRVProblem* problem = Problem();
  if (problem && !Window())
    problem->AddWarning(QStringLiteral("Window <%1> referenced in layout section does not exist.").arg(windowName_));
}

void TKRVFrame::WriteXML(xml::Element element) {
  element.setAttribute(QStringLiteral("window"), windowName_);
  // Zero is also the reader's fallback, so an attribute left out reads back as the same value.
  if (minLines_ != 0) element.setAttribute(QStringLiteral("minlines"), QString::number(minLines_));
  if (width_ != 0) element.setAttribute(QStringLiteral("width"), QString::number(width_));
  unread_.WriteUnread(element);
}

void TKRVFrame::Reset() {
  if (TKRVFramePanel* panel = Panel()) panel->ClearContent();
}

// Looked up by name each time rather than cached, so that a window deleted from
// the document never leaves the frame pointing at it.
TKRVWindow* TKRVFrame::Window() {
  TKRVProblem* problem = Problem();
  // The cast also gives null when the name belongs to an element that is not a window.
  return problem ? dynamic_cast<TKRVWindow*>(problem->FindElement(windowName_)) : nullptr;
}

// With a line height of 15, a frame without a setting needs 6 * 15 - 2 = 88 pixels, and one with
// minLines_ 3 needs 43.
int TKRVFrame::LinesHeight(int lineHeight) const {
  return (minLines_ != 0 ? minLines_ : kDefaultMinLines) * lineHeight - 2;
}

// The QPointer turns null when the panel's QObject is destroyed, which is how the raw pointer
// beside it is known to be stale. Code should go through this method and not read panel_ directly.
TKRVFramePanel* TKRVFrame::Panel() const { return panelObject_ ? panel_ : nullptr; }

// Both members have to change together, since Panel() judges one by the other.
void TKRVFrame::SetPanel(TKRVFramePanel* panel) {
  panel_ = panel;
  panelObject_ = panel ? panel->PanelObject() : nullptr;
}

// ---- TKRVLayoutManager ----

TKRVLayoutManager::TKRVLayoutManager(TKRVElement* owner) : TKRVElement(owner) {}

TKRVLayoutManager::~TKRVLayoutManager() {
  // The host owns the panels and may outlive the document.
  for (const std::unique_ptr<TKRVFrame>& frame : frames_)
    if (TKRVFramePanel* panel = frame->Panel()) panel->ForgetProblem();
}

void TKRVLayoutManager::ReadXML(const xml::Element& element) {
  // Reading without a usable type gives ltTopBottom, whereas a manager that has read nothing stays
  // at ltFull.
  type_ = keywords_.Read(u"type", element.attribute(u"type"), LayoutTypeWords(), ltTopBottom);
  for (const xml::Element& child : element.childElements()) {
    if (isTag(child, "frame")) {
      AddFrame().ReadXML(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVLayoutManager::WriteXML(xml::Element element) {
  keywords_.Write(element, u"type", LayoutTypeWords(), type_);
  for (const std::unique_ptr<TKRVFrame>& frame : frames_)
    frame->WriteXML(element.appendElement(QStringLiteral("frame")));
}

void TKRVLayoutManager::Reset() {
  for (const std::unique_ptr<TKRVFrame>& frame : frames_) frame->Reset();
}

// Frames follow a renamed window, so that the layout written names it.
void TKRVLayoutManager::ElementNameChanged(const QString& oldName, const QString& newName) {
  TKRVProblem* problem = Problem();
  // The lookup uses the new name, so the rename must already have taken effect in the problem.
  // Renames of elements other than windows stop here and leave the frames alone.
  if (!problem || !dynamic_cast<TKRVWindow*>(problem->FindElement(newName))) return;
  for (const std::unique_ptr<TKRVFrame>& frame : frames_)
    if (frame->WindowName().compare(oldName, Qt::CaseInsensitive) == 0) frame->SetWindowName(newName);
}

void TKRVLayoutManager::SetLayoutType(int type) {
  // A value outside the enum is ignored and the present type stays.
  if (type >= ltFull && type <= ltSplitBottom) type_ = type;
}

// The reference stays valid while more frames are added, because the vector moves only the owning
// pointers.
TKRVFrame& TKRVLayoutManager::AddFrame() {
  frames_.push_back(std::make_unique<TKRVFrame>(this));
  return *frames_.back();
}

// Frames added after this call have no panel until it runs again. Without a problem no panels are
// made.
void TKRVLayoutManager::CreatePanels(TKRVFrameHost& host) {
  if (TKRVProblem* problem = Problem()) {
    for (const std::unique_ptr<TKRVFrame>& frame : frames_) frame->SetPanel(host.CreateFramePanel(*problem));
  }
}

void TKRVLayoutManager::BuildPanels(TKRVFrameHost& host) {
  CreatePanels(host);
  Arrange(host);
}

void TKRVLayoutManager::UpdateScrollBars(bool reformat) {
  for (const std::unique_ptr<TKRVFrame>& frame : frames_)
    if (TKRVFramePanel* panel = frame->Panel()) panel->UpdateScrollBar(reformat);
}

TKRVFramePanel* TKRVLayoutManager::FramePanelHolding(const QWidget* control) const {
  if (!control) return nullptr;
  for (const std::unique_ptr<TKRVFrame>& frame : frames_) {
    TKRVFramePanel* panel = frame->Panel();
    const QWidget* view = panel ? panel->View() : nullptr;
    // The control may sit at any depth inside the view.
    if (view && view->isAncestorOf(control)) return panel;
  }
  return nullptr;
}

void TKRVLayoutManager::HighlightFrame(const QWidget* control) {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  // A null control, or one outside the frames, gives a null holder. Since frames without a panel
  // are skipped below, nothing then matches and every panel gets its normal border.
  const TKRVFramePanel* holder = FramePanelHolding(control);
  for (const std::unique_ptr<TKRVFrame>& frame : frames_) {
    TKRVFramePanel* panel = frame->Panel();
    if (!panel) continue;
    if (panel == holder) {
      panel->SetBorderColor(problem->HighlightColor());
    } else {
      panel->SetBorderColor(problem->UseBorderColor() ? problem->NormalFrameColor() : panel->PanelColor());
    }
  }
}

bool TKRVLayoutManager::ShowsWindow(const TKRVWindow& window) {
  return std::any_of(frames_.begin(), frames_.end(), [&](const auto& frame) { return frame->Window() == &window; });
}

// The first frame showing the window decides, and the result is null as well when that frame has
// no panel.
TKRVFramePanel* TKRVLayoutManager::FramePanelOf(const TKRVWindow& window) {
  for (const std::unique_ptr<TKRVFrame>& frame : frames_)
    if (frame->Window() == &window) return frame->Panel();
  return nullptr;
}

void TKRVLayoutManager::MeasureChar() {
  // These values remain when there is no problem to take a style from.
  charWidth_ = 10;
  charHeight_ = 10;
  TKRVProblem* problem = Problem();
  if (!problem) return;
  const rt::TextStyle& style = problem->StyleSheet().textStyle(0);
  FontSpec font;
  font.face = style.fontName;
  font.pointSize = style.size;
  const TextMeasurer& measurer = defaultTextMeasurer();
  charWidth_ = measurer.textWidth(font, QStringLiteral("x"), rt::screenPpi);
  charHeight_ = measurer.textExtentHeight(font, rt::screenPpi);
}

// Picks a type whose frames all exist, so that Arrange may index them unchecked: "splitleft" with
// two frames is arranged as ltTopBottom, with one as ltFull. type_ itself stays, so the chosen
// split returns once there are three frames.
int TKRVLayoutManager::ArrangedType() const {
  const int count = FrameCount();
  if (count == 0) return -1;
  if (count == 1) return ltFull;
  if (count == 2 && type_ >= ltSplitTop) return ltTopBottom;
  return type_;
}

int TKRVLayoutManager::ContentHeight(int frame) {
  TKRVFramePanel* panel = frames_[frame]->Panel();
  return panel ? panel->ContentHeight() : 0;
}

int TKRVLayoutManager::LinesHeight(int frame) const { return frames_[frame]->LinesHeight(charHeight_); }

// In a very small host the subtractions in Arrange can go below zero, so sizes are clamped here.
void TKRVLayoutManager::Place(int frame, int left, int top, int width, int height) {
  if (TKRVFramePanel* panel = frames_[frame]->Panel())
    panel->SetBounds(QRect(left, top, std::max(width, 0), std::max(height, 0)));
}

void TKRVLayoutManager::UpdateScrollBar(int frame) {
  if (TKRVFramePanel* panel = frames_[frame]->Panel()) panel->UpdateScrollBar(true);
}

void TKRVLayoutManager::Arrange(TKRVFrameHost& host) {
  // A frame cut to its content is measured at the host's full height first, which
  // clamps its scroll position to the shorter range; the student's position comes back.
  const auto viewOf = [](const std::unique_ptr<TKRVFrame>& frame) {
    return frame->Panel() ? frame->Panel()->View() : nullptr;
  };
  std::vector<int> scrolled;
  for (const std::unique_ptr<TKRVFrame>& frame : frames_) {
    rt::RichView* view = viewOf(frame);
    // -1 marks a frame without a view, which the restoring loop at the end passes over.
    scrolled.push_back(view ? view->scrollPos() : -1);
  }
  // Has to come before any LinesHeight call, which multiplies by the measured height.
  MeasureChar();
  // Only a real change of the host's size hides the scroll bars: re-arranging
  // for grown content keeps them.
  if (host.Width() != lastWidth_ || host.Height() != lastHeight_) {
    for (const std::unique_ptr<TKRVFrame>& frame : frames_)
      if (TKRVFramePanel* panel = frame->Panel()) panel->HideScrollBar();
    lastWidth_ = host.Width();
    lastHeight_ = host.Height();
  }

  const int w = host.Width();
  const int cw = host.ClientWidth();
  const int ch = host.ClientHeight();
  // The 30 pixels are the left margin, the gap and the right margin. For w = 630 half is 300: the
  // left frame covers 10 to 310, the right one 320 to 620.
  const int half = (w - 30) / 2;
  // Places frame `top` at the top with `width`, cut to its content so that the
  // frames below keep `linesBelow`; returns its height.
  const auto placeTop = [&](int top, int left, int width, int linesBelow) {
    Place(top, left, 0, width, ch);
    // With ch = 600 and linesBelow = 88 the limit is 492. Content of 300 gives h = 300, while
    // content of 900 is cut to 492 and scrolls.
    const int h = std::min(ContentHeight(top), ch - linesBelow - 20);
    Place(top, left, 0, width, h);
    UpdateScrollBar(top);
    return h;
  };
  const auto placeBelow = [&](int frame, int left, int top, int width) {
    // Starts 10 pixels under the upper frame and reaches the bottom of the client area: top = 492
    // and ch = 600 leave a height of 98.
    Place(frame, left, top + 10, width, ch - top - 10);
    UpdateScrollBar(frame);
  };
  const auto placeFull = [&](int frame, int left, int width) {
    Place(frame, left, 0, width, ch);
    UpdateScrollBar(frame);
  };

  switch (ArrangedType()) {
    case ltFull:
      placeFull(0, 10, w - 20);
      break;
    case ltTopBottom:
      // placeTop runs first, as an argument, and the height it returns tells placeBelow where to
      // start.
      placeBelow(1, 10, placeTop(0, 10, w - 20, LinesHeight(1)), cw - 20);
      break;
    case ltLeftRight:
      placeFull(0, 10, half);
      placeFull(1, 10 + half + 10, half);
      break;
    case ltSplitTop: {
      // Both upper frames get their width and the full height before either is measured, because
      // they share the height of the taller one. Contents of 150 and 240 make both 240 high if the
      // limit allows, and frame 2 starts at 250.
      Place(0, 10, 0, half, ch);
      Place(1, half + 20, 0, half, ch);
      const int h = std::min(std::max(ContentHeight(0), ContentHeight(1)), ch - LinesHeight(2) - 20);
      Place(0, 10, 0, half, h);
      UpdateScrollBar(0);
      Place(1, half + 20, 0, half, h);
      UpdateScrollBar(1);
      placeBelow(2, 10, h, cw - 20);
      break;
    }
    case ltSplitLeft:
      // Frame 0 stands above frame 2 on the left, and frame 1 takes the whole right side.
      placeBelow(2, 10, placeTop(0, 10, half, LinesHeight(2)), half);
      placeFull(1, half + 20, half);
      break;
    case ltSplitRight:
      placeFull(0, 10, half);
      // The mirror case: frame 0 takes the whole left side, and frame 1 stands above frame 2.
      placeBelow(2, half + 20, placeTop(1, half + 20, half, LinesHeight(2)), half);
      break;
    case ltSplitBottom: {
      // The upper frame leaves room for whichever lower frame needs more lines.
      const int h = placeTop(0, 10, w - 20, std::max(LinesHeight(1), LinesHeight(2)));
      // Only frame 2's width is consulted; frame 1 gets the rest. With w = 630 and a width of 200,
      // frame 1 is 400 wide at 10 and frame 2 starts at 420.
      const int right = frames_[2]->Width() >= 1 ? frames_[2]->Width() : half;
      const int left = w - 30 - right;
      placeBelow(1, 10, h, left);
      placeBelow(2, left + 20, h, right);
      break;
    }
    default:
      break;
  }
  // Runs after all placing, because a position set earlier could be clamped again by a later
  // change of size.
  for (std::size_t i = 0; i < frames_.size() && i < scrolled.size(); ++i) {
    rt::RichView* view = viewOf(frames_[i]);
    if (view && scrolled[i] >= 0 && view->scrollPos() != scrolled[i]) view->setScrollPos(scrolled[i]);
  }
}

int TKRVLayoutManager::PrintWidth(const QString& windowName) const {
  const int count = FrameCount();
  const auto shows = [&](int frame) {
    // The count is tested before indexing. Names are compared as text, so neither panels nor a
    // window lookup are needed.
    return frame < count && frames_[frame]->WindowName().compare(windowName, Qt::CaseInsensitive) == 0;
  };
  switch (type_) {
    case ltFull:
      return shows(0) ? kFullPrintWidth : 0;
    case ltTopBottom:
      return count >= 2 && (shows(0) || shows(1)) ? kFullPrintWidth : 0;
    case ltLeftRight:
      return count >= 2 && (shows(0) || shows(1)) ? kHalfPrintWidth : 0;
    default:
      break;
  }
  if (count < 3) return 0;
  switch (type_) {
    case ltSplitTop:
      if (shows(0) || shows(1)) return kHalfPrintWidth;
      return shows(2) ? kFullPrintWidth : 0;
    case ltSplitLeft:
    case ltSplitRight:
      return shows(0) || shows(1) || shows(2) ? kHalfPrintWidth : 0;
    case ltSplitBottom: {
      // A width below 1 is automatic, as when the frames are arranged.
      const int right = frames_[2]->Width();
      // A right width of 200 leaves 567 - 200 = 367 for the left frame.
      if (shows(1)) return right >= 1 ? kSplitPrintWidth - right : kHalfPrintWidth;
      if (shows(2)) return right >= 1 ? right : kHalfPrintWidth;
      return shows(0) ? kFullPrintWidth : 0;
    }
    default:
      return 0;
  }
}

}  // namespace krv
