// The number and string routines must give the same results whatever the machine's
// locale. This test runs the whole test program once more with LC_ALL set to a locale
// whose decimal separator is a comma (the application object adopts it at start-up).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/build_slowdown.h"

namespace krv {
namespace {

const char* const kChildMarker = "KRV_DECIMAL_COMMA_RUN";

bool decimalSeparatorIsComma() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

// The first installed locale with a decimal comma, or "" when there is none.
std::string installedDecimalCommaLocale() {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::string found;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                           "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name) && decimalSeparatorIsComma()) {
      found = name;
      break;
    }
  }
  std::setlocale(LC_ALL, previous.c_str());
  return found;
}

TEST(DecimalCommaLocale, WholeSuiteGivesTheSameResults) {
  if (qEnvironmentVariableIsSet(kChildMarker)) {
    // Inside the second run: make sure it really runs under the decimal comma.
    EXPECT_TRUE(decimalSeparatorIsComma()) << std::setlocale(LC_ALL, nullptr);
    return;
  }
  const std::string locale = installedDecimalCommaLocale();
  if (locale.empty())
    GTEST_SKIP() << "No decimal-comma locale is installed (tried de_DE, fr_FR, nl_NL, es_ES, it_IT, "
                    "ru_RU, pt_BR); install one, e.g. de_DE.UTF-8, to run this check.";
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LC_ALL", QString::fromStdString(locale));
  environment.insert(kChildMarker, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {});
  ASSERT_TRUE(child.waitForFinished(120000 * kBuildSlowdown)) << "the run under " << locale << " did not finish";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << "under " << locale << ":\n" << child.readAll().toStdString();
}

}  // namespace
}  // namespace krv
