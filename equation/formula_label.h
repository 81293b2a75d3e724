#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

#include "equation/formula_document.h"
#include "equation/vertical_alignment.h"

namespace krv {

// A read-only formula (or, in text mode, a plain text) painted on its parent: a light
// child widget without frame that is transparent unless told otherwise. Inside a
// parent it sizes itself to its content.
class TQXEqLabel : public QWidget {
 public:
  explicit TQXEqLabel(QWidget* parent = nullptr);
  ~TQXEqLabel() override;

  TQXEqDocument& EqDocument() const { return *document_; }
  // Text mode: the stored text; otherwise the document's markup as it writes it back.
  QString Text() const;
  // Parses the text (unless in text mode). On a markup error the label shows
  // ErrorText, keeps EqError set and the error propagates.
  void SetText(const QString& text);
  bool TextMode() const { return textMode_; }
  void SetTextMode(bool value);
  bool IncludeLeading() const { return includeLeading_; }
  void SetIncludeLeading(bool value);
  Qt::Alignment Alignment() const { return alignment_; }
  // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
  void SetAlignment(Qt::Alignment value);
  TQXVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TQXVAlignment value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  const CanvasFont& FormulaFont() const { return font_; }
  void SetFormulaFont(const CanvasFont& font);
  bool EqError() const { return eqError_; }
  const QString& ErrorText() const { return errorText_; }
  void SetErrorText(const QString& text);
  // ErrorText while EqError is set, else Text.
  QString DisplayText() const;

  int Ascent() const;
  int Descent() const;
  // What the label shows, as auto-size measures it.
  QSize ContentSize() const;
  // Where the content starts in the label for its alignments.
  QPoint ContentOrigin() const;
  void AdjustSize();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool ShowsText() const { return textMode_ || eqError_; }
  int InternalLeading() const;
  // Content size without the leading adjustments: what alignment places.
  QSize PlacedSize() const;
  void Paint(QPainter& painter);

  std::unique_ptr<TQXEqDocument> document_;
  QString text_;
  bool textMode_ = false;
  bool includeLeading_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  TQXVAlignment vAlignment_ = TQXVAlignment::taTop;
  bool transparent_ = true;
  QColor color_ = Qt::white;
  bool autoSize_ = true;
  CanvasFont font_;
  bool eqError_ = false;
  QString errorText_ = QStringLiteral("!!ERROR");
};

}  // namespace krv
