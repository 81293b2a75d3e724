#include "builder/answer_rule_examples.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "document/problem.h"
#include "platform/errors.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

const char* const kAnswerRuleExamplesGuard = "Answer rule examples";
constexpr int kTitleHeight = 23;

// ---- The example documents ----

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Plain text, in a paragraph of its own unless it continues the line.
QString Txt(const QString& text, bool sameLine = false) {
  return QStringLiteral("<text textstyle=\"Normal text\"%1>%2</text>")
      .arg(sameLine ? QStringLiteral(" br=\"0\"") : QString(), Escaped(text));
}

// A typeset formula.
QString Sym(const QString& markup, bool sameLine = false) {
  return QStringLiteral("<krvsym textstyle=\"Normal text\"%1>%2</krvsym>")
      .arg(sameLine ? QStringLiteral(" br=\"0\"") : QString(), Escaped(markup));
}

QString Cell(int width, const QString& items) {
  const QString widthAttribute = width > 0 ? QStringLiteral(" width=\"%1\"").arg(width) : QString();
  return QStringLiteral("<cell color=\"clWhite\"%1>%2</cell>").arg(widthAttribute, items);
}

struct ExampleRow {
  QString defined, accepted, rejected;
};

QString ExampleDocument(const QStringList& introduction, const QList<int>& widths, const QList<ExampleRow>& rows) {
  QString doc;
  for (const QString& sentence : introduction) doc += Txt(sentence) + Txt(QString());
  const auto width = [&](int column) { return widths.value(column, 0); };
  doc += QStringLiteral("<table rows=\"%1\" cols=\"3\" cellborderwidth=\"1\" cellpadding=\"4\"><row>").arg(rows.size() + 1);
  int column = 0;
  for (const char* heading : {"Defined Answer", "Accepted", "Not accepted"}) {
    doc += Cell(width(column++),
                QStringLiteral("<text textstyle=\"Heading\">%1</text>").arg(QString::fromLatin1(heading)));
  }
  doc += QStringLiteral("</row>");
  for (const ExampleRow& row : rows) {
    doc += QStringLiteral("<row>") + Cell(width(0), row.defined) + Cell(width(1), row.accepted) +
           Cell(width(2), row.rejected) + QStringLiteral("</row>");
  }
  doc += QStringLiteral("</table>");
  return doc;
}

// The body of the rule's example document; empty for a rule without one.
QString ExampleOf(int rule) {
  const QString useValues =
      QStringLiteral("You must use algorithmic values to simplify your defined answer as necessary.");
  const QString nonEquivalent = Txt(QStringLiteral("Non-equivalent values"));
  switch (rule) {
    case 0:
      return ExampleDocument(
          {useValues}, {100, 200, 120},
          {{Txt("1.5"),
            Sym("1.5 ,   1+@DIV{1;2} ,   @DIV{3;2} ,   @DIV{6;4}  , ") +
                Sym(" @DIV{2;3}+@DIV{5;6} ,   @RT{@DIV{9;4}},") + Txt("  etc.", true),
            nonEquivalent},
           {Sym("5x^{2}+3"), Sym("(2+3x^{2})+(2x^{2}+1) , ") + Sym("x*x+x*x+x*x+x*x+x*x+1+1+1"), nonEquivalent}});
    case 1:
      return ExampleDocument({useValues}, {},
                             {{Sym("4x"), Sym("4x ,   x*4 ,   4*x ,   x4"), Sym("2*2x")},
                              {Sym("1+2"), Sym("1+2 ,  2+1"), Sym("3")}});
    case 2:
      return ExampleDocument({useValues}, {100, 100, 100},
                             {{Sym("@DIV{3;2}"), Sym("@DIV{3;2}"), Sym("1.5 ,  1@DIV{1;2} ,  @DIV{6;4}")},
                              {Sym("3x+2"), Sym("3x+2 ,  3*x+2"), Sym("2+3x ,  x*3+2")}});
    case 4:
      return ExampleDocument(
          {QStringLiteral("For fractional answers, use algorithmic values to calculate the numerator and "
                          "denominator values."),
           QStringLiteral("This rule will then automatically simplify the defined answer.")},
          {},
          {{Sym("@DIV{6;4}"), Sym("@DIV{3;2} or 1.5"), Sym("@DIV{6;4}")},
           {Sym("@DIV{3;1}"), Txt("3"), Sym("@DIV{3;1}")},
           {Sym("@DIV{5;3}"), Sym("@DIV{5;3} ,  1@DIV{2;3}"),
            Txt("decimal form") + Txt("(it does not terminate)")}});
    case 5:
      return ExampleDocument({QStringLiteral("This rule will automatically simplify the defined answer.")}, {},
                             {{Sym("@DIV{6;4}"), Sym("1.5, 1.50"), Sym("@DIV{6;4} ,  @DIV{3;2} ,  1@DIV{1;2}")},
                              {Sym("2*3^{2}"), Sym("18"), Sym("2*9")}});
    default:
      return {};
  }
}

