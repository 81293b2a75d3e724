#pragma once

#include <QRect>

#include "platform/rtl/color.h"

class QObject;
class QString;
class QWidget;

namespace krv {

class TKRVProblem;
namespace rt {
class RichView;
}

// How new content joins the text a view shows: after an empty paragraph, as a new
// paragraph, or continuing the last paragraph (the steps' "newline" keywords).
enum class TKRVLineMode { AddBlank, NextLine, SameLine };

// The panel that shows one layout frame: a bordered panel filled by a rich-text
// view (or editor) of the frame's window. The layout manager places it and asks
// how high its content is; the widgets come with the live controls.
class TKRVFramePanel {
 public:
  virtual ~TKRVFramePanel() = default;

  // The object whose destruction ends the panel: the frame holding the panel
  // watches it, since the host, not the frame, owns the panel.
  virtual QObject* PanelObject() = 0;

  // Sizes are never negative: the layout clamps them to 0.
  virtual void SetBounds(const QRect& bounds) = 0;
  virtual int ClientHeight() const = 0;
  // The height of the view's content at the panel's present width, plus 4 (and a
  // horizontal scroll bar's height when the view scrolls sideways).
  virtual int ContentHeight() = 0;

  // Shows or hides the vertical scroll bar; with `reformat`, a change reformats
  // the view and keeps its scroll position.
  virtual void SetScrollBarVisible(bool visible, bool reformat) = 0;
  // Empties the view.
  virtual void ClearContent() = 0;
  // Appends rich-text XML to the view in the line mode, places the controls of its
  // control items and scrolls to it.
  virtual void LoadContent(const QString& rvxml, TKRVLineMode mode) = 0;
  // The view (or editor) that shows the frame's text; null while there is none.
  virtual rt::RichView* View() { return nullptr; }
  // Takes the keyboard focus and scrolls to where the content loaded last begins.
  virtual void FocusLastContent() {}
  // The colour of the panel's border: the highlight colour while it holds the
  // answer control that has the focus, else the normal frame colour.
  virtual void SetBorderColor(rtl::Color /*color*/) {}

  // The panel's own background colour (its host's).
  virtual rtl::Color PanelColor() const { return rtl::clBtnFace; }
  // The item index at which the content loaded last begins.
  virtual int ContentStart() const { return 0; }
  // Deletes the content loaded last.
  virtual void RemoveLastContent() {}
  // The document is going: the panel's text no longer reaches it.
  virtual void ForgetProblem() {}

  // The vertical scroll bar is shown exactly when the content is higher than the panel.
  void UpdateScrollBar(bool reformat) { SetScrollBarVisible(ContentHeight() > ClientHeight(), reformat); }
  void HideScrollBar() { SetScrollBarVisible(false, false); }
};

// The panel of the player or the builder that hosts the frame panels.
class TKRVFrameHost {
 public:
  virtual ~TKRVFrameHost() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // A new frame panel owned by the host and bound to the document: an editor when
  // the document edits its text, else a viewer; its border takes the document's
  // normal frame colour.
  virtual TKRVFramePanel* CreateFramePanel(TKRVProblem& problem) = 0;
  // The widget the frame panels sit in, which the document focuses and which holds
  // its notices; null for a host without one. The document forgets the host once
  // this widget is destroyed.
  virtual QWidget* HostWidget() { return nullptr; }
  // Frees the frame panels (and notices) an earlier display left in the host.
  virtual void RemoveFramePanels() {}
};

}  // namespace krv
