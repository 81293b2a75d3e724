// The graph's layout of the plot rectangle and its picture: background, regions,
// shapes, grid, axes, titles, plots, labels and the blobs' layers.
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "platform/rtl/float_format.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/region_mask.h"
#include "platform/exception_message.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {


// Turns an exception from the work into a warning under the given name, so that one failing part
// does not stop the rest of the picture from being drawn.
template <class Work>
void logged(const char* what, Work&& work) {
  try {
    work();
  } catch (const std::exception& error) {
    qWarning().noquote() << QString::fromUtf8(what) + QStringLiteral(": ") + ExceptionMessage(error);
  } catch (...) {
    qWarning().noquote() << QString::fromUtf8(what) + QStringLiteral(": unknown error");
  }
}

// Measuring needs the font set on the bitmap, so the bitmap's own font is swapped out and put back
// afterwards.
QSize titleTextSize(Bitmap32& bitmap, const QString& text, const FontSpec& font, int alias) {
  const FontSpec saved = bitmap.Font;
  bitmap.Font = font;
  const QSize size = GRTextExtent(bitmap, text, alias);
  bitmap.Font = saved;
  return size;
}

}  // namespace

void TQXCustomGraph::SetMargins(int left, int top, int right, int bottom) {
  marginLeft_ = left;
  marginTop_ = top;
  marginRight_ = right;
  marginBottom_ = bottom;
  Changed();
}

// The axes convert with the pixel ranges they were last given, so the answer belongs to the latest
// layout.
TQXGraphPt TQXCustomGraph::PixelToValue(int x, int y) const {
  return {AxisX().PixelToValue(x), AxisY().PixelToValue(y)};
}

// The plot rectangle and the axes' pixel ranges must change together, or values would land outside
// the drawn plot. The vertical axes take the bottom as their first pixel, because pixel rows grow
// downwards while values grow upwards.
void TQXCustomGraph::setPlotRectAndRanges(const PixelRect& rect) {
  SetPlotRect(rect);
  AxisX().SetPixelRange(rect.Left, rect.Right);
  AxisY().SetPixelRange(rect.Bottom, rect.Top);
  AltYAxis().SetPixelRange(rect.Bottom, rect.Top);
}

// Wraps the title at the same width as the band in DrawTitle, so the height that LayoutPlotRect
// reserves is the height the title needs when drawn.
QSize TQXCustomGraph::GetTitleExtent(Bitmap32& bitmap) {
  if (title_.isEmpty()) return {0, 0};
  const FontSpec saved = bitmap.Font;
  bitmap.Font = titleFont_.spec;
  const QSize size = GRTextExtentWrapped(bitmap, title_, 2, width() - TitleInsetLeft - TitleInsetRight);
  bitmap.Font = saved;
  return size;
}

