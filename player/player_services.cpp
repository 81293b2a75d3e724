#include "player/player_services.h"

#include "document/borrowed_services.h"
#include "document/message.h"
#include "document/problem.h"
#include "platform/errors.h"
#include "player/popup_correct.h"
#include "player/popup_msg.h"

namespace krv {

namespace {

int ShowFeedback(TKRVMessage& message, bool modal) {
  TKRVProblem* problem = message.Problem();
  if (!problem) throw KrvError("The message belongs to no exercise");
  problem->ClosePopup();
  auto* popup = new TfrmPopupMsg(problem->HostPanel(), false, false, false, message.CorrectStyle(), message);
  problem->SetPopupForm(popup);
  return popup->Execute(modal);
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
