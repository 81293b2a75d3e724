// The peer of bench_formula_load's TypesetFirst20Formulas and DrawFirst20Formulas:
// KaTeX (Debian's libjs-katex) typesetting the first 20 lines of examples/formulas.txt,
// written in TeX, to HTML. It lays out without drawing: a browser paints its HTML later.
// Run (libjs-katex installed): node bench/katex_first20.mjs; it prints the median time of
// one formula over 15 runs, to set beside TypesetFirst20Formulas + DrawFirst20Formulas.
import katex from "/usr/share/javascript/katex/katex.mjs";

const formulas = [
  "x^{2}+y^{2}=r^{2}",
  "f(x)=3x^{2}-5x+7",
  "E = mc^{2}",
  "a_{n}=a_{1}+(n-1)d",
  "\\alpha+\\beta+\\gamma=180\\degree",
  "x_{i}^{2}+y_{i}^{2}=r_{i}^{2}",
  "f'(x)=6x^{2}-10x",
  "y''+4y'+4y=0",
  "\\sin^{2}\\theta+\\cos^{2}\\theta=1",
  "P(A\\cap B)=P(A)P(B)",
  "\\{x \\in R : x\\ne 0\\}",
  "1{,}234{,}567.25",
  "\\text{The total is }(\\$125.50)\\text{ after tax.}",
  "(250) + (-75)",
  "3.14159 \\approx \\pi",
  "\\textbf{Revenue}: \\$98{,}765.43",
  "\\mathit{v}_{0}t+{\\scriptsize 1}",
  "\\lim_{n\\rightarrow\\infty}a_{n}=L",
  "\\max_{x\\in[0,1]}f(x)",
  "\\sum_{i=1}^{n}x_{i}",
];

function typesetAll() {
  let length = 0;
  for (const tex of formulas) length += katex.renderToString(tex, { throwOnError: true }).length;
  return length;
}

for (let i = 0; i < 2000; ++i) typesetAll();  // warm the JIT up
const perFormula = [];
for (let run = 0; run < 15; ++run) {
  const rounds = 500;
  const start = process.hrtime.bigint();
  for (let i = 0; i < rounds; ++i) typesetAll();
  perFormula.push(Number(process.hrtime.bigint() - start) / 1000 / rounds / formulas.length);
}
perFormula.sort((a, b) => a - b);
console.log(`KaTeX ${katex.version} renderToString, first 20 formulas: ` +
            `${perFormula[7].toFixed(2)} us per formula (median; min ${perFormula[0].toFixed(2)}, max ${perFormula[14].toFixed(2)})`);