std::shared_ptr<rt::StyleSheet> ExampleStyles() {
  auto sheet = std::make_shared<rt::StyleSheet>();
  const auto add = [&](const char* name, int size, rtl::Color color, bool bold, bool italic, bool jump) {
    rt::TextStyle style;
    style.name = QString::fromLatin1(name);
    style.fontName = QStringLiteral("Arial");
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.italic = italic;
    style.underline = jump;
    style.jump = jump;
    sheet->textStyles.push_back(style);
  };
  add("Normal text", 8, rtl::clWindowText, false, false, false);
  add("Heading", 8, rtl::clNavy, true, false, false);
  add("Subheading", 10, rtl::clNavy, true, false, false);
  add("Keywords", 10, rtl::clMaroon, false, true, false);
  add("Jump 1", 10, rtl::clGreen, false, false, true);
  add("Jump 2", 10, rtl::clGreen, false, false, true);
  sheet->paraStyles.emplace_back();
  sheet->color = rtl::RGB(255, 255, 230);
  return sheet;
}

}  // namespace

TfrmAnswerRuleHints::TfrmAnswerRuleHints() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAnswerRuleHints"));
  setWindowTitle(QStringLiteral("Answer Rule Examples"));
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette info = palette();
  info.setColor(QPalette::Window, QColor(255, 255, 225));
  setPalette(info);
  setAutoFillBackground(true);

  auto* title = new QLabel(QStringLiteral("Answer Rule Examples"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setIndent(4);
  QPalette blue = title->palette();
  blue.setColor(QPalette::Window, QColor(0, 0, 160));
  blue.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(blue);
  title->setAutoFillBackground(true);
  title_ = title;

  view_ = new rt::RichView(this);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setStyles(ExampleStyles());
  view_->setMargins(5, 6, 5, 0);
  view_->setWordWrap(true);
  view_->setVScrollBarVisible(false);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->viewport()->installEventFilter(this);
}

TfrmAnswerRuleHints::~TfrmAnswerRuleHints() = default;

int TfrmAnswerRuleHints::ClientWidthOf(int rule) {
  switch (rule) {
    case 0: return 470;
    case 1: return 400;
    case 2:
    case 4:
    case 5: return 350;
    default: return 0;
  }
}

void TfrmAnswerRuleHints::SetRule(int rule) {
  if (!problem_) throw KrvError(QStringLiteral("Must set problem object before setting answer rule"));
  rule_ = rule;
}

void TfrmAnswerRuleHints::LoadExample() {
  view_->clear();
  const QString body = ExampleOf(rule_);
  if (body.isEmpty() || !problem_) {
    view_->document().appendText(QStringLiteral("Not handled yet"));
    view_->format();
    return;
  }
  problem_->LoadContentXML(*view_, QStringLiteral("<rvxml><document>") + body + QStringLiteral("</document></rvxml>"));
}

void TfrmAnswerRuleHints::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceParts();
}

void TfrmAnswerRuleHints::PlaceParts() {
  title_->setGeometry(0, 0, width(), kTitleHeight);
  view_->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
}

void TfrmAnswerRuleHints::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ui::guarded(kAnswerRuleExamplesGuard, [this] {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  });
}

void TfrmAnswerRuleHints::mousePressEvent(QMouseEvent* event) {
  event->accept();
  close();
}

void TfrmAnswerRuleHints::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) close();
}

bool TfrmAnswerRuleHints::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TfrmAnswerRuleHints* ShowAnswerRuleExamples(TKRVProblem& problem, int rule, int left, int top) {
  auto* window = new TfrmAnswerRuleHints;
  try {
    const int width = TfrmAnswerRuleHints::ClientWidthOf(rule);
    window->resize(std::max(width, 1), 100);
    window->PlaceParts();
    window->move(left, top);
    window->SetProblem(&problem);
    window->SetRule(rule);
    window->LoadExample();
    window->resize(window->width(), window->View()->documentHeight() + 55);
    window->PlaceParts();
    QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      const QRect area = screen->availableGeometry();
      const int x = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - window->width()));
      const int y = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - window->height()));
      window->move(x, y);
    }
  } catch (...) {
    delete window;
    throw;
  }
  window->show();
  ui::presenter().announceWindow(*window, QStringLiteral("Answer Rule Examples"));
  return window;
}

}  // namespace krv