// Works inwards from the client area in a fixed order: automatic margins measured from the axes
// and titles, then AdjustPlotRect, then the set margins as minimums, and last the extra margins.
// The result is never empty.
PixelRect TQXCustomGraph::LayoutPlotRect(Bitmap32& bitmap, const PixelRect& client) {
  PixelRect p = client;
  if (autoAdjustMargins_) {
    // The axes are laid over the whole client area first, since their labels can only be measured
    // once they have a pixel range and a line position.
    setPlotRectAndRanges(p);
    PlaceAxes();
    const PixelRect x = AxisX().MeasureExtents(bitmap);
    PixelRect y = AxisY().MeasureExtents(bitmap);
    if (AltYAxis().Visible()) {
      const PixelRect alt = AltYAxis().MeasureExtents(bitmap);
      y = {std::max(y.Left, alt.Left), std::max(y.Top, alt.Top), std::max(y.Right, alt.Right),
           std::max(y.Bottom, alt.Bottom)};
    }
    // Overhangs on one side share the same strip, so the larger one counts and not their sum: 20
    // pixels for the x axis and 6 for the y axis take 20 off the bottom.
    p.Bottom -= std::max(x.Bottom, y.Bottom);
    p.Top += std::max(x.Top, y.Top);
    if (!AxisX().Title().isEmpty() && AxisX().AltTitlePos())
      p.Bottom -= titleTextSize(bitmap, AxisX().Title(), AxisX().TitleFont(), AxisX().TextAlias()).height();
    if (!AxisY().Title().isEmpty() && AxisY().AltTitlePos())
      p.Left += TQXGraphAxis::TitleGap +
                titleTextSize(bitmap, AxisY().Title(), AxisY().TitleFont(), AxisY().TextAlias()).height();
    if (!title_.isEmpty()) {
      const int h = GetTitleExtent(bitmap).height();
      if (TitlePosition() == tpBottom) p.Bottom -= h;
      else p.Top += h;
    }
    p.Left += std::max(x.Left, y.Left);
    p.Right -= std::max(x.Right, y.Right);
  }
  AdjustPlotRect(bitmap, p);
  // The set margins are lower limits. With marginLeft_ at 40, a measured left of 30 becomes 40
  // while one of 50 stays. The extra margins below are then added on top, so 5 more give 45 or 55.
  p.Left = std::max(p.Left, marginLeft_);
  p.Top = std::max(p.Top, marginTop_);
  p.Bottom = std::min(p.Bottom, client.Height() - marginBottom_);
  p.Right = std::min(p.Right, client.Width() - marginRight_);
  p.Left += extraMarginLeft_;
  p.Top += extraMarginTop_;
  p.Right -= extraMarginRight_;
  p.Bottom -= extraMarginBottom_;
  // Margins wider than the client area would turn the rectangle inside out. It is reopened one
  // pixel wide in the middle, 50 to 51 for a client from 0 to 100, so the axes still get a range
  // that is not zero.
  if (p.Right <= p.Left) {
    p.Left = (client.Left + client.Right) / 2;
    p.Right = p.Left + 1;
  }
  if (p.Top >= p.Bottom) {
    p.Top = (client.Top + client.Bottom) / 2;
    p.Bottom = p.Top + 1;
  }
  setPlotRectAndRanges(p);
  return p;
}

// Shrinks the plot rectangle, either until one unit is equally long on both axes or until it is
// square. Isotropy wins when both are set. It needs the rectangle from LayoutPlotRect, and hands
// any change on to the axes' pixel ranges.
void TQXCustomGraph::ApplyIsotropy() {
  PixelRect p = PlotRect();
  const int w = p.Width(), h = p.Height();
  bool changed = false;
  if (isotropic_) {
    const double xRange = AxisX().Maximum() - AxisX().Minimum();
    const double yRange = AxisY().Maximum() - AxisY().Minimum();
    // An x range of zero or a quotient that is not finite leaves v at 0. The height then shrinks
    // to nothing, layOut reports an empty plot and Paint draws nothing into it.
    double v = xRange != 0 ? std::fabs(yRange / xRange) : 0;
    if (!std::isfinite(v)) v = 0;
    const double ratio = w != 0 ? std::fabs(double(h) / w) : 0;
    if (v >= ratio) {
      if (ratio != 0) {
        // The plot is too wide for its ranges. With 400 by 300 pixels and ranges of 10 by 10, v is
        // 1 against a ratio of 0.75, so the width becomes 300 and a unit takes 30 pixels both
        // ways. Here v is at least the ratio, which is above zero, so the division is defined.
        const int newWidth = static_cast<int>(rtl::RoundHalfEven(std::clamp(h / v, -1e9, 1e9)));
        const int excess = w - newWidth;
        p.Left += excess / 2;
        // The right side takes the odd pixel: an excess of 101 is split into 50 and 51.
        p.Right -= excess - excess / 2;
        changed = true;
      }
    } else {
      // The plot is too tall for its ranges. With 400 by 300 pixels and ranges of 20 by 10, v is
      // 0.5 against 0.75, so the height becomes 200 and a unit takes 20 pixels both ways.
      const int newHeight = static_cast<int>(rtl::RoundHalfEven(std::clamp(w * v, -1e9, 1e9)));
      const int excess = h - newHeight;
      if (IsotropicTopAlign) {
        p.Bottom -= excess;
      } else {
        p.Top += excess / 2;
        p.Bottom -= excess - excess / 2;
      }
      changed = true;
    }
  } else if (squareGraph_) {
    // The longer side is cut to the shorter one and the square is centred: 400 by 300 moves the
    // left edge in by 50 and keeps a width of 300.
    if (w > h) {
      p.Left += (w - h) / 2;
      p.Right = p.Left + h;
    } else {
      p.Top += (h - w) / 2;
      p.Bottom = p.Top + w;
    }
    changed = true;
  }
  if (changed) setPlotRectAndRanges(p);
}

