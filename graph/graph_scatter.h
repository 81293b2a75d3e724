#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "graph/graph_part.h"

namespace krv {

class TQXGraphScatter;

// A stored data point.
struct TQXGraphDataPoint {
  double X = 0;
  double Y = 0;
};

// True when point `index` is defined, with it in pt.
using TQXGraphOnGetDataValue = std::function<bool(TQXGraphScatter& sender, int index, TQXGraphPt& pt)>;
// The points read are start .. npts - 1: npts is an end index.
using TQXGraphOnGetDataRange = std::function<void(TQXGraphScatter& sender, int& start, int& npts)>;

// A series of data points joined by lines and/or marked with symbols, read from its own
// list or one by one through the events. Undefined points break the line into pieces.
class TQXGraphScatter : public TQXGraphCustomPlot {
 public:
  explicit TQXGraphScatter(QObject* owner) : TQXGraphCustomPlot(owner) {}
  ~TQXGraphScatter() override;

  TQXGraphOnGetDataValue OnGetDataValue;
  TQXGraphOnGetDataRange OnGetDataRange;

  bool DrawLines() const { return drawLines_; }
  void SetDrawLines(bool value) { Store(drawLines_, value); }
  TQXGRShape Symbols() const { return symbols_; }
  void SetSymbols(TQXGRShape value) { Store(symbols_, value); }
  bool FillSymbols() const { return fillSymbols_; }
  void SetFillSymbols(bool value) { Store(fillSymbols_, value); }
  rtl::Color SymbolColor() const { return symbolColor_; }
  void SetSymbolColor(rtl::Color value) { Store(symbolColor_, value); }
  rtl::Color SymbolBackground() const { return symbolBackground_; }
  void SetSymbolBackground(rtl::Color value) { Store(symbolBackground_, value); }
  int SymbolSize() const { return symbolSize_; }
  void SetSymbolSize(int value) { Store(symbolSize_, value); }
  // Read the points from Data instead of the events.
  bool StoreData() const { return storeData_; }
  void SetStoreData(bool value) { Store(storeData_, value); }
  bool UseThinLine() const { return useThinLine_; }
  void SetUseThinLine(bool value) { Store(useThinLine_, value); }

  // None until the first AddDataPoint.
  const std::vector<TQXGraphDataPoint>* Data() const { return data_.get(); }
  // A negative index appends; any other inserts there.
  void AddDataPoint(int index, double x, double y);

  void GetDataRange(int& start, int& npts);
  // False when undefined: out of range, the event is missing, says so, throws or
  // gives a NaN.
  bool GetDataPoint(int index, TQXGraphPt& pt);

  // The line pieces of the last draw, or with DrawLines off one piece of the symbols.
  const FixedPolygons& DrawnPieces() const { return drawnPieces_; }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  double HitDistance(int x, int y) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  void DrawSymbols(Bitmap32& bitmap, int start, int end);

  bool drawLines_ = true;
  TQXGRShape symbols_ = grNone;
  bool fillSymbols_ = true;
  rtl::Color symbolColor_ = rtl::clBlack;
  rtl::Color symbolBackground_ = rtl::clWhite;
  int symbolSize_ = 3;
  bool storeData_ = false;
  bool useThinLine_ = false;
  std::unique_ptr<std::vector<TQXGraphDataPoint>> data_;
  FixedPolygons drawnPieces_;
};

}  // namespace krv
