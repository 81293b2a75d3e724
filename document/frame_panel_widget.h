#pragma once

#include <functional>

#include <QPointer>
#include <QRect>

#include "document/frame_panel.h"
#include "platform/ui/bevel_panel.h"

namespace krv {

class TKRVRichViewEdit;

namespace rt {
class RichView;
}

// The frame panel of a layout frame: a panel with a one-pixel border filled by a
// read-only rich view, or by an editor (`TKRVRichViewEdit`) while the builder edits
// the text. Its text belongs to the document: controls, styles, links and pasting
// go through it.
class TKRVFramePanelWidget : public ui::BevelPanel, public TKRVFramePanel {
 public:
  TKRVFramePanelWidget(QWidget* parent, bool editor);
  ~TKRVFramePanelWidget() override;

  // Binds the view to the document (style sheet, control items, link clicks).
  void SetProblem(TKRVProblem& problem);
  rt::RichView* View() override { return view_; }
  // The editor; null for a viewer.
  TKRVRichViewEdit* Editor() const;

  // Fired when loaded content changed the panel's needs (the host re-arranges).
  std::function<void()> OnResize;

  QObject* PanelObject() override { return this; }
  void SetBounds(const QRect& bounds) override;
  int ClientHeight() const override { return height(); }
  int ContentHeight() override;
  void SetScrollBarVisible(bool visible, bool reformat) override;
  void ClearContent() override;
  void LoadContent(const QString& rvxml, TKRVLineMode mode) override;
  void FocusLastContent() override;
  void SetBorderColor(rtl::Color color) override;
  rtl::Color PanelColor() const override;
  int ContentStart() const override { return contentStart_; }
  void RemoveLastContent() override;
  void ForgetProblem() override;
  // The document the panel shows; null once it is gone.
  TKRVProblem* Problem() const { return problem_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitView();
  // A viewer keeps the control with the keys, and the caret in it, in sight; the arrow
  // marker moves with the text.
  void FollowFocus();
  void ShowFocused(QWidget* focused, bool caretOnly);
  bool CaretMovedIn(QWidget* focused);

  rt::RichView* view_;
  // Where the caret stood in the focused editor, in the editor's own coordinates: a scroll
  // moves the editor and Qt reports a new caret rectangle, but the caret has not moved.
  QPointer<QWidget> caretWidget_;
  QRect caretRect_;
  TKRVProblem* problem_ = nullptr;
  int contentStart_ = 0;
  // Hooks on the application's focus and caret, let go before QWidget's destructor
  // clears the focus of the controls it deletes.
  QMetaObject::Connection focusHook_;
  QMetaObject::Connection caretHook_;
};

}  // namespace krv