// Puts each axis line where it crosses the other axis, held at the plot's edge when the crossing
// lies outside. It reads the current pixel ranges, so it has to run again after they change. The
// inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
void TQXCustomGraph::PlaceAxes() {
  const PixelRect& p = PlotRect();
  AxisY().LinePos = std::clamp(AxisY().CrossingPixel(), p.Left, std::max(p.Left, p.Right));
  AltYAxis().LinePos = std::clamp(AltYAxis().CrossingPixel(), p.Left, std::max(p.Left, p.Right));
  AxisX().LinePos = std::clamp(AxisX().CrossingPixel(), p.Top, std::max(p.Top, p.Bottom));
}

// LayoutPlotRect calls this after the automatic margins and before the set ones, so a rectangle
// changed here still has to respect those minimums.
void TQXCustomGraph::AdjustPlotRect(Bitmap32&, PixelRect&) {}

// The added one takes in the plot's last column and row, where the outline runs.
void TQXCustomGraph::DrawPlotBackground(Bitmap32& bitmap) {
  const PixelRect& p = PlotRect();
  bitmap.FillRect(p.Left, p.Top, p.Right + 1, p.Bottom + 1, Color32FromColor(plotColor_));
}

// A bottom title hangs down from the title edge and a top title stands on it: with the edge at 39
// and a height of 20, the band starts at 19. The edge must therefore be set before this runs, as
// Paint does.
void TQXCustomGraph::DrawTitle(Bitmap32& bitmap) {
  if (title_.isEmpty()) return;
  const QSize size = GetTitleExtent(bitmap);
  const int top = TitlePosition() == tpBottom ? TitleEdge() : TitleEdge() - size.height();
  QRect band(TitleInsetLeft, top, width() - TitleInsetLeft - TitleInsetRight, size.height());
  const FontSpec saved = bitmap.Font;
  bitmap.Font = titleFont_.spec;
  GRDrawText(bitmap, title_, 2, DT_CENTER | DT_WORDBREAK, band,
             Color32FromColor(static_cast<rtl::Color>(titleFont_.color)));
  bitmap.Font = saved;
}

void TQXCustomGraph::drawPartSafely(TQXGraphPart& part, Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  logged("Graph part", [&] { part.Draw(bitmap, asMask, maskColor); });
}

void TQXCustomGraph::DrawExtras(Bitmap32&) {}

