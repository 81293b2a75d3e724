#pragma once

#include <QString>
#include <QStringList>

namespace krv::rtl {

// Comma text as exercise files store lists: items joined by ",", an item quoted
// with double quotes (inner quotes doubled) when it holds a blank, a control
// character, a quote or a comma. A list of one empty item is `""`.
QString CommaText(const QStringList& items);

// Reads comma text: commas and blanks (any character up to the space) separate
// items; a quoted item runs to its closing quote, a doubled quote inside standing
// for one; two commas in a row give an empty item, as does a final comma.
QStringList SplitCommaText(const QString& text);

// Sorts in place, comparing without regard to letter case; items that compare
// equal keep their order.
void SortCaseInsensitive(QStringList& items);

}  // namespace krv::rtl
