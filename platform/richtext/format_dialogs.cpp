/*
 * Fills Qt form dialogs from formatting structs and reads the edited structs back. A formatting
 * dialog keeps its own copy of the format: setFormat() stores it and fills the widgets, the colour
 * buttons write into the copy directly, and format() returns the copy with the widget values laid
 * over it, so fields without a widget survive the round trip. Choices travel as list positions
 * cast to and from enums, which ties the order of the lists to the enums. Find and Replace works
 * differently: it holds no format and reports button presses through a callback while it stays
 * open.
 */
#include "platform/richtext/format_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/presenter.h"

namespace krv::rt {

namespace {

// The range goes in before the value because a new QSpinBox runs from 0 to 99 and clamps what it
// is given. The clamping holds for later values too: a left indent of 1200 loaded into a field of
// 0 to 1000 shows as 1000 and is read back as 1000. The box has no parent until a form's addRow()
// hands it to the dialog.
QSpinBox* spin(const char* name, int min, int max, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(min, max);
  box->setValue(value);
  return box;
}

QCheckBox* check(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Adding items to an empty combo box makes the first one current, so a choice stands at index 0
// until something else is set.
QComboBox* choice(const char* name, const QStringList& items) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  return box;
}

// The form of a dialog with OK and Cancel under it.
QFormLayout* formOf(QDialog& dialog, const QString& caption) {
  dialog.setWindowTitle(caption);
  // The layout is installed on the dialog itself, so widgets added to it or to the nested form
  // become children of the dialog and are deleted with it.
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Both buttons just close the dialog with a result. The edits stay in the widgets until a getter
  // such as format() reads them.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return form;
}

// A button that shows a colour and asks for another through the presenter.
QPushButton* colorButton(QWidget* parent, const char* name, rtl::Color& color, const QString& caption) {
  auto* button = new QPushButton(caption + QStringLiteral("..."));
  button->setObjectName(QString::fromLatin1(name));
  // The lambda keeps a reference to `color`, which must live as long as the button; the dialogs
  // pass fields of their own stored format. The picker therefore opens on whatever was loaded or
  // chosen last, and a new choice lands in the stored format at once, where the getter finds it.
  // Cancelling the picker leaves the colour as it was.
  QObject::connect(button, &QPushButton::clicked, parent, [parent, &color, caption] {
    if (const std::optional<rtl::Color> chosen = chooseColor(parent, color, caption)) color = *chosen;
  });
  return button;
}

// The position of a name is cast to Alignment and back, so the order must follow the enum. A name
// inserted in the middle would shift the meaning of those after it.
const QStringList alignmentNames = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                                    QStringLiteral("Justify")};
// The same rule ties this list to TabAlign, but here the position is found again from the text in
// the table cell.
const QStringList tabAlignNames = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};

}  // namespace

// The dialog runs through ui::presenter() instead of its own exec(). The result is rebuilt from
// red, green and blue alone, so an alpha value does not come back.
std::optional<rtl::Color> chooseColor(QWidget* parent, rtl::Color current, const QString& caption) {
  QColorDialog dialog(parent);
  dialog.setWindowTitle(caption);
  const QColor start = rtl::toQColor(current);
  // A colour that converts to an invalid or fully transparent one offers nothing to preselect, so
  // the picker keeps its own starting colour.
  if (start.isValid() && start.alpha() > 0) dialog.setCurrentColor(start);
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return std::nullopt;
  const QColor color = dialog.currentColor();
  return rtl::RGB(color.red(), color.green(), color.blue());
}

// Font -----------------------------------------------------------------------------

