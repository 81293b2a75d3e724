#include "player/player_services.h"

#include <QPointer>

#include "document/borrowed_services.h"
#include "document/message.h"
#include "document/problem.h"
#include "platform/errors.h"
#include "player/popup_correct.h"
#include "player/popup_msg.h"

namespace krv {

namespace {

int ShowFeedback(TKRVMessage& message, bool modal, bool infoStyle) {
  TKRVProblem* problem = message.Problem();
  if (!problem) throw KrvError("The message belongs to no exercise");
  problem->ClosePopup();
  // The info style (the essay's sample answer) goes without the correct-answer picture.
  const bool correct = !infoStyle && message.CorrectStyle();
  QPointer<TfrmPopupMsg> popup = new TfrmPopupMsg(problem->HostPanel(), false, false, infoStyle, correct, message);
  problem->SetPopupForm(popup);
  const int result = popup->Execute(modal);
  if (infoStyle && modal && popup) popup->SetInfoStyle(false);
  return result;
}

}  // namespace

void registerPlayerServices() {
  BorrowedServices::Popups& popups = borrowedServices().popups;
  popups.showMessage = [](TKRVProblem& problem, const QString& rvxml, bool modal, int width,
                          QPointer<QWidget>& stored) {
    TfrmPopupMsg* popup = TfrmPopupMsg::CreateText(problem.HostPanel(), width, false, rvxml, problem);
    stored = popup;
    return popup->Execute(modal);
  };
  popups.showFeedback = ShowFeedback;
  popups.showCorrect = [](TKRVProblem&, QWidget* control) { ShowCorrectPopup(control); };
}

}  // namespace krv
