#pragma once

#include "equation/composite.h"

namespace krv {

// A decoration drawn over, under or across one row: bars, double bars, arrows, rays,
// braces, an arc, a slash, a hat, a tilde, an accent, an umlaut, a repeat bar and a
// dot. The kind indexes a table of 25 names; the markup keyword is the name in upper
// case and the XML element "<m" name ">". Kinds 18 to 20, 22 and 23 are never made.
class TQXEqBAR : public TQXEqComposite {
 public:
  enum : int {
    kOverBar = 0,
    kUnderBar = 1,
    kOverDoubleBar = 2,
    kUnderDoubleBar = 3,
    kArrowLeft = 4,
    kArrowRight = 5,
    kArrowBoth = 6,
    kRayLeft = 7,
    kRayRight = 8,
    kRayBoth = 9,
    kOverBrace = 10,
    kUnderBrace = 11,
    kArc = 12,
    kSlash = 13,
    kHat = 14,
    kTilde = 15,
    kAccent = 16,
    kUmlaut = 17,
    kRepeat = 21,
    kDot = 24,
  };

  explicit TQXEqBAR(int kind = kOverBar);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }

 private:
  // The pixels reserved over and under the row, and the least width.
  struct Room {
    int above = 0;
    int below = 0;
    int minWidth = 0;
  };
  Room RoomOf(int em) const;
  // The kind's name: the keyword in lower case.
  QString BarName() const;
  // An arrow or ray shaft along y with its heads.
  void PaintArrow(Canvas& canvas, int y, bool headLeft, bool headRight);
  void PaintBrace(Canvas& canvas, bool over);

  int kind_;
};

// Vertical bars around one row: an absolute value (kind 1 "ABS") or a norm (2 "NORM",
// double bars two pixels apart), on both sides or only on one (3 "NORML", 4 "NORMR",
// 5 "ABSL", 6 "ABSR").
class TQXEqABS : public TQXEqComposite {
 public:
  enum : int { kAbs = 1, kNorm = 2, kNormLeft = 3, kNormRight = 4, kAbsLeft = 5, kAbsRight = 6 };

  explicit TQXEqABS(int kind = kAbs);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override;

  int Kind() const { return kind_; }

 private:
  bool HasLeftBar() const { return kind_ != kNormRight && kind_ != kAbsRight; }
  bool HasRightBar() const { return kind_ != kNormLeft && kind_ != kAbsLeft; }
  bool HasLeftNorm() const { return kind_ == kNorm || kind_ == kNormLeft; }
  bool HasRightNorm() const { return kind_ == kNorm || kind_ == kNormRight; }

  int kind_;
};

}  // namespace krv