FontDialog::FontDialog(const TextFormat& format, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FontDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Font"));
  face_ = choice("face", QFontDatabase::families());
  // An editable box accepts a name that is not in the list. Without this, setCurrentText() would
  // ignore a font that is not installed, and format() would return another face than the one
  // loaded.
  face_->setEditable(true);
  size_ = spin("size", 1, 1638, 10);
  bold_ = check("bold", QStringLiteral("&Bold"));
  italic_ = check("italic", QStringLiteral("&Italic"));
  underline_ = check("underline", QStringLiteral("&Underline"));
  strikeOut_ = check("strikeout", QStringLiteral("Stri&keout"));
  overline_ = check("overline", QStringLiteral("&Overline"));
  allCaps_ = check("allcaps", QStringLiteral("&All capitals"));
  vShift_ = spin("vshift", -100, 100, 0);
  form->addRow(QStringLiteral("&Font:"), face_);
  form->addRow(QStringLiteral("&Size:"), size_);
  for (QCheckBox* box : {bold_, italic_, underline_, strikeOut_, overline_, allCaps_}) form->addRow(box);
  form->addRow(QStringLiteral("&Raise (percent):"), vShift_);
  // format_ exists before the constructor body runs and keeps its address when setFormat() assigns
  // to it, so the references held by the buttons stay valid across loads.
  form->addRow(colorButton(this, "color", format_.color, QStringLiteral("Text Color")));
  form->addRow(colorButton(this, "backcolor", format_.backColor, QStringLiteral("Background Color")));
  setFormat(format);
}

// The whole format is stored, not just the fields shown, because format() starts from it. Loading
// again also discards colours picked since the previous load.
void FontDialog::setFormat(const TextFormat& format) {
  format_ = format;
  face_->setCurrentText(format.fontName);
  size_->setValue(format.size);
  bold_->setChecked(format.bold);
  italic_->setChecked(format.italic);
  underline_->setChecked(format.underline);
  strikeOut_->setChecked(format.strikeOut);
  overline_->setChecked(format.overline);
  allCaps_->setChecked(format.allCaps);
  vShift_->setValue(format.vShift);
}

// Works on a copy of format_, which already holds the colours picked through the buttons. The
// dialog is left unchanged, so this can be called repeatedly.
TextFormat FontDialog::format() const {
  TextFormat format = format_;
  format.fontName = face_->currentText();
  format.size = size_->value();
  format.bold = bold_->isChecked();
  format.italic = italic_->isChecked();
  format.underline = underline_->isChecked();
  format.strikeOut = strikeOut_->isChecked();
  format.overline = overline_->isChecked();
  format.allCaps = allCaps_->isChecked();
  format.vShift = vShift_->value();
  return format;
}

// Paragraph ------------------------------------------------------------------------

ParagraphDialog::ParagraphDialog(const ParaFormat& format, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ParagraphDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Paragraph"));
  alignment_ = choice("alignment", alignmentNames);
  firstIndent_ = spin("firstindent", -1000, 1000, 0);
  leftIndent_ = spin("leftindent", 0, 1000, 0);
  rightIndent_ = spin("rightindent", 0, 1000, 0);
  spaceBefore_ = spin("spacebefore", 0, 1000, 0);
  spaceAfter_ = spin("spaceafter", 0, 1000, 0);
  lineSpacing_ = spin("linespacing", 100, 500, 100);
  tabs_ = new QTableWidget(0, 3);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Align"), QStringLiteral("Leader")});
  tabs_->verticalHeader()->hide();
  auto* addTab = new QPushButton(QStringLiteral("&Add Tab Stop"));
  connect(addTab, &QPushButton::clicked, this, [this] {
    // insertRow() raises rowCount(), so rowCount() - 1 means the new row in the calls below. The
    // position 0 is a placeholder: format() skips rows at 0 or less, so a row left untouched adds
    // no tab stop.
    tabs_->insertRow(tabs_->rowCount());
    tabs_->setItem(tabs_->rowCount() - 1, 0, new QTableWidgetItem(QStringLiteral("0")));
    tabs_->setItem(tabs_->rowCount() - 1, 1, new QTableWidgetItem(tabAlignNames[0]));
    tabs_->setItem(tabs_->rowCount() - 1, 2, new QTableWidgetItem(QString()));
  });
  auto* removeTab = new QPushButton(QStringLiteral("&Remove Tab Stop"));
  connect(removeTab, &QPushButton::clicked, this, [this] {
    // currentRow() is -1 while no cell is current, and then nothing is removed.
    if (tabs_->currentRow() >= 0) tabs_->removeRow(tabs_->currentRow());
  });
  form->addRow(QStringLiteral("&Alignment:"), alignment_);
  form->addRow(QStringLiteral("&First line:"), firstIndent_);
  form->addRow(QStringLiteral("&Left indent:"), leftIndent_);
  form->addRow(QStringLiteral("&Right indent:"), rightIndent_);
  form->addRow(QStringLiteral("Space &before:"), spaceBefore_);
  form->addRow(QStringLiteral("Space &after:"), spaceAfter_);
  form->addRow(QStringLiteral("Line &spacing (percent):"), lineSpacing_);
  form->addRow(QStringLiteral("&Tab stops:"), tabs_);
  form->addRow(addTab, removeTab);
  setFormat(format);
}

