#include "graph/gr_primitives.h"

#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "core/float_checks.h"
#include "platform/text/qt_text_measurer.h"

namespace krv {

namespace {

constexpr double kEllipseFactor = 0.2761423749153967;
constexpr double kRoundCornerFactor = 0.4477152501692066;
constexpr double kArcFactor = 4.0 / 3.0;
constexpr double kMinimumArcSize = 100;
constexpr std::int64_t kFlatness = 2 * 65536;  // control polygon length of a flat enough leaf

Fixed clampFixed(std::int64_t v) {
  return static_cast<Fixed>(std::clamp<std::int64_t>(v, std::numeric_limits<Fixed>::min(),
                                                     std::numeric_limits<Fixed>::max()));
}

// A value in fixed units rounded to a whole unit, halves to even.
std::int64_t roundUnits(double units) {
  if (std::isnan(units)) RaiseInvalidOperation();
  units = std::clamp(units, -9.0e15, 9.0e15);
  double r = std::floor(units + 0.5);
  if (r - units == 0.5 && std::fmod(r, 2.0) != 0) r -= 1;
  return static_cast<std::int64_t>(r);
}

Fixed offsetBy(Fixed base, double units) { return clampFixed(base + roundUnits(units)); }

FixedPoint pointAt(std::int64_t x, std::int64_t y) { return {clampFixed(x), clampFixed(y)}; }

// A cubic piece of a path, its four control points widened to 64 bits so that sums of
// far-off points cannot overflow.
struct Piece {
  std::int64_t x0, y0, x1, y1, x2, y2, x3, y3;
};

Piece pieceAt(const FixedPoint* s) { return {s[0].X, s[0].Y, s[1].X, s[1].Y, s[2].X, s[2].Y, s[3].X, s[3].Y}; }

FixedPoint endOf(const Piece& p) { return {static_cast<Fixed>(p.x3), static_cast<Fixed>(p.y3)}; }

std::int64_t legLength(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  return std::llabs(bx - ax) + std::llabs(by - ay);
}

// Flat enough: the control polygon, measured as |dx| + |dy| over its three legs, is at
// most 2 pixels long. The chord is never longer than the polygon, so a long chord
// answers at once.
bool flatEnough(const Piece& p) {
  if (legLength(p.x0, p.y0, p.x3, p.y3) > kFlatness) return false;
  return legLength(p.x0, p.y0, p.x1, p.y1) + legLength(p.x1, p.y1, p.x2, p.y2) +
             legLength(p.x2, p.y2, p.x3, p.y3) <=
         kFlatness;
}

int outCode(std::int64_t x, std::int64_t y, const FixedRect& r) {
  if (x > r.Right) return 1;
  if (y > r.Bottom) return 3;
  if (x < r.Left) return 0;
  if (y < r.Top) return 2;
  return 4;
}

int outCode(FixedPoint p, const FixedRect& r) { return outCode(p.X, p.Y, r); }

bool sameOutsideCode(const FixedPoint* points, size_t count, const FixedRect& clip) {
  const int code = outCode(points[0], clip);
  if (code == 4) return false;
  for (size_t i = 1; i < count; ++i)
    if (outCode(points[i], clip) != code) return false;
  return true;
}

bool whollyOffOneSide(const Piece& p, const FixedRect& clip) {
  const int code = outCode(p.x0, p.y0, clip);
  return code != 4 && outCode(p.x1, p.y1, clip) == code && outCode(p.x2, p.y2, clip) == code &&
         outCode(p.x3, p.y3, clip) == code;
}

std::int64_t half(std::int64_t a, std::int64_t b) { return (a + b) / 2; }

// Each split halves a segment's bends four times over, so a few dozen levels take any
// 32-bit segment down to flat leaves; the limit only guards against the unforeseen.
constexpr int kMaxDepth = 64;

// de Casteljau's construction at t = 1/2, in integer halves.
void splitAtMiddle(const Piece& q, Piece& left, Piece& right) {
  const std::int64_t x01 = half(q.x0, q.x1), y01 = half(q.y0, q.y1), x12 = half(q.x1, q.x2),
                     y12 = half(q.y1, q.y2), x23 = half(q.x2, q.x3), y23 = half(q.y2, q.y3);
  const std::int64_t x012 = half(x01, x12), y012 = half(y01, y12), x123 = half(x12, x23), y123 = half(y12, y23);
  const std::int64_t xm = half(x012, x123), ym = half(y012, y123);
  left = {q.x0, q.y0, x01, y01, x012, y012, xm, ym};
  right = {xm, ym, x123, y123, x23, y23, q.x3, q.y3};
}

// The two halves of a piece, each with whether its control polygon is flat enough.
template <class PieceType>
struct Halves {
  PieceType left, right;
  bool leftFlat, rightFlat;
};

Halves<Piece> splitInHalves(const Piece& q) {
  Halves<Piece> h;
  splitAtMiddle(q, h.left, h.right);
  h.leftFlat = flatEnough(h.left);
  h.rightFlat = flatEnough(h.right);
  return h;
}

// A segment whose coordinates all lie in [0, 2^29) splits the same way in 32 bits: a
// half never leaves the range of its operands, so every sum fits 32 unsigned bits,
// rounding toward zero is a plain shift, and the six legs of a control polygon add up
// to less than 6 * 2^29. A piece then fits two four-lane vectors (x, y of two points
// each), and a split with its length tests takes a few vector operations instead of
// dozens of 64-bit ones.
constexpr std::uint32_t kLaneLimit = 1u << 29;

using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));