// Draws the visible plots in two passes: first those that keep to the plot area, then the NoClip
// ones, which therefore lie over the others and over the extras.
void TQXCustomGraph::DrawPlots(Bitmap32& bitmap) {
  auto drawPlots = [&](Bitmap32& target, bool unclipped) {
    for (int i = 0; i < GetPlotCount(); ++i) {
      auto* plot = static_cast<TQXGraphCustomPlot*>(GetPlot(i));
      if (plot->Visible() && plot->NoClip() == unclipped) drawPartSafely(*plot, target, false, 0xFFFFFFFF);
    }
  };
  if (clipFunctions_) {
    // Clipped plots draw as on a fresh bitmap with the picture's font, and leave the
    // pen, stipple and alpha as they found them.
    const Bitmap32::DrawingState saved = bitmap.SaveDrawingState();
    Bitmap32::DrawingState fresh;
    fresh.font = bitmap.Font;
    bitmap.RestoreDrawingState(fresh);
    bitmap.SetClipRect(PlotPixels());
    drawPlots(bitmap, false);
    DrawExtras(bitmap);
    // The clip has to go before the second pass, or the NoClip plots would be cut at the plot's
    // edge too.
    bitmap.ClearClip();
    bitmap.RestoreDrawingState(saved);
  } else {
    drawPlots(bitmap, false);
    DrawExtras(bitmap);
  }
  drawPlots(bitmap, true);
}

bool TQXCustomGraph::anyRegionVisible() const {
  for (int i = 0; i < GetRegionCount(); ++i)
    if (GetRegion(i)->Visible()) return true;
  return false;
}

// Draws the plots that may bound a region, in the mask's pen. Visibility is not tested here,
// unlike in DrawPlots, so a hidden plot is still asked to draw and its own Draw decides.
void TQXCustomGraph::drawRegionBoundaries(Bitmap32& mask) {
  for (int i = 0; i < GetPlotCount(); ++i) {
    auto* plot = static_cast<TQXGraphCustomPlot*>(GetPlot(i));
    if (!plot->NoRegion()) drawPartSafely(*plot, mask, true, kRegionMaskPen);
  }
}

// The order matters: the boundaries must be in the mask and settled before the regions draw, since
// the regions fill up to them. The drawing state is reset first because the cached mask is used
// again from paint to paint.
void TQXCustomGraph::buildRegionMaskInto(Bitmap32& mask) {
  mask.RestoreDrawingState({});
  const PixelRect& p = PlotRect();
  StartRegionMask(mask, p.Left, p.Top, p.Right, p.Bottom);
  drawRegionBoundaries(mask);
  SettleRegionMask(mask);
  for (int i = 0; i < GetRegionCount(); ++i) drawPartSafely(*GetRegion(i), mask, false, kRegionMaskBackground);
  FinishRegionMask(mask);
}

// Builds a fresh mask that the caller owns, without touching the cached one. The result is null
// when no region is visible.
std::unique_ptr<Bitmap32> TQXCustomGraph::BuildRegionMask() {
  if (!anyRegionVisible()) return nullptr;
  auto mask = std::make_unique<Bitmap32>(width(), height(), QImage::Format_ARGB32);
  buildRegionMaskInto(*mask);
  return mask;
}

