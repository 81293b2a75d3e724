/*
 * Checks that settings keys map to files below a configuration folder, and that values can be
 * written, read back, listed and removed. The fixture redirects that folder to a temporary one
 * before a test creates its first Settings object.
 */
#include "platform/settings/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace krv {
namespace {

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { Settings::setConfigFolder(folder_.path()); }
  // Runs before folder_ is destroyed, so the setting does not keep pointing at a deleted folder.
  void TearDown() override { Settings::setConfigFolder({}); }
  QTemporaryDir folder_;
};

TEST_F(SettingsTest, KeysOfTheDesignMapToOneFileUnderTheOrganisation) {
  {
    // This object is gone before the next one opens, so the values must outlive their writer.
    Settings builder("Software\\Corvantech\\OXA");
    builder.writeString("MRU", "File1", "/home/a/x.krvex");
    builder.writeInteger("TFrmVarList", "namewidth", 120);
    builder.writeBool("TFrmVarList", "Expand Input Variable Values", true);
  }
  // The organisation is spelt in lower case here and still reaches the values written under
  // "Corvantech".
  Settings same("Software\\corvantech\\OXA");
  EXPECT_EQ(same.fileName(), folder_.filePath("corvantech/OXA.conf"));
  EXPECT_TRUE(QFile::exists(same.fileName()));
  EXPECT_EQ(same.readString("MRU", "File1"), "/home/a/x.krvex");
  EXPECT_EQ(same.readInteger("TFrmVarList", "namewidth", 0), 120);
  EXPECT_TRUE(same.readBool("TFrmVarList", "Expand Input Variable Values", false));
  // A further key part becomes a subfolder, and the last part names the file.
  EXPECT_EQ(Settings("Software\\corvantech\\gamut\\figureeditor").fileName(),
            folder_.filePath("corvantech/gamut/figureeditor.conf"));
}

TEST_F(SettingsTest, AbsentOrMalformedValuesGiveTheFallback) {
  Settings settings("LessonViewer");
  settings.writeString("TFrmVarList", "namewidth", "wide");
  EXPECT_EQ(settings.readInteger("TFrmVarList", "namewidth", 80), 80);
  EXPECT_EQ(settings.readInteger("TFrmVarList", "valuewidth", 90), 90);
  // "wide" is neither a number nor a truth value, so both typed reads return their fallback.
  EXPECT_FALSE(settings.readBool("TFrmVarList", "namewidth", false));
  EXPECT_EQ(settings.readString("Nothing", "here", "fallback"), "fallback");
}

TEST_F(SettingsTest, SectionsListEraseAndDeleteValues) {
  Settings settings("OXA");
  settings.writeString("MRU", "File1", "a");
  settings.writeString("MRU", "File2", "b");
  settings.writeString("Other", "x", "1");
  EXPECT_EQ(settings.valueNames("MRU"), QStringList({"File1", "File2"}));
  settings.deleteValue("MRU", "File1");
  EXPECT_FALSE(settings.valueExists("MRU", "File1"));
  settings.eraseSection("MRU");
  EXPECT_TRUE(settings.valueNames("MRU").isEmpty());
  EXPECT_TRUE(settings.valueExists("Other", "x"));
}

}  // namespace
}  // namespace krv