struct LanePiece {
  Lanes head;  // x0, y0, x1, y1
  Lanes tail;  // x2, y2, x3, y3
};

bool fitsLanes(FixedPoint p) {
  return static_cast<std::uint32_t>(p.X) < kLaneLimit && static_cast<std::uint32_t>(p.Y) < kLaneLimit;
}

LanePiece lanePieceAt(const FixedPoint* s) {
  const auto u = [](Fixed v) { return static_cast<std::uint32_t>(v); };
  return {Lanes{u(s[0].X), u(s[0].Y), u(s[1].X), u(s[1].Y)}, Lanes{u(s[2].X), u(s[2].Y), u(s[3].X), u(s[3].Y)}};
}

FixedPoint endOf(const LanePiece& p) { return {static_cast<Fixed>(p.tail[2]), static_cast<Fixed>(p.tail[3])}; }

SignedLanes absolute(SignedLanes v) { return v < 0 ? -v : v; }

// de Casteljau's halving, and both halves' control polygons measured together: their
// six legs in three vectors, summed pairwise down to one length per half.
[[gnu::always_inline]] inline Halves<LanePiece> splitInHalves(const LanePiece& q) {
  const Lanes inner = __builtin_shufflevector(q.head, q.tail, 2, 3, 4, 5);                  // p1, p2
  const Lanes first = (q.head + inner) >> 1;                                                 // p01, p12
  const Lanes last = (inner + q.tail) >> 1;                                                  // p12, p23
  const Lanes second = (first + last) >> 1;                                                  // p012, p123
  const Lanes middle = (second + __builtin_shufflevector(second, second, 2, 3, 0, 1)) >> 1;  // pm, pm
  Halves<LanePiece> h;
  h.left = {__builtin_shufflevector(q.head, first, 0, 1, 4, 5), __builtin_shufflevector(second, middle, 0, 1, 4, 5)};
  h.right = {__builtin_shufflevector(middle, second, 0, 1, 6, 7), __builtin_shufflevector(last, q.tail, 2, 3, 6, 7)};
  // p01 - p0, p012 - p01 | p123 - pm, p23 - p123 | pm - p012, p3 - p23
  const SignedLanes leftLegs = (SignedLanes)(__builtin_shufflevector(first, second, 0, 1, 4, 5) - h.left.head);
  const SignedLanes rightLegs = (SignedLanes)(__builtin_shufflevector(second, last, 2, 3, 6, 7) - h.right.head);
  const SignedLanes lastLegs = (SignedLanes)(__builtin_shufflevector(middle, q.tail, 0, 1, 6, 7) -
                                             __builtin_shufflevector(second, last, 0, 1, 6, 7));
  const Lanes l = (Lanes)absolute(leftLegs), r = (Lanes)absolute(rightLegs);
  const Lanes sums = __builtin_shufflevector(l, r, 0, 1, 4, 5) + __builtin_shufflevector(l, r, 2, 3, 6, 7) +
                     (Lanes)absolute(lastLegs);
  const Lanes lengths = sums + __builtin_shufflevector(sums, sums, 1, 0, 3, 2);  // left, left, right, right
  h.leftFlat = lengths[0] <= kFlatness;
  h.rightFlat = lengths[2] <= kFlatness;
  return h;
}

