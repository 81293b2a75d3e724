// krvtool judge: judges one response against correct answers under an answer rule, as an
// answer field does, against a new empty exercise or an exercise file.
#include <memory>

#include "core/random.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/answer_evaluator.h"
#include "expr/answer_rules.h"
#include "krvtool/command.h"
#include "platform/rtl/convert.h"

namespace krv::tool {

namespace {

// One correct answer as given on the command line. An empty format or unformatted text means none
// was given; runJudge then decides what to pass instead.
struct JudgeAnswer {
  QString text;
  QString format;
  QString unformatted;
};

struct JudgeOptions {
  // -1 means not given. readOptions throws in that case, so runJudge only sees an index into
  // AnswerRuleKeywords().
  int rule = -1;
  // An index into DigitGroupingKeywords(); its first entry applies without --comma.
  int comma = 0;
  bool pairs = false;
  bool all = false;
  double tolerance = 0;
  QString format;  // the format of answers that give none of their own
  bool enforce = false;
  bool acceptUnformatted = false;
  QString exerciseFile;
  bool log = false;
  std::vector<JudgeAnswer> answers;
  QString response;
  // Kept apart from the text because an empty argument is a valid response.
  bool hasResponse = false;
};

// Turns a keyword into its position in the list, which is the number the evaluator receives, so
// the order of the list matters. An unknown word throws an error naming the accepted ones.
int keywordIndex(const QString& option, const QString& text, const QStringList& keywords) {
  const int index = XmlStrToIndex(text, keywords, -1);
  if (index < 0) throw KrvError(option + QStringLiteral(" takes one of: ") + keywords.join(QStringLiteral(", ")));
  return index;
}

// Finds the answer that --answer-format and --answer-unf refine, the latest one added. The
// reference points into the vector and is good only until the next --answer, so callers assign
// through it at once.
JudgeAnswer& lastAnswer(JudgeOptions& options, const QString& option) {
  if (options.answers.empty()) throw KrvError(option + QStringLiteral(" must follow an --answer"));
  return options.answers.back();
}

JudgeOptions readOptions(const QStringList& args) {
  JudgeOptions options;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // A value option standing last matches no branch of its own and ends as an unexpected
    // argument. Where a value exists it is taken unread, so it may itself start with dashes.
    const bool hasValue = i + 1 < args.size();
    if (arg == QLatin1String("--rule") && hasValue) {
      // arg was bound before ++i moves on, so an error still names the option and not its value.
      options.rule = keywordIndex(arg, args[++i], AnswerRuleKeywords());
    } else if (arg == QLatin1String("--comma") && hasValue) {
      options.comma = keywordIndex(arg, args[++i], DigitGroupingKeywords());
    } else if (arg == QLatin1String("--pairs")) {
      options.pairs = true;
    } else if (arg == QLatin1String("--all")) {
      options.all = true;
    } else if (arg == QLatin1String("--tol") && hasValue) {
      options.tolerance = rtl::StrToFloat(args[++i]);
    } else if (arg == QLatin1String("--format") && hasValue) {
      options.format = args[++i];
    } else if (arg == QLatin1String("--enforce")) {
      options.enforce = true;
    } else if (arg == QLatin1String("--accept-unformatted")) {
      options.acceptUnformatted = true;
    } else if (arg == QLatin1String("--exercise") && hasValue) {
      options.exerciseFile = args[++i];
    } else if (arg == QLatin1String("--log")) {
      options.log = true;
    } else if (arg == QLatin1String("--answer") && hasValue) {
      options.answers.push_back({args[++i], {}, {}});
    } else if (arg == QLatin1String("--answer-format") && hasValue) {
      lastAnswer(options, arg).format = args[++i];
    } else if (arg == QLatin1String("--answer-unf") && hasValue) {
      lastAnswer(options, arg).unformatted = args[++i];
    } else if (arg == QLatin1String("--")) {
      // Everything after "--" is joined with single spaces, so -- -3 x gives the response "-3 x".
      // It replaces an earlier response, and no options are read after it; with nothing following,
      // the response is empty but counts as given.
      options.response = args.mid(i + 1).join(u' ');
      options.hasResponse = true;
      break;
    } else if (!options.hasResponse && !arg.startsWith(QLatin1String("--"))) {
      // Only the first free argument is taken; a second one is an error. A single dash is allowed,
      // so -5 needs no "--" before it.
      options.response = arg;
      options.hasResponse = true;
    } else {
      throw KrvError(QStringLiteral("judge: unexpected argument ") + arg);
    }
  }
  // Checked after the loop because the options may come in any order.
  if (options.rule < 0) throw KrvError("judge needs --rule KEYWORD");
  if (!options.hasResponse) throw KrvError("judge needs the RESPONSE");
  return options;
}

int runJudge(CommandContext& c) {
  const JudgeOptions options = readOptions(c.args);
  // Seeding comes before loading and judging, so random draws in either follow the given seed.
  if (c.seed) SeedRandom(*c.seed);
  auto problem = std::make_unique<TKRVProblem>();
  if (!options.exerciseFile.isEmpty()) problem->LoadFromFile(options.exerciseFile);
  // Loading may already have logged lines; starting from this count makes --log print only those
  // added afterwards.
  const qsizetype logStart = problem->ActivityLog().size();

  TKRVEvaluator evaluator(problem.get());
  evaluator.Response = options.response;
  evaluator.Rule = options.rule;
  evaluator.CommaNumber = options.comma;
  evaluator.OrderedPairs = options.pairs;
  evaluator.AllSolutions = options.all;
  evaluator.Tolerance = options.tolerance;
  evaluator.EnforceFormatting = options.enforce;
  evaluator.AcceptUnformatted = options.acceptUnformatted;
  for (const JudgeAnswer& answer : options.answers) {
    // Without --answer-unf an answer read unformatted is the answer itself.
    const QString unformatted = answer.unformatted.isEmpty() && options.acceptUnformatted ? answer.text
                                                                                          : answer.unformatted;
    // The default format is applied here, after all arguments are read, so the place of --format
    // does not matter: --answer A --answer-format G --answer B --format F gives G to A and F to B.
    evaluator.AddAnswer(answer.text, answer.format.isEmpty() ? options.format : answer.format, unformatted);
  }
  if (!options.answers.empty()) {
    // The evaluator has one MonteCarloFormat for all answers, so the first answer decides it,
    // falling back to --format.
    const JudgeAnswer& first = options.answers.front();
    evaluator.MonteCarloFormat = first.format.isEmpty() ? options.format : first.format;
  }
  // Check runs once every field and answer is set; Message and MatchedAnswer are read only after
  // it.
  const int code = evaluator.Check();

  printLine(c.out, QStringLiteral("code=%1").arg(code));
  printLine(c.out, QStringLiteral("message=") + evaluator.Message);
  printLine(c.out, QStringLiteral("matched=%1").arg(evaluator.MatchedAnswer));
  if (options.log) {
    const QStringList& lines = problem->ActivityLog();
    for (qsizetype i = logStart; i < lines.size(); ++i) printLine(c.out, lines[i]);
  }
  // The verdict is in the printed code= line; this 0 only says that the judging ran, even for a
  // wrong response.
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("judge",
                 "judge --rule KEYWORD [--comma allowed|notallowed|required] [--pairs] [--all] [--tol T] "
                 "[--format F] [--enforce] [--accept-unformatted] [--exercise FILE] [--log] "
                 "--answer A [--answer-format F] [--answer-unf U]... RESPONSE",
                 runJudge)

}  // namespace krv::tool
