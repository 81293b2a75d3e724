// Value generation: an exercise is generated on every load and every new attempt,
// so a typical 30-variable exercise should take at most 40 µs (a plain loop drawing
// the same numbers runs beside it); a variable that can never be satisfied (50 passes
// of 50 draws) at most 100 ms; and a relative-prime rule that nothing meets at most
// 10 ms per pass. A cycle of 1,000 variables is reported well under a second, and
// every variable of a cycle of 1,100 well under 0.1 s.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "core/number_mask.h"
#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/problem_numbers.h"
#include "document/value_generation.h"
#include "expr/real_program.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/rtl/float_format.h"

namespace {

void load(krv::TKRVProblem& problem, const QString& objects) {
  krv::bench::registerEngineOnce();
  problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
}

void BM_GenerateThirtyVariables(benchmark::State& state) {
  // Thirty variables of six kinds, five of each: limits, formats, inclusions with
  // exclusions under a condition, two groups and relative primes.
  krv::TKRVProblem problem;
  krv::bench::registerEngineOnce();
  problem.LoadFromFile(KRV_SOURCE_DIR "/examples/variables-30.krvex");
  if (problem.ObjectManager().ObjectCount() != 30) return state.SkipWithError("examples/variables-30.krvex not read");
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_GenerateThirtyVariables)->Unit(benchmark::kMicrosecond);

// ---- The peer: the same thirty values drawn by a plain loop ----

// What generation of examples/variables-30.krvex must do, and nothing more, written out
// as a plain loop: five rounds of six variables, each value drawn from the same random
// stream by the same rule, its constraints evaluated by the same compiled expressions
// and its text written by the same formatters. I: a whole number from 1 to 100. R: a
// real from I to below "~I+1000" less the spacing 0.001, written in "$#,###.##" and drawn
// again (up to 50 times) while its text ends in 0, a text reading back outside the bounds
// failing the pass. E: when "~I<>0" holds, one of 2, 5, 7 and I, which are left once
// every "3" is removed. G and T: a position among three, the first of the group choosing
// it for the rest. P: a number from 2 to 500 prime to 30, a first factor and then its
// partner. A failed pass is run again whole, as generation does. What depends only on
// the file (the formulas compiled, the factors and their partners, the fixed values'
// texts) is worked out once, as generation keeps it between runs.
class ThirtyVariablesPeer {
 public:
  static constexpr int kRounds = 5;
  static constexpr int kPerRound = 6;
  struct Value {
    QString text;
    double number = 0;
  };

  explicit ThirtyVariablesPeer(krv::TKRVProblem& problem) : problem_(problem) {
    for (int round = 0; round < kRounds; ++round) {
      const QString n = QString::number(round);
      const auto variable = [&](const char* letter) {
        return dynamic_cast<krv::TKRVVariable*>(problem.FindObject(QLatin1String(letter) + n));
      };
      krv::TKRVVariable* real = variable("R");
      krv::TKRVVariable* chosen = variable("E");
      realMask_ = real->NumberFormat();
      Compile(upper_[round], real->GetConstraint(0).GetLimit(1).Bound);
      Compile(condition_[round], chosen->GetConstraint(0).Condition);
    }
    std::vector<int> candidates{1};  // 1 and the primes up to 500 that do not divide 30
    for (int p = 2; p <= kPrimeMax; ++p) {
      bool prime = true;
      for (int q = 2; q * q <= p && prime; ++q) prime = p % q != 0;
      if (prime && 30 % p != 0) candidates.push_back(p);
    }
    for (const int d : candidates) {
      std::vector<int> partners;
      for (const int e : candidates) {
        if (d * e >= kPrimeMin && d * e <= kPrimeMax) partners.push_back(e);
      }
      if (partners.empty()) continue;
      firstFactors_.push_back(d);
      partners_.push_back(std::move(partners));
    }
  }

  void Compile(krv::RealFormula& formula, krv::TKRVExpression& holder) {
    holder.Parse();
    if (holder.Tree()) formula.Compile(*holder.Tree(), &problem_);
  }

  bool Compiled() const {
    return std::all_of(upper_.begin(), upper_.end(), [](const krv::RealFormula& f) { return f.Compiled(); }) &&
           std::all_of(condition_.begin(), condition_.end(), [](const krv::RealFormula& f) { return f.Compiled(); });
  }