// Splits a segment (or a piece already at the given depth) down to leaves (flat enough,
// at the depth limit, or wholly off one side of the clip) and stores the end of each in
// order. Depth first without recursion: the left half is worked on at once and stays in
// registers, the right half waits with whether it is a leaf.
template <bool Clipping, class PieceType>
void splitDown(const PieceType& segment, const FixedRect& clip, FixedPoints& out, int depth = 0) {
  struct Waiting {
    PieceType piece;
    int depth;
    bool leaf;
  };
  // At most one right half waits per level, so the stack never holds more than kMaxDepth.
  Waiting waiting[kMaxDepth];
  int count = 0;
  PieceType piece = segment;
  const auto isLeaf = [&](const PieceType& p, bool flat) {
    if constexpr (Clipping) return flat || depth >= kMaxDepth || whollyOffOneSide(p, clip);
    else return flat || depth >= kMaxDepth;
  };
  for (;;) {
    const Halves<PieceType> h = splitInHalves(piece);
    ++depth;
    const bool rightLeaf = isLeaf(h.right, h.rightFlat);
    if (!isLeaf(h.left, h.leftFlat)) {
      waiting[count++] = {h.right, depth, rightLeaf};
      piece = h.left;
      continue;
    }
    out.push_back(endOf(h.left));
    if (!rightLeaf) {
      piece = h.right;
      continue;
    }
    out.push_back(endOf(h.right));
    for (;;) {
      if (count == 0) return;
      const Waiting& next = waiting[--count];
      if (!next.leaf) {
        piece = next.piece;
        depth = next.depth;
        break;
      }
      out.push_back(endOf(next.piece));
    }
  }
}

// A lane segment split level by level: every piece of a level is halved at once, so
// the work does not wait on whether each piece is a leaf. A piece is live while it and
// all its ancestors are too bent to stop; the leaves' ends, in order, are the middles
// of the live pieces and the segment's end. Halving a whole level also halves pieces
// below leaves, whose ends repeat their leaf's end: a piece's end is stored only where
// the piece that holds the boundary after it is live. The levels stop when no piece is
// live, or too few are to pay for halving them all; the live pieces left then go depth
// first.
//
// A level holds its pieces coordinate by coordinate, so that four (or eight) pieces
// split in one set of vector operations. The halves of piece i go to i and i + count:
// a piece's place in its level is its path from the segment read backwards (left 0,
// right 1).
constexpr int kLevelBits = 7;
constexpr int kLevelSize = 1 << kLevelBits;
static_assert(kLevelBits < kMaxDepth);

struct Level {
  alignas(32) std::uint32_t coords[8][kLevelSize];  // x0, y0, x1, y1, x2, y2, x3, y3 of each piece
  alignas(32) std::uint32_t live[kLevelSize];       // all ones where the piece is split
  alignas(32) std::uint32_t endStored[kLevelSize];  // all ones where the boundary after it is a leaf's end
};

using WideLanes = std::uint32_t __attribute__((vector_size(32)));
using SignedWideLanes = std::int32_t __attribute__((vector_size(32)));

