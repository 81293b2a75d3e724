/*
 * Fills a combo box with named colours and a last entry that opens a colour dialog, and tells its
 * owner what the user picked. shown_ holds the index of the colour in force, since the box's own
 * current index already stands on "Custom..." while the dialog is open. SetColor and Picked keep
 * shown_ and the current index in step, and Color reads the value stored with the entry at shown_.
 */
#include "builder/color_combo.h"

#include <QPainter>
#include <QPixmap>
#include <optional>

#include "platform/richtext/format_dialogs.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

struct NamedColor {
  rtl::Color color;
  const char* name;
};

constexpr NamedColor kStandardColors[] = {
    {rtl::clBlack, "Black"}, {rtl::clMaroon, "Maroon"}, {rtl::clGreen, "Green"},   {rtl::clOlive, "Olive"},
    {rtl::clNavy, "Navy"},   {rtl::clPurple, "Purple"}, {rtl::clTeal, "Teal"},     {rtl::clGray, "Gray"},
    {rtl::clSilver, "Silver"}, {rtl::clRed, "Red"},     {rtl::clLime, "Lime"},     {rtl::clYellow, "Yellow"},
    {rtl::clBlue, "Blue"},   {rtl::clFuchsia, "Fuchsia"}, {rtl::clAqua, "Aqua"},   {rtl::clWhite, "White"},
};
constexpr int kStandardCount = 16;
constexpr int kColorRole = Qt::UserRole;

QIcon Swatch(rtl::Color color) {
  QPixmap pixmap(16, 12);
  pixmap.fill(rtl::toQColor(color));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 15, 11);
  return QIcon(pixmap);
}

}  // namespace

TColorCombo::TColorCombo(QWidget* parent) : QComboBox(parent) {
  for (const NamedColor& entry : kStandardColors)
    addItem(Swatch(entry.color), QString::fromLatin1(entry.name), static_cast<uint>(entry.color));
  addItem(QStringLiteral("Custom..."));
  // activated fires for the user's choices only, so the setCurrentIndex calls below do not reach
  // Picked.
  connect(this, &QComboBox::activated, this, ui::guard("Colour", [this](int index) { Picked(index); }));
}

rtl::Color TColorCombo::Color() const {
  return static_cast<rtl::Color>(itemData(shown_, kColorRole).toUInt());
}

void TColorCombo::SetColor(rtl::Color color) {
  for (int i = 0; i < kStandardCount; ++i) {
    if (kStandardColors[i].color == color) {
      shown_ = i;
      setCurrentIndex(i);
      return;
    }
  }
  SetCustomEntry(color);
}

// With 17 entries there is no custom colour yet; with 18 the old one sits at index 16 and is
// removed first, so at most one exists.
void TColorCombo::SetCustomEntry(rtl::Color color) {
  // The custom colour shows as an entry of its own between the standard ones and "Custom...".
  if (count() > kStandardCount + 1) removeItem(kStandardCount);
  insertItem(kStandardCount, Swatch(color), rtl::toQColor(color).name(), static_cast<uint>(color));
  shown_ = kStandardCount;
  setCurrentIndex(shown_);
}

void TColorCombo::Picked(int index) {
  if (index != CustomIndex()) {
    shown_ = index;
    if (OnColorChanged) OnColorChanged(Color());
    return;
  }
  const std::optional<rtl::Color> chosen = rt::chooseColor(this, Color(), QStringLiteral("Color"));
  if (!chosen) {
    // Cancelled: the box moves back from "Custom..." to the colour still in force.
    setCurrentIndex(shown_);
    return;
  }
  SetColor(*chosen);
  if (OnColorChanged) OnColorChanged(Color());
}

}  // namespace krv