void ParagraphDialog::setFormat(const ParaFormat& format) {
  format_ = format;
  alignment_->setCurrentIndex(static_cast<int>(format.alignment));
  firstIndent_->setValue(format.firstIndent);
  leftIndent_->setValue(format.leftIndent);
  rightIndent_->setValue(format.rightIndent);
  spaceBefore_->setValue(format.spaceBefore);
  spaceAfter_->setValue(format.spaceAfter);
  // The field can express percent only. Another spacing type shows as 100, which format() reads as
  // "leave the spacing alone".
  lineSpacing_->setValue(format.lineSpacingType == LineSpacingType::Percent ? format.lineSpacing : 100);
  // Dropping the old rows first keeps a second call from appending its stops to those of the
  // first.
  tabs_->setRowCount(0);
  for (const TabStop& tab : format.tabs) {
    const int row = tabs_->rowCount();
    tabs_->insertRow(row);
    tabs_->setItem(row, 0, new QTableWidgetItem(QString::number(tab.position)));
    tabs_->setItem(row, 1, new QTableWidgetItem(tabAlignNames[static_cast<int>(tab.align)]));
    tabs_->setItem(row, 2, new QTableWidgetItem(tab.leader));
  }
}

ParaFormat ParagraphDialog::format() const {
  ParaFormat format = format_;
  format.alignment = static_cast<Alignment>(alignment_->currentIndex());
  format.firstIndent = firstIndent_->value();
  format.leftIndent = leftIndent_->value();
  format.rightIndent = rightIndent_->value();
  format.spaceBefore = spaceBefore_->value();
  format.spaceAfter = spaceAfter_->value();
  // Keeps a spacing the field could not show. With a type other than Percent and a stored value of
  // 20, the field reads 100: left there, the type and the 20 are returned unchanged; set to 150,
  // the result is Percent with 150. A format that was Percent already takes the field's value in
  // either case.
  if (format.lineSpacingType == LineSpacingType::Percent || lineSpacing_->value() != 100) {
    format.lineSpacingType = LineSpacingType::Percent;
    format.lineSpacing = lineSpacing_->value();
  }
  // The rows hold the complete list, removals included, so the copied stops must go before the
  // rows are read.
  format.tabs.clear();
  for (int row = 0; row < tabs_->rowCount(); ++row) {
    // A table cell that has no item yields a null pointer, read here as empty text.
    const auto text = [&](int col) { return tabs_->item(row, col) ? tabs_->item(row, col)->text().trimmed() : QString(); };
    bool ok = false;
    TabStop tab;
    tab.position = text(0).toInt(&ok);
    // Text that is not a whole number leaves `ok` false, so "abc", an empty cell, 0 and -5 each
    // drop their row without a message.
    if (!ok || tab.position <= 0) continue;
    // indexOf() wants the exact spelling and gives -1 for anything else, which max() turns into 0,
    // the first name: "Right" gives 1, but "right" gives 0.
    tab.align = static_cast<TabAlign>(std::max<qsizetype>(0, tabAlignNames.indexOf(text(1))));
    // One character is kept, so a leader typed as "..." becomes ".".
    tab.leader = text(2).left(1);
    format.tabs.push_back(tab);
  }
  // Rows stand in the order they were added, so stops typed as 300, 100, 200 are returned as 100,
  // 200, 300. Two stops at the same position are both kept, in no guaranteed order.
  std::sort(format.tabs.begin(), format.tabs.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
  return format;
}

// Borders and background -----------------------------------------------------------

BordersDialog::BordersDialog(const ParaFormat& format, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BordersDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Paragraph Borders and Background"));
  // The index is cast to BorderStyle, so the names must stay in the order of that enum.
  style_ = choice("borderstyle", {QStringLiteral("None"), QStringLiteral("Single"), QStringLiteral("Double"),
                                  QStringLiteral("Triple"), QStringLiteral("Thick inside"), QStringLiteral("Thick outside")});
  // The width cannot go below 1. Having no border is expressed by the style None or by unchecking
  // the four sides.
  width_ = spin("borderwidth", 1, 20, 1);
  padding_ = spin("padding", 0, 100, 0);
  // Index 0 to 3 means left, top, right, bottom here, in the captions, in sides_ and in both
  // setFormat() and format(). A change of order has to be made in all of them.
  const char* names[] = {"left", "top", "right", "bottom"};
  const QString captions[] = {QStringLiteral("&Left"), QStringLiteral("&Top"), QStringLiteral("&Right"),
                              QStringLiteral("&Bottom")};
  form->addRow(QStringLiteral("Border &style:"), style_);
  form->addRow(QStringLiteral("Border &width:"), width_);
  form->addRow(QStringLiteral("&Padding:"), padding_);
  for (int i = 0; i < 4; ++i) {
    sides_[i] = check(names[i], captions[i]);
    form->addRow(sides_[i]);
  }
  form->addRow(colorButton(this, "bordercolor", format_.border.color, QStringLiteral("Border Color")));
  form->addRow(colorButton(this, "background", format_.background.color, QStringLiteral("Background Color")));
  setFormat(format);
}

void BordersDialog::setFormat(const ParaFormat& format) {
  format_ = format;
  style_->setCurrentIndex(static_cast<int>(format.border.style));
  width_->setValue(format.border.width);
  // One field stands for the four offsets and is filled from the left one.
  padding_->setValue(format.border.offsets.left);
  const bool visible[] = {format.border.leftVisible, format.border.topVisible, format.border.rightVisible,
                          format.border.bottomVisible};
  for (int i = 0; i < 4; ++i) sides_[i]->setChecked(visible[i]);
}

ParaFormat BordersDialog::format() const {
  ParaFormat format = format_;
  format.border.style = static_cast<BorderStyle>(style_->currentIndex());
  format.border.width = width_->value();
  const int padding = padding_->value();
  // The one padding value goes to all four sides. The background gets the same offsets, so its
  // fill reaches exactly to the outer edge of the border when both are painted.
  format.border.offsets = {padding, padding, padding, padding};
  format.background.offsets = format.border.offsets;
  format.border.leftVisible = sides_[0]->isChecked();
  format.border.topVisible = sides_[1]->isChecked();
  format.border.rightVisible = sides_[2]->isChecked();
  format.border.bottomVisible = sides_[3]->isChecked();
  return format;
}

// Tables ---------------------------------------------------------------------------

InsertTableDialog::InsertTableDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InsertTableDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Insert Table"));
  // The lower limit of 1 on both fields means that rows() and columns() cannot describe an empty
  // table.
  rows_ = spin("rows", 1, 500, 2);
  columns_ = spin("columns", 1, 100, 2);
  form->addRow(QStringLiteral("&Rows:"), rows_);
  form->addRow(QStringLiteral("&Columns:"), columns_);
}