// The lane helpers are always inlined: no 32-byte vector crosses a call (the build
// turns off the compiler's note on how such vectors pass between functions).
template <class V>
[[gnu::always_inline]] inline V loadLanes(const std::uint32_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
[[gnu::always_inline]] inline void storeLanes(std::uint32_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

template <class V, class S>
[[gnu::always_inline]] inline V absoluteDifference(V a, V b) {
  const S d = (S)(a - b);
  return (V)(d < 0 ? -d : d);
}

// Halves the first count pieces of a level into the next (count a multiple of the
// lanes); returns how many halves are live.
template <class V, class S>
[[gnu::always_inline]] inline int splitLevelIn(const Level& level, int count, Level& next) {
  constexpr int kLanes = sizeof(V) / sizeof(std::uint32_t);
  const V flatness = V{} + static_cast<std::uint32_t>(kFlatness);
  V liveHalves = {};
  for (int i = 0; i < count; i += kLanes) {
    V leftLength = {}, rightLength = {};
    for (int axis = 0; axis < 2; ++axis) {
      const V p0 = loadLanes<V>(level.coords[axis] + i), p1 = loadLanes<V>(level.coords[2 + axis] + i),
              p2 = loadLanes<V>(level.coords[4 + axis] + i), p3 = loadLanes<V>(level.coords[6 + axis] + i);
      const V p01 = (p0 + p1) >> 1, p12 = (p1 + p2) >> 1, p23 = (p2 + p3) >> 1;
      const V p012 = (p01 + p12) >> 1, p123 = (p12 + p23) >> 1;
      const V pm = (p012 + p123) >> 1;
      storeLanes(next.coords[axis] + i, p0);
      storeLanes(next.coords[2 + axis] + i, p01);
      storeLanes(next.coords[4 + axis] + i, p012);
      storeLanes(next.coords[6 + axis] + i, pm);
      storeLanes(next.coords[axis] + i + count, pm);
      storeLanes(next.coords[2 + axis] + i + count, p123);
      storeLanes(next.coords[4 + axis] + i + count, p23);
      storeLanes(next.coords[6 + axis] + i + count, p3);
      leftLength += absoluteDifference<V, S>(p01, p0) + absoluteDifference<V, S>(p012, p01) +
                    absoluteDifference<V, S>(pm, p012);
      rightLength += absoluteDifference<V, S>(p123, pm) + absoluteDifference<V, S>(p23, p123) +
                     absoluteDifference<V, S>(p3, p23);
    }
    const V live = loadLanes<V>(level.live + i);
    const V leftLive = live & (V)(leftLength > flatness);
    const V rightLive = live & (V)(rightLength > flatness);
    storeLanes(next.live + i, leftLive);
    storeLanes(next.endStored + i, live);  // the boundary after a left half is its parent's middle
    storeLanes(next.live + i + count, rightLive);
    storeLanes(next.endStored + i + count, loadLanes<V>(level.endStored + i));
    liveHalves -= leftLive;
    liveHalves -= rightLive;
  }
  int halves = 0;
  for (int k = 0; k < kLanes; ++k) halves += static_cast<int>(liveHalves[k]);
  return halves;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] int splitWideLevel(const Level& level, int count, Level& next) {
  return splitLevelIn<WideLanes, SignedWideLanes>(level, count, next);
}
#endif

// Eight lanes where the processor has them and the level fills them, else four: both
// halve in the same integer steps.
int splitLevel(const Level& level, int count, Level& next) {
#if defined(__x86_64__)
  static const bool hasWideLanes = __builtin_cpu_supports("avx2");
  if (hasWideLanes && count >= 8) return splitWideLevel(level, count, next);
#endif
  return splitLevelIn<Lanes, SignedLanes>(level, count, next);
}

// Place in a level of 2^kLevelBits pieces of the piece at each position along the segment.
constexpr std::array<std::uint8_t, kLevelSize> kPlaceOfPosition = [] {
  std::array<std::uint8_t, kLevelSize> places{};
  for (int position = 0; position < kLevelSize; ++position)
    for (int bit = 0; bit < kLevelBits; ++bit)
      if (position & (1 << bit)) places[position] |= std::uint8_t(1 << (kLevelBits - 1 - bit));
  return places;
}();

LanePiece lanePieceAt(const Level& level, int place) {
  const auto c = [&](int k) { return level.coords[k][place]; };
  return {Lanes{c(0), c(1), c(2), c(3)}, Lanes{c(4), c(5), c(6), c(7)}};
}

// The room the level split works in, made once per path.
struct LevelWork {
  Level levels[2];
  FixedPoint ends[kLevelSize];
};

void splitByLevels(const LanePiece& segment, LevelWork& work, FixedPoints& out) {
  Level* level = &work.levels[0];
  Level* next = &work.levels[1];
  // The first two levels split one piece at a time and fill the first vector level.
  const Halves<LanePiece> top = splitInHalves(segment);
  const Halves<LanePiece> left = splitInHalves(top.left), right = splitInHalves(top.right);
  const LanePiece quarters[4] = {left.left, right.left, left.right, right.right};
  for (int k = 0; k < 8; ++k) {
    const auto c = [&](int place) { return k < 4 ? quarters[place].head[k] : quarters[place].tail[k - 4]; };
    storeLanes(level->coords[k], Lanes{c(0), c(1), c(2), c(3)});
  }
  const auto mask = [](bool b) { return b ? ~0u : 0u; };
  const bool leftLive = !top.leftFlat, rightLive = !top.rightFlat;
  const Lanes live = {mask(leftLive && !left.leftFlat), mask(rightLive && !right.leftFlat),
                      mask(leftLive && !left.rightFlat), mask(rightLive && !right.rightFlat)};
  storeLanes(level->live, live);
  storeLanes(level->endStored, Lanes{mask(leftLive), mask(rightLive), ~0u, ~0u});
  int count = 4, depth = 2;
  int liveCount = static_cast<int>((live[0] & 1) + (live[1] & 1) + (live[2] & 1) + (live[3] & 1));
  while (liveCount > 0 && count < kLevelSize && 4 * liveCount >= count) {
    liveCount = splitLevel(*level, count, *next);
    std::swap(level, next);
    count *= 2;
    ++depth;
  }
  const int shift = kLevelBits - depth;
  if (liveCount == 0) {
    // Positions 2j and 2j + 1 are the halves of the piece at position j one level up:
    // they sit at places r and r + count / 2, r that piece's place.
    const int halfCount = count / 2;
    FixedPoint* o = work.ends;
    const auto store = [&](int place) {
      *o = {static_cast<Fixed>(level->coords[6][place]), static_cast<Fixed>(level->coords[7][place])};
      o += level->endStored[place] & 1;
    };
    for (int position = 0; position < halfCount; ++position) {
      const int place = kPlaceOfPosition[position] >> (shift + 1);
      store(place);
      store(place + halfCount);
    }
    out.insert(out.end(), work.ends, o);
    return;
  }
  for (int position = 0; position < count; ++position) {
    const int place = kPlaceOfPosition[position] >> shift;
    if (level->live[place])
      splitDown<false>(lanePieceAt(*level, place), {}, out, depth);
    else if (level->endStored[place])
      out.push_back({static_cast<Fixed>(level->coords[6][place]), static_cast<Fixed>(level->coords[7][place])});
  }
}

FixedPolygons single(const FixedPoints& points) { return FixedPolygons{points}; }

}  // namespace

GRMatrix GRRotationMatrix(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, -s, s, c};
}