  // One generation: passes until one succeeds (at most 50); gives their number.
  int Generate() {
    int passes = 1;
    while (!Pass() && passes < 50) ++passes;
    return passes;
  }
  const Value& Get(int index) const { return values_[index]; }

 private:
  static constexpr int kPrimeMin = 2;
  static constexpr int kPrimeMax = 500;

  bool Pass() {
    int groupG = -1;
    int groupH = -1;
    bool passed = true;
    for (int round = 0; round < kRounds; ++round) {
      Value* v = &values_[round * kPerRound];
      const double r = krv::RandomReal();
      const int i = static_cast<int>(krv::WholeNumberShown(std::clamp(r * 100 + 0.5, 1.0, 100.0)));
      SetWhole(v[0], i);
      const krv::RealFormula::Number number{static_cast<double>(i), true};
      double upper = 0;
      passed = upper_[round].Run(&number, upper) && DrawReal(v[1], i, upper) && passed;
      double holds = 0;
      if (condition_[round].Run(&number, holds) && holds != 0) {
        const int included[] = {2, 5, 7, i};
        SetWhole(v[2], i == 3 ? included[krv::RandomInt(3)] : included[krv::RandomInt(4)]);
      } else {
        passed = false;  // E has no constraint that applies
      }
      const int g = krv::RandomInt(3);
      if (groupG < 0) groupG = g;
      SetWhole(v[3], 10 * (groupG + 1));
      const int h = krv::RandomInt(3);
      if (groupH < 0) groupH = h;
      v[4].text = Letter(groupH);
      const int first = krv::RandomInt(static_cast<int>(firstFactors_.size()));
      const std::vector<int>& partners = partners_[first];
      SetWhole(v[5], firstFactors_[first] * partners[krv::RandomInt(static_cast<int>(partners.size()))]);
    }
    return passed;
  }

  // From lo to the upper limit less one step of the spacing.
  bool DrawReal(Value& value, double lo, double upper) {
    const double hi = upper - std::pow(10.0, -(realMask_.MaxDecimals + 1));
    for (int attempt = 0; attempt < 50; ++attempt) {
      const double x = lo + krv::RandomReal() * (hi - lo);
      double y = krv::WriteNumberReadingBack(problem_, value.text, realMask_, x);
      if (value.text.endsWith(u'0')) continue;  // the mask always writes a decimal point
      if (std::isnan(y)) y = problem_.StrToNumber(value.text);
      value.number = y;
      return lo <= y && y < upper;
    }
    return false;
  }