int InsertTableDialog::rows() const { return rows_->value(); }
int InsertTableDialog::columns() const { return columns_->value(); }
// Sizes outside the fields' ranges are clamped: setSize(0, 150) leaves 1 row and 100 columns.
void InsertTableDialog::setSize(int rows, int columns) {
  rows_->setValue(rows);
  columns_->setValue(columns);
}

TablePropertiesDialog::TablePropertiesDialog(const TableFormat& table, const CellFormat& cell, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TablePropertiesDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Table Properties"));
  borderWidth_ = spin("borderwidth", 0, 1000, 0);
  cellBorderWidth_ = spin("cellborderwidth", 0, 1000, 0);
  cellPadding_ = spin("cellpadding", 0, 1000, 1);
  cellSpacing_ = spin("cellspacing", 0, 1000, 2);
  // The sign selects the unit, hence the lopsided range: -50 asks for half the text width, 600 for
  // a width of 600, and -100, the full text width, is the lowest value.
  width_ = spin("width", -100, 100000, 0);
  width_->setToolTip(QStringLiteral("0: automatic; a negative number: percent of the text width"));
  cellWidth_ = spin("cellwidth", 0, 100000, 0);
  // Another list whose positions are cast to an enum, here CellVAlign.
  valign_ = choice("valign", {QStringLiteral("Default"), QStringLiteral("Top"), QStringLiteral("Middle"),
                              QStringLiteral("Bottom")});
  form->addRow(QStringLiteral("&Border width:"), borderWidth_);
  form->addRow(QStringLiteral("Cell b&order width:"), cellBorderWidth_);
  form->addRow(QStringLiteral("Cell &padding:"), cellPadding_);
  form->addRow(QStringLiteral("Cell &spacing:"), cellSpacing_);
  form->addRow(QStringLiteral("Table &width:"), width_);
  // This button and the next write into table_, while the "cellcolor" button writes into cell_, so
  // each getter returns the colours of its own struct.
  form->addRow(colorButton(this, "color", table_.color, QStringLiteral("Table Color")));
  form->addRow(colorButton(this, "bordercolor", table_.borderColor, QStringLiteral("Border Color")));
  form->addRow(QStringLiteral("&Cell width:"), cellWidth_);
  form->addRow(QStringLiteral("&Vertical alignment:"), valign_);
  form->addRow(colorButton(this, "cellcolor", cell_.color, QStringLiteral("Cell Color")));
  setFormats(table, cell);
}