GRFixedMatrix MatrixToMAT2(const GRMatrix& m) {
  return {FixedFromFloat(m.M11), FixedFromFloat(m.M12), FixedFromFloat(m.M21), FixedFromFloat(m.M22)};
}

bool SameFixedPoint(FixedPoint a, FixedPoint b) { return a == b; }

FixedPoint FixedMidPoint(FixedPoint a, FixedPoint b) {
  return {static_cast<Fixed>(half(a.X, b.X)), static_cast<Fixed>(half(a.Y, b.Y))};
}

bool IsZeroFixedRect(const FixedRect& rect) {
  return rect.Left == 0 && rect.Top == 0 && rect.Right == 0 && rect.Bottom == 0;
}

void RotateFixedPoints(FixedPoints& points, FixedPoint centre, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (FixedPoint& p : points) {
    const double dx = double(p.X) - centre.X, dy = double(p.Y) - centre.Y;
    p = {offsetBy(centre.X, c * dx + s * dy), offsetBy(centre.Y, c * dy - s * dx)};
  }
}

void TransformFloatPoint(double& x, double& y, const double m[6]) {
  const double nx = m[0] * x + m[1] * y + m[2];
  const double ny = m[3] * x + m[4] * y + m[5];
  x = nx;
  y = ny;
}

// ---- drawing dispatch ----

void GRPolyPolygonDraw(Bitmap32& bitmap, const FixedPolygons& polygons, Color32 color, int fillMode, bool closed,
                       int flags) {
  if (flags & grFlagFill) {
    if ((flags & 15) == 15) {
      bitmap.FillPolygons(polygons, color, fillMode, false);
      bitmap.PolylineSubpixel(polygons, color, true);
    } else {
      bitmap.FillPolygons(polygons, color, fillMode, (flags & 1) != 0);
    }
    return;
  }
  switch (flags & 3) {
    case 3: bitmap.PolylineSubpixel(polygons, color, closed); break;
    case 1: bitmap.PolylineAntialiased(polygons, color, closed); break;
    default: bitmap.PolylineThin(polygons, color, closed); break;
  }
}

void GRPolygonDraw(Bitmap32& bitmap, const FixedPoints& points, Color32 color, int fillMode, bool closed,
                   int flags) {
  GRPolyPolygonDraw(bitmap, single(points), color, fillMode, closed, flags);
}

void GRPolygonPenBrush(Bitmap32& bitmap, const FixedPoints& points, bool closed, int fillMode, bool antialiased,
                       const GRBrush& brush, const GRPen& pen) {
  if (points.empty()) return;
  if (brush.Style == 0) bitmap.FillPolygons(single(points), brush.Color, fillMode, antialiased);
  bitmap.StrokeOutline(points, closed, pen.Width, pen.Color, antialiased);
}

// ---- Bezier paths ----

bool FlattenBezier(const FixedPoints& path, const FixedRect& clip, FixedPoints& polygon) {
  polygon.clear();
  if (path.size() <= 1 || (path.size() - 1) % 3 != 0) return false;
  bool clipping = !IsZeroFixedRect(clip);
  if (clipping && sameOutsideCode(path.data(), path.size(), clip)) return false;
  // A path wholly inside has every piece inside (a Bezier stays in its control hull).
  if (clipping && std::all_of(path.begin(), path.end(), [&](FixedPoint p) { return outCode(p, clip) == 4; }))
    clipping = false;
  const bool inLanes = !clipping && std::all_of(path.begin(), path.end(), fitsLanes);
  LevelWork work;  // the levels are not cleared: each is written before it is read
  polygon.push_back(path[0]);
  for (size_t i = 0; i + 3 < path.size(); i += 3) {
    const FixedPoint* s = &path[i];
    const Piece piece = pieceAt(s);
    // A straight segment (both handles on their ends) and a piece off the clip store
    // only their end.
    if ((s[1] == s[0] && s[2] == s[3]) || (clipping && whollyOffOneSide(piece, clip)))
      polygon.push_back(s[3]);
    else if (inLanes)
      splitByLevels(lanePieceAt(s), work, polygon);
    else if (clipping)
      splitDown<true>(piece, clip, polygon);
    else
      splitDown<false>(piece, clip, polygon);
  }
  return true;
}