  static const QString& Letter(int position) {
    static const QString letters[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    return letters[position];
  }

  // Written over the last text, which has room for it.
  static void SetWhole(Value& value, int n) {
    value.number = n;
    krv::rtl::WriteFloatToStrFixed(value.text, n, 0);
  }

  krv::TKRVProblem& problem_;
  krv::TNumberMask realMask_;
  std::array<krv::RealFormula, kRounds> upper_;
  std::array<krv::RealFormula, kRounds> condition_;
  std::array<Value, kRounds * kPerRound> values_;
  std::vector<int> firstFactors_;
  std::vector<std::vector<int>> partners_;
};

// The peer's values beside generation's for `seeds` seeds: the same texts, numbers,
// passes and the next number of the random stream. Empty when all agree, else the first
// difference.
std::string PeerDifference(krv::TKRVProblem& problem, ThirtyVariablesPeer& peer, int seeds) {
  krv::TKRVObjectManager& objects = problem.ObjectManager();
  for (int seed = 1; seed <= seeds; ++seed) {
    krv::SeedRandom(seed);
    const int passes = krv::GenerateValues(problem);
    const std::uint64_t next = krv::RandomEngine()();
    krv::SeedRandom(seed);
    const int peerPasses = peer.Generate();
    if (passes != peerPasses || next != krv::RandomEngine()()) {
      return "seed " + std::to_string(seed) + ": passes or random stream differ";
    }
    for (int k = 0; k < objects.ObjectCount(); ++k) {
      auto& variable = dynamic_cast<krv::TKRVVariable&>(*objects.Objects(k));
      const krv::Variant value = variable.GetValue();
      const ThirtyVariablesPeer::Value& expected = peer.Get(k);
      const bool number = variable.VarType() != krv::TKRVVarType::Text;
      if (krv::ValueText(value) != expected.text || (number && value.toDouble() != expected.number)) {
        return "seed " + std::to_string(seed) + ", " + variable.Name().toStdString() + ": " +
               krv::ValueText(value).toStdString() + " against " + expected.text.toStdString();
      }
    }
  }
  return {};
}

// The fair peer of BM_GenerateThirtyVariables, shown first to compute the same values.
void BM_PeerThirtyVariables(benchmark::State& state) {
  krv::TKRVProblem problem;
  krv::bench::registerEngineOnce();
  problem.LoadFromFile(KRV_SOURCE_DIR "/examples/variables-30.krvex");
  if (problem.ObjectManager().ObjectCount() != 30) return state.SkipWithError("examples/variables-30.krvex not read");
  ThirtyVariablesPeer peer(problem);
  if (!peer.Compiled()) return state.SkipWithError("the constraints of examples/variables-30.krvex did not compile");
  if (const std::string difference = PeerDifference(problem, peer, 1000); !difference.empty()) {
    return state.SkipWithError(("the peer differs from generation: " + difference).c_str());
  }
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(peer.Generate());
}
BENCHMARK(BM_PeerThirtyVariables)->Unit(benchmark::kMicrosecond);

// The yardstick: thirty numbers drawn from the same generator in a plain loop.
void BM_PlainLoopThirtyNumbers(benchmark::State& state) {
  krv::SeedRandom(1);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(krv::RandomInt(100) + 1);
  }
}
BENCHMARK(BM_PlainLoopThirtyNumbers)->Unit(benchmark::kMicrosecond);

// The same numbers drawn and written as text, as every generated value is shown: a
// yardstick that does the least work generation must do for each value.
void BM_PlainLoopThirtyNumbersAsText(benchmark::State& state) {
  krv::SeedRandom(1);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(QString::number(krv::RandomInt(100) + 1));
  }
}
BENCHMARK(BM_PlainLoopThirtyNumbersAsText)->Unit(benchmark::kMicrosecond);

void BM_AlwaysFailingVariable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">2</limit></limits>)"
                R"(<excl><expr>1</expr><expr>2</expr></excl></constraint></var>)");
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_AlwaysFailingVariable)->Unit(benchmark::kMillisecond);

// A prime drawn from 2 to 9,000 (over a thousand candidates) with two exclusions: a
// draw costs about what a plain number's does, however many primes the range holds.
void BM_PrimeVariable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint prime="1"><limits><limit type="ge">2</limit>)"
                R"(<limit type="le">9000</limit></limits><excl><expr>2</expr><expr>8999</expr></excl></constraint></var>)");
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_PrimeVariable)->Unit(benchmark::kMicrosecond);

// One pass of a variable whose relative-prime rule nothing in its range meets.
void BM_RelativePrimeWithNothingAcceptable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint><limits><limit type="ge">-10000</limit><limit type="le">10000</limit></limits>)"
                R"(<rprime>0</rprime><excl><expr>1</expr><expr>-1</expr></excl></constraint></var>)");
  auto* variable = dynamic_cast<krv::TKRVVariable*>(problem.FindObject("V1"));
  for (auto _ : state) {
    variable->Rerandomize();
    try {
      variable->Calculate();
    } catch (const std::exception&) {
    }
  }
}
BENCHMARK(BM_RelativePrimeWithNothingAcceptable)->Unit(benchmark::kMillisecond);

// Each variable's lower limit is the next one's value, and the last reads the first.
void BM_ThousandVariableCycle(benchmark::State& state) {
  QString objects;
  for (int i = 0; i < 1000; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><limits><limit type="ge">~V%2</limit>)"
                              R"(<limit type="le">10</limit></limits></constraint></var>)")
                   .arg(i)
                   .arg((i + 1) % 1000);
  }
  krv::TKRVProblem problem;
  load(problem, objects);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_ThousandVariableCycle)->Unit(benchmark::kMillisecond);