// Replaces both stored copies together. table_ is also the baseline against which tableFormat()
// decides whether the spacing was edited.
void TablePropertiesDialog::setFormats(const TableFormat& table, const CellFormat& cell) {
  table_ = table;
  cell_ = cell;
  borderWidth_->setValue(table.borderWidth);
  cellBorderWidth_->setValue(table.cellBorderWidth);
  cellPadding_->setValue(table.cellPadding);
  cellSpacing_->setValue(table.cellHSpacing);
  width_->setValue(table.width);
  cellWidth_->setValue(cell.width);
  valign_->setCurrentIndex(static_cast<int>(cell.valign));
}

TableFormat TablePropertiesDialog::tableFormat() const {
  TableFormat format = table_;
  format.borderWidth = borderWidth_->value();
  format.cellBorderWidth = cellBorderWidth_->value();
  format.cellPadding = cellPadding_->value();
  // One field stands for the horizontal and the vertical spacing but shows the horizontal one.
  // Writing only on a change keeps a table with different spacings intact: loaded with 2 and 6, it
  // returns 2 and 6 when untouched, and 4 and 4 once the field is set to 4.
  if (cellSpacing_->value() != table_.cellHSpacing) {
    format.cellHSpacing = cellSpacing_->value();
    format.cellVSpacing = cellSpacing_->value();
  }
  format.width = width_->value();
  return format;
}

CellFormat TablePropertiesDialog::cellFormat() const {
  CellFormat format = cell_;
  format.width = cellWidth_->value();
  format.valign = static_cast<CellVAlign>(valign_->currentIndex());
  return format;
}

// Paste Special --------------------------------------------------------------------

