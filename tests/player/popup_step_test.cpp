#include <gtest/gtest.h>

#include <QBuffer>

#include "document/message.h"
#include "document/problem.h"
#include "player/popup_step.h"

namespace krv {
namespace {

// The popup step read from its element, written back as text.
struct Written {
  std::unique_ptr<TKRVPopupStep> step = std::make_unique<TKRVPopupStep>();
  QString xml;
};

Written RoundTrip(const QString& element) {
  Written result;
  QByteArray bytes = element.toUtf8();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  result.step->LoadFromStream(in);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  result.step->SaveToStream(out);
  result.xml = QString::fromUtf8(out.data());
  return result;
}

TEST(PopupStepXml, WritesWhatItsKindNeeds) {
  struct Case {
    const char* element;
    QStringList present;
    QStringList absent;
  };
  const Case cases[] = {
      {R"(<popupstep/>)", {R"(iconindex="0" tooltiptext="" url="")"}, {"ishyperlink", "hyperlinktext", "<message"}},
      // What the kind does not read is kept as written, after what it writes.
      {R"(<popupstep iconindex="3" hyperlinktext="lost"/>)", {R"(iconindex="3")", R"( hyperlinktext="lost"/>)"}, {}},
      {R"(<popupstep ishyperlink="yes" iconindex="2"/>)",
       {R"(ishyperlink="1" hyperlinktext="" tooltiptext="" url="" iconindex="2"/>)"},
       {}},
      {R"(<popupstep isweblink="true" invisibletest="1" rollover="on" overridetooltip="1" noprint="yes"/>)",
       {R"(isweblink="1" invisibletest="1" rollover="1" overridetooltip="1" noprint="1")"},
       {}},
      {R"(<popupstep><message cw="30"><display step="A"/><display step="B"/></message></popupstep>)",
       {R"(<message cw="30" ch="0"><display step="A"/><display step="B"/></message>)"},
       {}},
      // Not its message: kept as written.
      {R"(<popupstep><Message><display step="A"/></Message></popupstep>)", {R"(<Message><display step="A"/></Message>)"},
       {"<message"}},
      {R"(<popupstep><message cw="30"/></popupstep>)", {}, {"<message"}},
  };
  for (const Case& c : cases) {
    const Written written = RoundTrip(QString::fromUtf8(c.element));
    for (const QString& text : c.present) EXPECT_TRUE(written.xml.contains(text)) << c.element << "\n" << written.xml.toStdString();
    for (const QString& text : c.absent) EXPECT_FALSE(written.xml.contains(text)) << c.element << "\n" << written.xml.toStdString();
  }
}

TEST(PopupStepXml, IconPictureFallsBackToTheFirst) {
  struct Case {
    const char* element;
    int index;
    int picture;
  };
  for (const Case& c : {Case{R"(<popupstep iconindex="5"/>)", 5, 0}, Case{R"(<popupstep iconindex="-3"/>)", -3, 0},
                        Case{R"(<popupstep iconindex="4"/>)", 4, 4}, Case{R"(<popupstep iconindex="x"/>)", 0, 0},
                        Case{R"(<popupstep/>)", 0, 0}}) {
    const Written written = RoundTrip(QString::fromUtf8(c.element));
    EXPECT_EQ(written.step->IconIndex(), c.index) << c.element;
    EXPECT_EQ(written.step->IconPicture(), c.picture) << c.element;
  }
}

TEST(PopupStepXml, ReadStepsAreShownInTestsNewOnesAreNot) {
  TKRVProblem problem;
  auto* made = dynamic_cast<TKRVPopupStep*>(problem.NewPopupStep());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "PS1");
  EXPECT_EQ(made->IconIndex(), -1);
  EXPECT_TRUE(made->HiddenInTests());
  EXPECT_FALSE(RoundTrip("<popupstep/>").step->HiddenInTests());

  problem.SetTestMode(true);
  EXPECT_FALSE(made->Active());
  made->SetHiddenInTests(false);
  EXPECT_TRUE(made->Active());
  problem.SetTestMode(false);
  problem.SetAuthoring(true);
  EXPECT_FALSE(made->Active());
}

TEST(PopupStepWebLink, AddressKeepsItsSchemeElseGetsHttp) {
  const std::pair<QString, QString> cases[] = {
      {"www.example.org", "http://www.example.org"},
      {"https://x.org", "https://x.org"},
      {"HTTP://X.org/a", "HTTP://X.org/a"},
      {"ftp://files.example.org", "ftp://files.example.org"},
      {"example.org/a://b", "http://example.org/a://b"},
  };
  TKRVPopupStep step;
  for (const auto& [url, address] : cases) {
    step.SetUrl(url);
    EXPECT_EQ(step.WebAddress(), address) << url.toStdString();
  }
}

TEST(PopupStepWebLink, BecomesAVisibleHyperlinkAndPublishesItsAddress) {
  TKRVProblem problem;
  auto& step = dynamic_cast<TKRVPopupStep&>(*problem.NewPopupStep());
  step.SetUrl("https://x.org");
  step.SetIsWebLink(true);
  EXPECT_TRUE(step.IsHyperlink());
  EXPECT_FALSE(step.HiddenInTests());
  EXPECT_EQ(step.HyperlinkText(), "link");
  EXPECT_EQ(step.TooltipText(), "https://x.org");
  EXPECT_EQ(step.PopupCaption(), "https://x.org");

  problem.Meta().setValue("url.OLD", "http://gone");
  const QString saved = QString::fromUtf8(problem.SaveToBytes());
  EXPECT_TRUE(saved.contains(R"(<meta name="url.PS1" value="https://x.org"/>)")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(<meta name="url.PS1.title" value="link"/>)"));
  EXPECT_FALSE(saved.contains("url.OLD"));

  step.SetHyperlinkText("");
  step.SetUrl("www.example.org");
  problem.SaveToBytes();
  EXPECT_EQ(problem.Meta().value("url.PS1"), "http://www.example.org");
  EXPECT_LT(problem.Meta().indexOfName("url.PS1.title"), 0);
}

TEST(PopupStepXml, CaptionIsTheTooltipOrMoreInfo) {
  TKRVPopupStep step;
  EXPECT_EQ(step.PopupCaption(), "More Info");
  step.SetTooltipText("Look here");
  EXPECT_EQ(step.PopupCaption(), "Look here");
  EXPECT_EQ(step.ControlHint(), "Look here");
  step.SetRollover(true);
  EXPECT_EQ(step.ControlHint(), "");
}

}  // namespace
}  // namespace krv