// Notes in `cache` what the mask is built from now; true when its mask shows just that.
bool TQXCustomGraph::regionMaskIsCurrent(RegionMaskCache& cache) {
  RegionMaskCache::Inputs inputs;
  inputs.width = width();
  inputs.height = height();
  inputs.plot = PlotRect();
  bool comparable = true;
  Bitmap32& probe = cache.mask;
  probe.RestoreDrawingState({});
  for (int i = 0; i < GetPlotCount(); ++i) {
    auto* plot = static_cast<TQXGraphCustomPlot*>(GetPlot(i));
    if (plot->NoRegion()) continue;
    // A plot gets an entry even if it turns out to draw nothing, so the list follows the plots'
    // order and a boundary that appears or vanishes makes the inputs differ.
    RegionMaskCache::Boundary& boundary = inputs.bounds.emplace_back();
    if (typeid(*plot) == typeid(TQXGraphFunction)) {
      // A function plot says by its path what it would draw, traced once for this paint
      // (its draw leaves behind only a pen position and a solid stipple, which no plot's
      // boundary reads).
      try {
        if (const FunctionPath* path = static_cast<TQXGraphFunction*>(plot)->CurrentPath()) boundary.path = *path;
      } catch (...) {
        comparable = false;
      }
      continue;
    }
    // Another plot's boundary as raster calls, without drawing them: they say all the
    // plot would draw, unless it reached the pixels some other way.
    const int accesses = probe.DirectAccesses();
    probe.SetRecorder(&boundary.calls, false);
    drawPartSafely(*plot, probe, true, kRegionMaskPen);
    probe.SetRecorder(nullptr);
    // A changed count means that pixels were reached past the recorder, so the recorded calls do
    // not tell the whole boundary and cannot be compared.
    if (probe.DirectAccesses() != accesses) comparable = false;
  }
  for (int i = 0; i < GetRegionCount(); ++i) {
    const TQXGraphPart* part = GetRegion(i);
    // A region of another kind may place its seed as it draws: never taken as unchanged.
    if (typeid(*part) != typeid(TQXGraphRegion)) comparable = false;
    const auto* region = static_cast<const TQXGraphRegion*>(part);
    inputs.regions.push_back({region->Visible() && region->GetGraph(), region->SeedX(), region->SeedY(),
                              region->Color()});
  }
  // The comparison must come before the old inputs are overwritten. A paint that could not be
  // compared leaves the cache invalid, so the next paint builds the mask again even if its own
  // inputs are comparable.
  const bool current = comparable && cache.valid && inputs == cache.built;
  cache.built = std::move(inputs);
  cache.valid = comparable;
  return current;
}