PasteSpecialDialog::PasteSpecialDialog(bool hasRichText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasteSpecialDialog"));
  QFormLayout* form = formOf(*this, QStringLiteral("Paste Special"));
  kind_ = choice("kind", {QStringLiteral("Rich text"), QStringLiteral("Plain text")});
  // This only preselects plain text; the list keeps both entries.
  if (!hasRichText) kind_->setCurrentIndex(1);
  form->addRow(QStringLiteral("&As:"), kind_);
}

// Index 1 is the "Plain text" entry of the constructor's list. The preselection there and
// setPlainText() count on the same position.
bool PasteSpecialDialog::plainText() const { return kind_->currentIndex() == 1; }
void PasteSpecialDialog::setPlainText(bool plain) { kind_->setCurrentIndex(plain ? 1 : 0); }

// Find and Replace -----------------------------------------------------------------

FindDialog::FindDialog(bool replacing, const QString& text, const FindOptions& options, QWidget* parent)
    : QDialog(parent) {
  setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
  setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
  // Laid out by hand instead of with formOf(), whose OK and Cancel would close the dialog at each
  // press.
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  text_ = new QLineEdit;
  text_->setObjectName(QStringLiteral("text"));
  form->addRow(QStringLiteral("Fi&nd what:"), text_);
  // Only a Replace dialog gets this field. replacement_ stays null otherwise, and replacing(),
  // set() and replacement() all depend on that.
  if (replacing) {
    replacement_ = new QLineEdit;
    replacement_->setObjectName(QStringLiteral("replacement"));
    form->addRow(QStringLiteral("Re&place with:"), replacement_);
  }
  matchCase_ = check("matchcase", QStringLiteral("Match &case"));
  wholeWord_ = check("wholeword", QStringLiteral("Match &whole word only"));
  up_ = check("up", QStringLiteral("Search &up"));
  for (QCheckBox* box : {matchCase_, wholeWord_, up_}) form->addRow(box);
  auto* buttons = new QDialogButtonBox;
  const auto add = [&](const QString& caption, Command command) {
    // A button with ActionRole makes the box emit neither accepted() nor rejected(), so a press
    // runs its command without closing the dialog.
    QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
    // In a QDialog an auto-default button becomes the default one while it has the focus.
    // Switching that off keeps Enter on Find Next.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, command] {
      // The callback is looked up at the press, so it can be set or replaced after construction.
      // While it is empty, a press does nothing.
      if (onCommand) onCommand(command);
    });
    return button;
  };
  findNext_ = add(QStringLiteral("&Find Next"), FindNext);
  findNext_->setDefault(true);
  if (replacing) {
    replaceOne_ = add(QStringLiteral("&Replace"), ReplaceOne);
    replaceAll_ = add(QStringLiteral("Replace &All"), ReplaceAll);
  }
  buttons->addButton(QDialogButtonBox::Close)->setAutoDefault(false);
  // Close has the reject role and so arrives as rejected(), ending in the same QDialog::reject()
  // that Escape calls.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  set(text, QString(), options);
}

QPushButton* FindDialog::button(Command command) const {
  // The Replace pointers start as null and are set only when replacing. The return after the
  // switch serves values outside the enum.
  switch (command) {
    case FindNext: return findNext_;
    case ReplaceOne: return replaceOne_;
    case ReplaceAll: return replaceAll_;
  }
  return nullptr;
}

// Fills the fields without running a command. A Find dialog has nowhere to put `replacement` and
// drops it.
void FindDialog::set(const QString& text, const QString& replacement, const FindOptions& options) {
  text_->setText(text);
  if (replacement_) replacement_->setText(replacement);
  matchCase_->setChecked(options.matchCase);
  wholeWord_->setChecked(options.wholeWord);
  up_->setChecked(options.upwards);
}

QString FindDialog::text() const { return text_->text(); }
QString FindDialog::replacement() const { return replacement_ ? replacement_->text() : QString(); }
// The three values are matched by position, so they must follow the order of the fields in
// FindOptions.
FindOptions FindDialog::options() const { return {matchCase_->isChecked(), wholeWord_->isChecked(), up_->isChecked()}; }

}  // namespace krv::rt
