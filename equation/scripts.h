#pragma once

#include "equation/composite.h"

namespace krv {

// A superscript: one row at script size, raised by the row around it against the
// element before it. Caret Down leaves it to the row it stands in.
class TQXEqSuperScript : public TQXEqStack {
 public:
  TQXEqSuperScript() : TQXEqStack(1) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("Sup"); }
  TQXEqScriptKind ScriptKind() const override { return TQXEqScriptKind::Superscript; }
  TQXEqRow* RowBelow(int childIndex) override;
};

// A subscript: lowered by the row around it. Caret Up leaves it to the row it stands
// in; Down has no target in it.
class TQXEqSubScript : public TQXEqSuperScript {
 public:
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("Sub"); }
  TQXEqScriptKind ScriptKind() const override { return TQXEqScriptKind::Subscript; }
  TQXEqRow* RowAbove(int childIndex) override;
  TQXEqRow* RowBelow(int childIndex) override;
};

// A base with a superscript and a subscript after it: rows base, superscript,
// subscript.
class TQXEqSupSub : public TQXEqComposite {
 public:
  TQXEqSupSub() : TQXEqComposite(3) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("SupSub"); }
};

// Limits centred over and under a base: kind 1 both (rows base, over, under), kind 2
// over only (base, over), kind 3 under only (base, under).
class TQXEqOverUnder : public TQXEqComposite {
 public:
  enum : int { kOverUnder = 1, kOver = 2, kUnder = 3 };

  // Any kind other than 2 or 3 makes over and under.
  explicit TQXEqOverUnder(int kind = kOverUnder);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }
  // The over and under rows, none where the kind has none.
  TQXEqNode* Over() const;
  TQXEqNode* Under() const;

 private:
  QString ElementName() const;

  int kind_;
};

}  // namespace krv
