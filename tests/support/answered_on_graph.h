#pragma once

namespace krv::test {

// Answer objects answered on a graph, each with its graph: an XY cursor, a number-line
// cursor and a drawing grapher, as an exercise's objects.
struct AnsweredOnGraph {
  const char* what;
  const char* objects;
  const char* answer;
  const char* graph;
};

inline constexpr AnsweredOnGraph kAnsweredOnGraph[] = {
    {"XY cursor",
     R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points></xycursor>)",
     "XC1", "X1"},
    {"number-line cursor",
     R"(<numberline name="N1"><axis min="0" max="9" tickspacing="1"/></numberline><nlcursor name="NC1" graph="N1"><points><pt x="2" y=""/></points></nlcursor>)",
     "NC1", "N1"},
    {"drawing grapher",
     R"(<xygraph name="G1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><sdgrapher name="SDG1" graph="G1"/>)",
     "SDG1", "G1"},
};

}  // namespace krv::test
