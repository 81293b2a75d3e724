#pragma once

#include <QBuffer>

#include "figure/figure.h"

namespace krv::fig::testing {

// Loads figure XML as a stand-alone figure file would be read.
inline void Load(TKRVFigure& figure, const QByteArray& xml) {
  QByteArray bytes = xml;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  figure.LoadFromFigureStream(buffer);
}

inline QString Written(TKRVFigure& figure) { return QString::fromUtf8(figure.FigureXml()); }

}  // namespace krv::fig::testing
