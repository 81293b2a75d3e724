#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <memory>
#include <string>

#include "document/at_resources.h"
#include "document/krv_resources.h"
#include "document/xml_readers.h"
#include "host/ax_controller.h"
#include "host/builder_active_form.h"
#include "host/host_fixture.h"
#include "player/popup_pictures.h"

namespace krv {
namespace {

using test::HostTest;
using Startup = HostTest;

TEST_F(Startup, MakesTheGlobalObjects) {
  ASSERT_NE(TfrmAXController::Instance(), nullptr);
  EXPECT_EQ(TfrmAXController::Instance()->windowTitle(), "AXWindowController");
  EXPECT_FALSE(TfrmAXController::Instance()->isVisible());
  ASSERT_NE(TdmATResources::Instance(), nullptr);
  EXPECT_EQ(TdmATResources::Instance()->Store().fileName(), folder.filePath("corvantech/OXA.conf"));

  TKRVResources* resources = TKRVResources::Instance();
  ASSERT_NE(resources, nullptr);
  ASSERT_EQ(resources->KRVImages().size(), 9u);
  EXPECT_EQ(resources->KRVImages()[3].Name, "multchoicebuttonsMAD2.bmp");
  EXPECT_EQ(resources->KRVImages()[8].Name, "Create or Edit Graph");
  ASSERT_EQ(resources->KRVPopupImages().size(), 2u);
  EXPECT_EQ(resources->KRVPopupImages()[1].Name, "detourlink");

  EXPECT_EQ(resources->PopupCategoryCount(), 6);
  const std::pair<int, const char*> categories[] = {
      {0, "More Info"}, {3, "Graph/Chart"}, {5, "Definition"}, {6, ""}, {-1, ""}};
  for (const auto& [index, name] : categories) EXPECT_EQ(resources->PopupCategory(index), name) << index;

  startup.reset();
  EXPECT_EQ(TfrmAXController::Instance(), nullptr);
  EXPECT_EQ(TKRVResources::Instance(), nullptr);
}

TEST_F(Startup, ControllerListsEachLiveControlOnce) {
  TfrmAXController& controller = *TfrmAXController::Instance();
  auto control = std::make_unique<TZELPlayerX>();
  EXPECT_EQ(controller.FormCount(), 1);
  controller.RegisterForm(control.get());
  ASSERT_EQ(controller.FormCount(), 1);
  EXPECT_EQ(controller.Forms(0), control.get());
  control.reset();
  EXPECT_EQ(controller.FormCount(), 0);
}

TEST_F(Startup, NumbersKeepUnitedStatesFormsUnderACommaLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing; the default locale below is what Qt uses
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  startup.reset();
  startup = std::make_unique<LibraryStartup>(1);
  EXPECT_EQ(XmlStrToFloat("1.5", 0), 1.5);
  EXPECT_EQ(QLocale().toString(1.5), "1.5");
  EXPECT_EQ(QLocale().toString(1234567), "1,234,567");
  std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(Startup, StripsGiveTheirFacesByName) {
  TKRVResources& resources = *TKRVResources::Instance();
  // The learning aids' pictures are drawn at start-up: five icons and the detour picture.
  EXPECT_EQ(TKRVResources::Face("popup icons", 4).size(), QSize(25, 25));
  EXPECT_EQ(TKRVResources::Face("detourlink").size(), QSize(18, 18));
  // The popups' pictures are drawn at start-up.
  for (const QString& name : {popup_pictures::Banners, popup_pictures::DoneButton, popup_pictures::Congratulations})
    EXPECT_FALSE(TKRVResources::Face(name).isNull()) << name.toStdString();

  QPixmap strip(30, 10);
  strip.fill(Qt::red);
  const std::size_t drawnAtStartup = resources.PlayerImages().size();
  resources.SetStrip("popup icons", strip, 10);
  resources.SetStrip("banners", strip);
  EXPECT_EQ(resources.KRVPopupImages()[0].FaceCount(), 3);
  EXPECT_EQ(TKRVResources::Face("popup icons", 2).size(), QSize(10, 10));
  EXPECT_TRUE(TKRVResources::Face("popup icons", 3).isNull());
  EXPECT_TRUE(TKRVResources::Face("popup icons", -1).isNull());
  ASSERT_EQ(resources.PlayerImages().size(), drawnAtStartup + 1);  // a new name joins the player's pictures
  EXPECT_EQ(TKRVResources::Face("banners").size(), QSize(30, 10));
  EXPECT_TRUE(TKRVResources::Face("nothing").isNull());
}

}  // namespace
}  // namespace krv
