#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <sstream>

#include "builder/main_form.h"
#include "builder/preview.h"
#include "document/frame_host_widget.h"
#include "document/problem.h"
#include "equation/formula_editor.h"
#include "host/builder_active_form.h"
#include "host/host_fixture.h"
#include "host/player_window.h"
#include "platform/ui/face_button.h"
#include "player/popup_msg.h"
#include "document/frame_panel_widget.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "player/problem_panel.h"
#include "player/progress_meter.h"

namespace krv {
namespace {

using PreviewPlay = test::HostTest;

TfrmPopupMsg* OpenPopup() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* popup = dynamic_cast<TfrmPopupMsg*>(widget); popup && popup->isVisible()) return popup;
  return nullptr;
}

// The panel as the student sees it, with the popup painted in at its place.
QImage PanelWithPopup(TKRVProblemPanel& panel, QWidget* popup) {
  QApplication::processEvents();  // the queued reformats run, as they would before the student looks
  QImage image = panel.grab().toImage();
  if (popup) {
    QPainter painter(&image);
    painter.drawPixmap(panel.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
  }
  return image;
}

void SaveArtifact(const QImage& image, const char* name) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(image.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/") + QLatin1String(name)));
}

QString PopupText(TfrmPopupMsg& popup) {
  const rt::RichDoc& document = popup.FramePanel()->View()->document();
  QString text;
  for (int i = 0; i < document.count(); ++i) text += document.item(i).text;
  return text;
}

void Type(TQXEqEditor& field, const QString& text) {
  field.Clear();
  QTest::keyClicks(&field, text);
}

TEST_F(PreviewPlay, TheSamplePlaysThroughAWrongAndARightAnswer) {
  std::ostringstream out;
  PlayerWindow window(out);
  window.show();
  window.Open(sampleCopy(), false);
  TfrmPreview preview(&window);
  preview.LoadProblem(*window.Control().MainForm().Problem());
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  TKRVProblemPanel& panel = preview.Panel();
  TKRVProblem& problem = panel.Problem();
  problem.RefreshFocus();  // as on showing, now that the window has the focus
  QApplication::processEvents();
  ASSERT_EQ(problem.ExerciseState(), esWaitingInput) << out.str();
  EXPECT_EQ(panel.size(), QSize(637, 400));
  EXPECT_TRUE(panel.PreviewMode());
  EXPECT_TRUE(panel.Compact());
  EXPECT_FALSE(panel.btnCheckAnswer->isEnabled());
  EXPECT_FALSE(panel.btnStartOver->isEnabled());
  EXPECT_FALSE(panel.mtrProgress->isHidden());
  EXPECT_FALSE(panel.lblStatus->text().isEmpty());

  auto* field = panel.MainArea().findChild<TQXEqEditor*>();
  ASSERT_NE(field, nullptr);
  // The arrow marker points at the field, left of its frame.
  const QRect marker = panel.pnlArrowMarker->geometry();
  EXPECT_FALSE(panel.pnlArrowMarker->isHidden());
  EXPECT_NEAR(marker.center().y(), field->mapTo(&panel, field->rect().center()).y(), 2);
  EXPECT_LT(marker.right(), field->mapTo(&panel, QPoint(0, 0)).x());
  const int width = problem.ExpandText("~V1").toInt();
  ASSERT_GE(width, 3);
  const int area = width * (width + 2);

  Type(*field, QString::number(area + 1));
  ASSERT_TRUE(panel.btnCheckAnswer->isEnabled());
  panel.btnCheckAnswer->click();
  TfrmPopupMsg* popup = OpenPopup();
  ASSERT_NE(popup, nullptr) << "the try-again popup";
  EXPECT_EQ(popup->BannerName(), "wrong");
  EXPECT_TRUE(PopupText(*popup).contains("Please try again.")) << PopupText(*popup).toStdString();
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
  SaveArtifact(PanelWithPopup(panel, popup), "preview_wrong_answer.png");
  popup->close();

  bool congratulated = false;
  presenter.answerDialog([&](QDialog& dialog) {
    congratulated = dialog.objectName() == QLatin1String("frmPopupCorrect");
    return int(QDialog::Accepted);
  });
  Type(*field, QString::number(area));
  ASSERT_EQ(field->Text(), QString::number(area));
  ASSERT_TRUE(panel.btnCheckAnswer->isEnabled());
  panel.btnCheckAnswer->click();
  EXPECT_TRUE(congratulated);

  EXPECT_EQ(problem.ExerciseState(), esPaused);
  EXPECT_FALSE(panel.btnContinue->isHidden());
  EXPECT_TRUE(panel.btnCheckAnswer->isHidden());
  EXPECT_EQ(panel.lblStatus->text(), "Click Continue to see more.");
  SaveArtifact(PanelWithPopup(panel, nullptr), "preview_right_answer.png");
}

TEST_F(PreviewPlay, AMissingObjectShowsItsRedLabelAndNoBox) {
  const QString path = folder.filePath("missing.krvex");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<krv version="1.0"><windows><window name="Q"><step name="S"><rvxml><document stringtags="0">)"
             R"(<text>The text names </text><control name="Zq7" br="0"/><text br="0">.</text></document></rvxml>)"
             R"(</step></window></windows><layout type="full"><frame window="Q"/></layout>)"
             R"(<controller><display step="S"/></controller></krv>)");
  file.close();
  std::ostringstream out;
  PlayerWindow window(out);
  window.show();
  window.Open(path, false);
  TfrmPreview preview(&window);
  preview.LoadProblem(*window.Control().MainForm().Problem());
  preview.show();
  TKRVProblemPanel& panel = preview.Panel();
  QLabel* missing = nullptr;
  for (QLabel* label : panel.MainArea().findChildren<QLabel*>())
    if (label->text() == "Zq7 not found") missing = label;
  ASSERT_NE(missing, nullptr) << out.str();
  EXPECT_EQ(missing->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(missing->cursor().shape(), Qt::ArrowCursor) << "the preview keeps the arrow";
  EXPECT_TRUE(presenter.records().isEmpty()) << ui::describe(presenter.records().first()).toStdString();
  SaveArtifact(PanelWithPopup(panel, nullptr), "preview_missing_object.png");
}

}  // namespace
}  // namespace krv
