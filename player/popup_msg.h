#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;

namespace krv {

class TKRVFramePanelWidget;
class TKRVMessage;
class TKRVProblem;

namespace ui {
class BevelPanel;
class FaceButton;
}

// The message popup: a white tool window over the exercise that shows a feedback
// message page by page (one step's rich text per page, earlier pages staying
// above) or a fixed piece of rich text, under a banner (wrong answer, right
// answer or essay sample answer) and above the buttons Continue, Done and Need Help.
class TfrmPopupMsg : public QDialog {
 public:
  static constexpr int TopPanelHeight = 51;
  static constexpr int NoBannerHeight = 10;
  static constexpr int BottomPanelHeight = 38;
  static constexpr int ButtonGap = 10;
  // The modal results: Done or closing the window, and Need Help.
  static constexpr int DoneResult = 2;
  static constexpr int NeedHelpResult = 123;

  // A popup for a message of the message's exercise, owned by `owner`'s window.
  TfrmPopupMsg(QWidget* owner, bool hideNeedHelp, bool noBanner, bool infoStyle, bool correct, TKRVMessage& message);
  // A popup for the rich text (the inside of a document: paragraphs and items),
  // `widthInChars` characters wide (70 when 0 or less).
  static TfrmPopupMsg* CreateText(QWidget* owner, int widthInChars, bool correct, const QString& text,
                                  TKRVProblem& problem);

  void SetInfoStyle(bool on);

  // Modal: runs through the presenter and gives the result (2 or 123); the popup is
  // then gone. Modeless: shows the popup, reports it to the presenter and gives 0.
  int Execute(bool modal);

  // Continue: appends the next page of the message.
  void ShowNextPage();
  void PressContinue();
  void PressDone();
  void PressNeedHelp();
  // The button that has the focus (reached by Tab); else Continue when it is offered
  // and enabled, else Done.
  void PressEnter();

  // What tests and krvtool read.
  int Page() const { return page_; }
  int XWidth() const { return xWidth_; }
  int XHeight() const { return xHeight_; }
  bool Correct() const { return correct_; }
  bool InfoStyle() const { return infoStyle_; }
  bool NoBanner() const { return noBanner_; }
  // "wrong", "right", "essay" or "none".
  QString BannerName() const;
  // The popup's width in characters of "x".
  int WidthInChars() const;
  ui::FaceButton* ContinueButton() const { return btnContinue_; }
  ui::FaceButton* DoneButton() const { return btnDone_; }
  ui::FaceButton* NeedHelpButton() const { return btnNeedHelp_; }
  TKRVFramePanelWidget* FramePanel() const { return framePanel_; }
  TKRVProblem& Problem() const { return problem_; }

  // The screen's work area around a point; tests put their own in.
  using WorkAreaFunction = std::function<QRect(const QPoint& point)>;
  static void SetWorkArea(WorkAreaFunction workArea);
  static QRect WorkAreaAt(const QPoint& point);

  // The page shown for a step that is missing or for a message without steps.
  static QString TryAgainPage();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  TfrmPopupMsg(QWidget* owner, TKRVProblem& problem, TKRVMessage* message, bool correct);

  void BuildForm();
  // The visible, enabled button that has the focus; none.
  ui::FaceButton* FocusedButton() const;
  void MeasureX();
  void Start(bool hideNeedHelp);
  QString NextPageText();
  void SizeToPage(bool firstPage);
  void SetSize(int width, int height);
  void SetClientHeight(int clientHeight);
  int TallestOnScreen() const;
  int NewPageTop();
  void LayoutButtons();
  void LayoutPanels();
  void UpdateBanners();
  void Place();
  void Closed();

  TKRVProblem& problem_;
  TKRVMessage* message_;
  QString text_;
  int widthInChars_ = 70;
  bool correct_ = false;
  bool infoStyle_ = false;
  bool noBanner_ = false;
  bool needHelp_ = false;
  QString helpStep_;
  int page_ = -1;
  int shownHeight_ = 0;
  bool closed_ = false;
  int xWidth_ = 1;
  int xHeight_ = 1;
  QWidget* owner_;

  ui::BevelPanel* topPanel_ = nullptr;
  QLabel* bannerWrong_ = nullptr;
  QLabel* bannerRight_ = nullptr;
  QLabel* bannerEssay_ = nullptr;
  ui::BevelPanel* bottomPanel_ = nullptr;
  ui::FaceButton* btnContinue_ = nullptr;
  ui::FaceButton* btnDone_ = nullptr;
  ui::FaceButton* btnNeedHelp_ = nullptr;
  TKRVFramePanelWidget* framePanel_ = nullptr;
};

}  // namespace krv