namespace {
// The flattening buffer: reused by every call on this thread, only ever growing.
FixedPoints& flatBuffer() {
  thread_local FixedPoints buffer = [] {
    FixedPoints b;
    b.reserve(512);
    return b;
  }();
  return buffer;
}
}  // namespace

void GRDrawBezier(Bitmap32& bitmap, const FixedPoints& path, Color32 color, int fillMode, bool closed, int flags) {
  FixedPoints& polygon = flatBuffer();
  if (FlattenBezier(path, bitmap.FixedClipRect(), polygon))
    GRPolygonDraw(bitmap, polygon, color, fillMode, closed, flags);
}

void GRDrawBezierPenBrush(Bitmap32& bitmap, const FixedPoints& path, bool closed, int fillMode, bool antialiased,
                          const GRBrush& brush, const GRPen& pen) {
  FixedPoints& polygon = flatBuffer();
  if (FlattenBezier(path, bitmap.FixedClipRect(), polygon))
    GRPolygonPenBrush(bitmap, polygon, closed, fillMode, antialiased, brush, pen);
}

void GRPolyDrawBezier(Bitmap32& bitmap, const FixedPolygons& paths, Color32 color, int fillMode, bool closed,
                      int flags) {
  FixedPolygons polygons(paths.size());
  bool any = false;
  const FixedRect clip = bitmap.FixedClipRect();
  for (size_t i = 0; i < paths.size(); ++i) any |= FlattenBezier(paths[i], clip, polygons[i]);
  if (any) GRPolyPolygonDraw(bitmap, polygons, color, fillMode, closed, flags);
}

// ---- path builders ----

FixedPoints EllipsePath(const FixedRect& r) {
  const FixedPoint c = FixedMidPoint({r.Left, r.Top}, {r.Right, r.Bottom});
  const std::int64_t dx = roundUnits((double(r.Right) - r.Left) * kEllipseFactor);
  const std::int64_t dy = roundUnits((double(r.Bottom) - r.Top) * kEllipseFactor);
  const std::int64_t l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom, cx = c.X, cy = c.Y;
  return {pointAt(l, cy),      pointAt(l, cy - dy),  pointAt(cx - dx, t), pointAt(cx, t),
          pointAt(cx + dx, t), pointAt(rt, cy - dy), pointAt(rt, cy),     pointAt(rt, cy + dy),
          pointAt(cx + dx, b), pointAt(cx, b),       pointAt(cx - dx, b), pointAt(l, cy + dy),
          pointAt(l, cy)};
}

FixedPoints RotatedEllipsePath(FixedPoint centre, Fixed width, Fixed height, double angle) {
  const std::int64_t cx = centre.X, cy = centre.Y;
  const FixedRect box{clampFixed(cx - width / 2), clampFixed(cy - height / 2), clampFixed(cx + width / 2),
                      clampFixed(cy + height / 2)};
  const std::int64_t dx = roundUnits(double(width) * kEllipseFactor);
  const std::int64_t dy = roundUnits(double(height) * kEllipseFactor);
  const std::int64_t l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
  FixedPoints path = {pointAt(l, cy),      pointAt(l, cy - dy), pointAt(cx - dx, t), pointAt(cx, t),
                      pointAt(cx + dx, t), pointAt(r, cy - dy), pointAt(r, cy),      pointAt(r, cy + dy),
                      pointAt(cx + dx, b), pointAt(cx, b),      pointAt(cx - dx, b), pointAt(l, cy + dy),
                      pointAt(l, cy)};
  RotateFixedPoints(path, centre, angle);
  return path;
}

