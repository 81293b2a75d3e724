#pragma once

#include <QString>
#include <functional>

namespace krv {

// The steps by which a math-server result becomes expression markup
// (TKRVProblem::MathResultToMarkup puts them together with the services of the
// formula markup and the expression engine).

// Every "]^" after a bracketed call gets the call in parentheses: f[x]^2 becomes
// (f[x])^2. The call is the "[" that opens the bracket, counting nested brackets,
// and the letters before it. A "]" that no "[" opens is left as it is.
QString ParenthesizeBracketPowers(QString text);

// Every long name "\[Name]" for which `entityOf` gives an entity name becomes
// "&entity;"; the others stay.
QString ReplaceLongNames(QString text, const std::function<QString(const QString& name)>& entityOf);

// "<=", ">=" and "<>" written as "&le;", "&ge;" and "&ne;".
QString RelationsToEntities(QString text);

}  // namespace krv