// Each of 1,100 variables includes "~next*2-1", the last reading the first: the pass
// fails on the cycle, then every variable is read once, as a player showing them all
// does; each must be reported as circular without walking the cycle again.
void BM_InclusionCycleReadByEveryVariable(benchmark::State& state) {
  constexpr int kCount = 1100;
  QString objects;
  for (int i = 0; i < kCount; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>~V%2*2-1</expr></incl>)"
                              R"(</constraint></var>)")
                   .arg(i)
                   .arg((i + 1) % kCount);
  }
  krv::TKRVProblem problem;
  load(problem, objects);
  std::vector<krv::TKRVVariable*> variables;
  for (int i = 0; i < kCount; ++i)
    variables.push_back(dynamic_cast<krv::TKRVVariable*>(problem.FindObject(QStringLiteral("V%1").arg(i))));
  int circular = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(krv::GenerateValues(problem));
    circular = 0;
    for (krv::TKRVVariable* variable : variables) {
      try {
        variable->Calculate();
      } catch (const krv::TKRVCircularReferenceException&) {
        ++circular;
      }
    }
  }
  if (circular != kCount) state.SkipWithError("not every variable was reported circular");
}
BENCHMARK(BM_InclusionCycleReadByEveryVariable)->Unit(benchmark::kMillisecond);

// The thirty-variable mix made long: its six kinds of variable (limits read from
// another variable, formats, inclusions with exclusions under a condition, groups,
// relative primes) repeated to `count` variables. Each generation then reads every
// value and its formatted text, as `krvtool gen --repeat` prints them: twice the
// variables should take about twice the time.
QString mixOfVariables(int count) {
  QString objects;
  constexpr int kKinds = 6;
  for (int round = 0; round * kKinds < count; ++round) {
    const QString n = QString::number(round);
    const QString kinds[] = {
        QStringLiteral(R"(<var name="I%1" type="int"><constraint><limits><limit type="ge">1</limit>)"
                       R"(<limit type="le">100</limit></limits></constraint></var>)"),
        QStringLiteral(R"(<var name="R%1" type="real" format="$#,###.##"><constraint><limits>)"
                       R"(<limit type="ge">~I%1</limit><limit type="lt">~I%1+1000</limit></limits></constraint></var>)"),
        QStringLiteral(R"(<var name="E%1" type="int"><constraint><cond>~I%1&lt;&gt;0</cond><incl><expr>2</expr>)"
                       R"(<expr>3</expr><expr>~I%1</expr></incl><excl><expr>3</expr></excl></constraint></var>)"),
        QStringLiteral(R"(<var name="G%1" type="int" group="G"><constraint><incl><expr>10</expr><expr>20</expr>)"
                       R"(</incl></constraint></var>)"),
        QStringLiteral(R"(<var name="T%1" type="text" group="H"><constraint><incl><expr>'a'</expr><expr>'b'</expr>)"
                       R"(</incl></constraint></var>)"),
        QStringLiteral(R"(<var name="P%1" type="int"><constraint><limits><limit type="ge">2</limit>)"
                       R"(<limit type="le">500</limit></limits><rprime>30</rprime></constraint></var>)")};
    for (const QString& kind : kinds) objects += kind.arg(n);
  }
  return objects;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Reports the heap per variable that the read document holds and what its first
// generation adds (kept merges, values), as counters "B/var" and "gen B/var".
void BM_GenerateAndReadManyVariables(benchmark::State& state) {
  const QString text = mixOfVariables(static_cast<int>(state.range(0)));
  const std::size_t before = HeapInUse();
  krv::TKRVProblem problem;
  load(problem, text);
  std::vector<krv::TKRVVariable*> variables;
  krv::TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    if (auto* variable = dynamic_cast<krv::TKRVVariable*>(objects.Objects(i))) variables.push_back(variable);
  }
  const std::size_t read = HeapInUse();
  krv::SeedRandom(1);
  krv::GenerateValues(problem);
  const double count = static_cast<double>(variables.size());
  state.counters["B/var"] = static_cast<double>(HeapInUse() - before) / count;
  state.counters["gen B/var"] = static_cast<double>(HeapInUse() - read) / count;
  krv::SeedRandom(1);
  std::int64_t passes = 0;
  for (auto _ : state) {
    passes += krv::GenerateValues(problem);
    for (krv::TKRVVariable* variable : variables) {
      benchmark::DoNotOptimize(krv::ValueText(variable->GetValue()));
      benchmark::DoNotOptimize(variable->GetFormattedText());
    }
  }
  // A failed pass is run again whole: a size whose generations need more passes costs more.
  state.counters["passes/gen"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(variables.size()) + " variables");
}
BENCHMARK(BM_GenerateAndReadManyVariables)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int count = 200; count <= 12800; count *= 2) b->Arg(count);
    })
    ->Unit(benchmark::kMillisecond);

}  // namespace