void AddArcPath(FixedPoints& path, FixedPoint centre, Fixed radiusX, Fixed radiusY, double angleA, double angleB) {
  double s = angleA - angleB;
  if (!std::isfinite(s)) return;
  if (std::fabs(s) * (double(radiusX) + radiusY) < kMinimumArcSize) return;
  // Turns beyond a few add nothing to the picture but segments: keep at most 16.
  constexpr double kMaxSweep = 32 * std::numbers::pi;
  if (std::fabs(s) > kMaxSweep) {
    s = std::copysign(kMaxSweep, s);
    angleA = angleB + s;
  }
  if (std::fabs(s) >= std::numbers::pi) {
    const double middle = angleB + s / 2;
    AddArcPath(path, centre, radiusX, radiusY, middle, angleB);
    AddArcPath(path, centre, radiusX, radiusY, angleA, middle);
    return;
  }
  const double h = s / 2;
  const double v = (1 - std::cos(h)) * kArcFactor / std::sin(h);
  const double rx = radiusX, ry = radiusY;
  const double cb = std::cos(angleB), sb = std::sin(angleB), ca = std::cos(angleA), sa = std::sin(angleA);
  if (path.empty()) path.push_back({offsetBy(centre.X, rx * cb), offsetBy(centre.Y, -(ry * sb))});
  path.push_back({offsetBy(centre.X, rx * (cb - v * sb)), offsetBy(centre.Y, -(ry * (sb + v * cb)))});
  path.push_back({offsetBy(centre.X, rx * (ca + v * sa)), offsetBy(centre.Y, -(ry * (sa - v * ca)))});
  path.push_back({offsetBy(centre.X, rx * ca), offsetBy(centre.Y, -(ry * sa))});
}

FixedPoints RoundRectPath(const FixedRect& rect, Fixed radius) {
  const std::int64_t a = radius, e = roundUnits(double(radius) * kRoundCornerFactor);
  const std::int64_t l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  return {pointAt(r - a, t),                                                   // start on the top edge
          pointAt(r - e, t),     pointAt(r, t + e),     pointAt(r, t + a),     // top-right corner
          pointAt(r, t + a),     pointAt(r, b - a),     pointAt(r, b - a),     // right edge
          pointAt(r, b - e),     pointAt(r - e, b),     pointAt(r - a, b),     // bottom-right corner
          pointAt(r - a, b),     pointAt(l + a, b),     pointAt(l + a, b),     // bottom edge
          pointAt(l + e, b),     pointAt(l, b - e),     pointAt(l, b - a),     // bottom-left corner
          pointAt(l, b - a),     pointAt(l, t + a),     pointAt(l, t + a),     // left edge
          pointAt(l, t + e),     pointAt(l + e, t),     pointAt(l + a, t)};    // top-left corner
}

FixedPoints SplineToBezier(const FixedPoints& points, bool closed, double tension) {
  FixedPoints path;
  const size_t n = points.size();
  if (n < 3) return path;
  const double d = (1 - tension) / 6;
  auto at = [&](std::int64_t i) -> const FixedPoint& {
    return points[static_cast<size_t>(((i % std::int64_t(n)) + std::int64_t(n)) % std::int64_t(n))];
  };
  // p + round(d * (a - b)) componentwise
  auto towards = [&](const FixedPoint& p, const FixedPoint& a, const FixedPoint& b, int sign) {
    return FixedPoint{offsetBy(p.X, sign * d * (double(a.X) - b.X)), offsetBy(p.Y, sign * d * (double(a.Y) - b.Y))};
  };
  const std::int64_t segments = closed ? std::int64_t(n) : std::int64_t(n) - 1;
  path.reserve(static_cast<size_t>(3 * segments + 1));
  path.push_back(points[0]);
  for (std::int64_t i = 0; i < segments; ++i) {
    const bool firstOpen = !closed && i == 0;
    const bool lastOpen = !closed && i == segments - 1;
    path.push_back(firstOpen ? at(i) : towards(at(i), at(i + 1), at(i - 1), 1));
    path.push_back(lastOpen ? at(i + 1) : towards(at(i + 1), at(i + 2), at(i), -1));
    path.push_back(at(i + 1));
  }
  return path;
}

// ---- shapes ----

void GRDrawEllipse(Bitmap32& bitmap, const FixedRect& rect, Color32 color, int flags) {
  GRDrawBezier(bitmap, EllipsePath(rect), color, fmAlternate, true, flags);
}

void GRDrawEllipsePenBrush(Bitmap32& bitmap, const FixedRect& rect, const GRPen& pen, bool antialiased,
                           const GRBrush& brush) {
  GRDrawBezierPenBrush(bitmap, EllipsePath(rect), true, fmAlternate, antialiased, brush, pen);
}

void GRDrawRotatedEllipse(Bitmap32& bitmap, FixedPoint centre, Fixed width, Fixed height, Color32 color, int flags,
                          double angle) {
  GRDrawBezier(bitmap, RotatedEllipsePath(centre, width, height, angle), color, fmAlternate, true, flags);
}