// The image belongs to the graph's cache and holds until a later call replaces it. Null means that
// no region is visible.
const QImage* TQXCustomGraph::currentRegionMask() {
  if (!anyRegionVisible()) return nullptr;
  if (!regionMask_) regionMask_ = std::make_unique<RegionMaskCache>();
  RegionMaskCache& cache = *regionMask_;
  cache.mask.SetSize(width(), height());
  // The check stands first because it must run on each call: it also records the new inputs. Once
  // it answers false, the mask has to be built, or the cache would describe a mask that was never
  // drawn.
  if (!regionMaskIsCurrent(cache) || cache.premultiplied.isNull()) {
    buildRegionMaskInto(cache.mask);
    // QPainter blends this format with the least work, and converting here costs once per build
    // instead of once per paint.
    cache.premultiplied = cache.mask.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return &cache.premultiplied;
}

// The mask is as large as the graph, so the same rectangle serves as source and target and the
// fill stays inside the plot area.
void TQXCustomGraph::drawRegions(Bitmap32& bitmap) {
  const QImage* mask = currentRegionMask();
  if (!mask) return;
  const QRect area = PlotPixels();
  bitmap.Painter().drawImage(area.topLeft(), *mask, area);
}

// The axes are placed last because ApplyIsotropy may still shrink the plot and move their
// crossings. False means the plot has no area left.
bool TQXCustomGraph::layOut(Bitmap32& bitmap) {
  LayoutPlotRect(bitmap, PixelRect{0, 0, width(), height()});
  ApplyIsotropy();
  const PixelRect p = PlotRect();
  if (p.Left >= p.Right || p.Top >= p.Bottom) return false;
  PlaceAxes();
  return true;
}

// Draws from back to front, so each step may cover the ones before it: background, regions,
// shapes, grid, outline, axes, titles, plots, region markers and labels. Blobs go to layers of
// their own.
void TQXCustomGraph::Paint(Bitmap32& bitmap) {
  if (!layOut(bitmap)) return;
  const PixelRect p = PlotRect();
  // A bottom title starts at the plot's last row and a top title ends just above its first one.
  SetTitleEdge(TitlePosition() == tpBottom ? p.Bottom : p.Top - 1);
  DrawPlotBackground(bitmap);
  drawRegions(bitmap);
  for (int i = 0; i < GetShapeCount(); ++i) drawPartSafely(*GetShape(i), bitmap, false, 0xFFFFFFFF);
  if (showGrid_) {
    const rtl::Color grid = GridColor();
    AxisX().DrawGrid(bitmap, grid);
    AxisY().DrawGrid(bitmap, grid);
    AltYAxis().DrawGrid(bitmap, grid);
  }
  if (showOutline_)
    bitmap.PolylineThin({{FixedPointOfInt(p.Left, p.Top), FixedPointOfInt(p.Right, p.Top),
                          FixedPointOfInt(p.Right, p.Bottom), FixedPointOfInt(p.Left, p.Bottom)}},
                        Color32FromColor(outlineColor_), true);
  // The extent marks start again from the plot's own edges before the axes draw, so nothing from
  // the last paint carries over.
  SetLowestDrawnY(p.Bottom);
  SetLeftmostDrawnX(p.Left);
  AxisX().Draw(bitmap);
  AxisY().Draw(bitmap);
  AltYAxis().Draw(bitmap);
  // The arrow at the lower end of the y axis counts as reaching 15 pixels below the plot. This is
  // noted before the titles are drawn.
  if (AxisY().Visible() && AxisY().ShowMinArrow()) UpdateLowestDrawnY(p.Bottom + 15);
  AxisX().DrawTitle(bitmap);
  AxisY().DrawTitle(bitmap);
  AltYAxis().DrawTitle(bitmap);
  DrawTitle(bitmap);
  DrawPlots(bitmap);
  for (int i = 0; i < GetRegionCount(); ++i)
    logged("Graph region", [&] { static_cast<TQXGraphRegion*>(GetRegion(i))->DrawMarker(bitmap); });
  // Labels without OnTop are drawn in the first round and those with it in the second, which puts
  // the latter above the former whatever their order in the list.
  for (bool onTop : {false, true})
    for (int i = 0; i < GetLabelCount(); ++i) {
      auto* label = static_cast<TQXGraphLabel*>(GetLabel(i));
      if (label->OnTop() == onTop) drawPartSafely(*label, bitmap, false, 0xFFFFFFFF);
    }
  drawBlobLayers();
}

// Gives each visible blob a bitmap of its own, so that the picture stays free of blobs. Render and
// paintEvent lay these over it in list order. A hidden blob loses its layer.
void TQXCustomGraph::drawBlobLayers() {
  for (int i = 0; i < GetBlobCount(); ++i) {
    auto* blob = static_cast<TQXGraphBlob*>(GetBlob(i));
    if (!blob->Visible()) {
      blob->SetLayer(nullptr);
      continue;
    }
    auto layer = std::make_unique<Bitmap32>(width(), height());
    // The alpha is zero, so the picture shows through wherever the blob does not draw.
    layer->Clear(0x00FFFFFF);
    DrawBlobSafely(*blob, *layer);
    blob->SetLayer(std::move(layer));
  }
}

void TQXCustomGraph::DrawBlobSafely(TQXGraphBlob& blob, Bitmap32& layer) {
  logged("Graph blob", [&] { blob.Draw(layer, false, 0xFFFFFFFF); });
}

void TQXCustomGraph::RebuildPicture() {
  if (!NeedsRepaint) return;
  // The flag is cleared before painting, so a change that sets it during the paint leads to
  // another build instead of being lost.
  NeedsRepaint = false;
  ++pictureBuilds_;
  picture_.SetSize(width(), height());
  picture_.Clear(Color32FromColor(color_));
  picture_.Font = GraphFont();
  struct PaintScope {
    int& serial;
    // The serial returns to zero also when Paint raises, so that zero reliably means no paint is
    // running.
    ~PaintScope() { serial = 0; }
  } scope{paintInProgress_};
  paintInProgress_ = pictureBuilds_;
  Paint(picture_);
}

// Runs the work under the layout and the serial number of the next picture without building it,
// then puts the current layout back, also when the work raises.
void TQXCustomGraph::AheadOfNextPicture(const std::function<void()>& work) {
  // This is the number RebuildPicture will use: after 7 builds the work sees 8, and the next build
  // counts up to 8 as well.
  const QScopedValueRollback<int> paint(paintInProgress_, pictureBuilds_ + 1);
  // Until the picture is built the graph keeps the layout it had for everyone else (a
  // key's step of one pixel, a click's value).
  struct KeptLayout {
    TQXCustomGraph& graph;
    const PixelRect plot = graph.PlotRect();
    struct Axis {
      TQXGraphAxis& axis;
      int pixelMin = axis.PixelMin(), pixelMax = axis.PixelMax(), linePos = axis.LinePos;
    };
    // Making these entries reads each axis's pixel range and line position, so it has to happen
    // before layOut changes them.
    Axis axes[3] = {{graph.AxisX()}, {graph.AxisY()}, {graph.AltYAxis()}};
    ~KeptLayout() {
      graph.SetPlotRect(plot);
      for (Axis& kept : axes) {
        kept.axis.SetPixelRange(kept.pixelMin, kept.pixelMax);
        kept.axis.LinePos = kept.linePos;
      }
    }
  } kept{*this};
  // Text is measured in the picture's font, as RebuildPicture sets it.
  picture_.Font = GraphFont();
  layOut(picture_);
  work();
}

// The blobs are painted onto a copy, since painting them into picture_ would leave them there for
// later paints.
QImage TQXCustomGraph::Render() {
  RebuildPicture();
  QImage image = picture_.Image().copy();
  QPainter painter(&image);
  for (int i = 0; i < GetBlobCount(); ++i) {
    auto* blob = static_cast<TQXGraphBlob*>(GetBlob(i));
    if (blob->Visible() && blob->Layer()) painter.drawImage(0, 0, blob->Layer()->Image());
  }
  return image;
}

void TQXCustomGraph::paintEvent(QPaintEvent*) {
  ui::guarded("Graph", [&] {
    RebuildPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
    for (int i = 0; i < GetBlobCount(); ++i) {
      auto* blob = static_cast<TQXGraphBlob*>(GetBlob(i));
      if (blob->Visible() && blob->Layer()) painter.drawImage(0, 0, blob->Layer()->Image());
    }
    if (hasFocus()) paintFocusFrame(painter);
  });
}

// Draws the frame around the plot unless a visible blob that is a tab stop has the focus. QPainter
// puts the right and bottom lines one pixel past the rectangle, so a plot from 50 to 250 gets
// lines at 47 and 253, three pixels off on both sides.
void TQXCustomGraph::paintFocusFrame(QPainter& painter) const {
  if (focusedBlob_ && focusedBlob_->TabStop && focusedBlob_->Visible()) return;
  QPen dots(Qt::black);
  dots.setStyle(Qt::DotLine);
  painter.setPen(dots);
  const PixelRect& plot = PlotRect();
  painter.drawRect(QRect(QPoint(plot.Left - 3, plot.Top - 3), QPoint(plot.Right + 2, plot.Bottom + 2)));
}

// Only marks the picture as outdated. The next paint or Render builds it at the new size.
void TQXCustomGraph::resizeEvent(QResizeEvent*) { NeedsRepaint = true; }

// Runs over the full y range at the value x, converted with the current pixel ranges, so the
// layout must be done before guides are drawn.
void TQXCustomGraph::DrawVertGuide(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color, double x) {
  const Fixed px = AxisX().ValueToFixed(x);
  GRPolyline(bitmap, {{px, AxisY().ValueToFixed(AxisY().Minimum())}, {px, AxisY().ValueToFixed(AxisY().Maximum())}},
             color, 2, style);
}

void TQXCustomGraph::DrawHorzGuide(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color, double y) {
  const Fixed py = AxisY().ValueToFixed(y);
  GRPolyline(bitmap, {{AxisX().ValueToFixed(AxisX().Minimum()), py}, {AxisX().ValueToFixed(AxisX().Maximum()), py}},
             color, 2, style);
}

}  // namespace krv