void GRDrawArc(Bitmap32& bitmap, FixedPoint centre, Fixed radiusX, Color32 color, int flags, double angleA,
               double angleB, Fixed radiusY) {
  FixedPoints path;
  AddArcPath(path, centre, radiusX, radiusY, angleA, angleB);
  GRDrawBezier(bitmap, path, color, fmAlternate, false, flags);
}

void GRDrawEllipticPie(Bitmap32& bitmap, FixedPoint centre, Fixed radiusX, Color32 color, int flags, double angleA,
                       double angleB, Fixed radiusY) {
  FixedPoints path;
  AddArcPath(path, centre, radiusX, radiusY, angleA, angleB);
  if (path.empty()) return;
  const FixedPoint last = path.back();
  path.insert(path.end(), {last, centre, centre});
  GRDrawBezier(bitmap, path, color, fmAlternate, true, flags);
}

void GRDrawPie(Bitmap32& bitmap, FixedPoint centre, Fixed radius, Color32 color, int flags, double angleA,
               double angleB) {
  GRDrawEllipticPie(bitmap, centre, radius, color, flags, angleA, angleB, radius);
}

void GRDrawRoundRect(Bitmap32& bitmap, const FixedRect& rect, Fixed radius, int flags, Color32 color) {
  GRDrawBezier(bitmap, RoundRectPath(rect, radius), color, fmAlternate, true, flags);
}

void GRPolyPolygonSpline(Bitmap32& bitmap, const FixedPolygons& polygons, Color32 color, int flags, bool closed,
                         double tension) {
  FixedPolygons paths;
  paths.reserve(polygons.size());
  for (const FixedPoints& points : polygons) paths.push_back(SplineToBezier(points, closed, tension));
  GRPolyDrawBezier(bitmap, paths, color, fmAlternate, closed, flags);
}

// ---- text as glyph outlines ----

void GRDrawTransformedText(Bitmap32& bitmap, const FontSpec& font, Fixed xOffset, const GRMatrix& matrix, int flags,
                           Color32 color, const QString& text, Fixed yOffset) {
  if (text.isEmpty()) return;
  const GRFixedMatrix fm = MatrixToMAT2(matrix);
  const double m11 = FixedToFloat(fm.M11), m12 = FixedToFloat(fm.M12), m21 = FixedToFloat(fm.M21),
               m22 = FixedToFloat(fm.M22);
  const QRawFont raw = QRawFont::fromFont(makeQFont(font, 96));
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  const FixedRect clip = bitmap.FixedClipRect();
  double penX = FixedToFloat(xOffset), penY = FixedToFloat(yOffset);
  auto mapped = [&](QPointF p) {
    return FixedPointOf(penX + m11 * p.x() + m21 * p.y(), penY + m12 * p.x() + m22 * p.y());
  };
  for (qsizetype g = 0; g < glyphs.size(); ++g) {
    const QPainterPath outline = raw.pathForGlyph(glyphs[g]);
    FixedPolygons contours;
    FixedPoints path;
    auto finishContour = [&] {
      if (path.size() > 1) {
        if (!(path.back() == path.front())) path.insert(path.end(), {path.back(), path.front(), path.front()});
        FixedPoints polygon;
        if (FlattenBezier(path, clip, polygon)) {
          polygon.erase(std::unique(polygon.begin(), polygon.end()), polygon.end());
          contours.push_back(std::move(polygon));
        }
      }
      path.clear();
    };
    for (int i = 0; i < outline.elementCount(); ++i) {
      const QPainterPath::Element e = outline.elementAt(i);
      if (e.isMoveTo()) {
        finishContour();
        path.push_back(mapped(e));
      } else if (e.isLineTo()) {
        const FixedPoint from = path.empty() ? mapped(e) : path.back();
        const FixedPoint to = mapped(e);
        if (path.empty()) path.push_back(from);
        path.insert(path.end(), {from, to, to});
      } else if (e.isCurveTo() && i + 2 < outline.elementCount()) {
        if (path.empty()) path.push_back(mapped(e));
        path.insert(path.end(), {mapped(e), mapped(outline.elementAt(i + 1)), mapped(outline.elementAt(i + 2))});
        i += 2;
      }
    }
    finishContour();
    if (!contours.empty()) GRPolyPolygonDraw(bitmap, contours, color, fmWinding, true, flags);
    const QPointF advance = g < advances.size() ? advances[g] : QPointF();
    if (outline.isEmpty()) {
      // No outline (a blank): move by the whole-pixel cell increments.
      penX += std::nearbyint(m11 * advance.x());
      penY += std::nearbyint(m12 * advance.x());
    } else {
      penX += m11 * advance.x();
      penY += m12 * advance.x();
    }
  }
}

}  // namespace krv
