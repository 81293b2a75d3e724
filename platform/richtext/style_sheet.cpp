#include "platform/richtext/style_sheet.h"

namespace krv::rt {

namespace {

struct CharsetName {
  int charset;
  const char* name;
};

const CharsetName charsetNames[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},        {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},     {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},     {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},   {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

template <typename Style>
int findByName(const std::vector<Style>& styles, const QString& name) {
  for (size_t i = 0; i < styles.size(); ++i) {
    if (styles[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

template <typename Style, typename Format>
int findOrAdd(std::vector<Style>& styles, const Style& style) {
  for (size_t i = 0; i < styles.size(); ++i) {
    if (static_cast<const Format&>(styles[i]) == static_cast<const Format&>(style)) {
      return static_cast<int>(i);
    }
  }
  styles.push_back(style);
  return static_cast<int>(styles.size()) - 1;
}

template <typename Style>
const Style& styleOrDefault(const std::vector<Style>& styles, int no) {
  if (no >= 0 && no < static_cast<int>(styles.size())) return styles[no];
  if (!styles.empty()) return styles.front();
  static const Style fallback;
  return fallback;
}

// Keeps the used styles (and style 0) in order; returns the old-to-new numbers.
template <typename Style>
std::vector<int> compact(std::vector<Style>& styles, const std::vector<bool>& used) {
  std::vector<int> map(styles.size(), -1);
  int keptCount = 0;
  for (size_t i = 0; i < styles.size(); ++i) {
    if (i == 0 || (i < used.size() && used[i])) map[i] = keptCount++;
  }
  // Every sheet is cleaned so when an exercise is opened, mostly with nothing to drop.
  if (keptCount == static_cast<int>(styles.size())) return map;
  std::vector<Style> kept;
  kept.reserve(static_cast<size_t>(keptCount));
  for (size_t i = 0; i < styles.size(); ++i) {
    if (map[i] >= 0) kept.push_back(std::move(styles[i]));
  }
  styles = std::move(kept);
  return map;
}

int remapLink(const std::vector<int>& map, int old) {
  return old >= 0 && old < static_cast<int>(map.size()) ? map[old] : -1;
}

}  // namespace

QString charsetName(int charset) {
  for (const CharsetName& entry : charsetNames) {
    if (entry.charset == charset) return QString::fromLatin1(entry.name);
  }
  return {};
}

int charsetFromName(const QString& name) {
  for (const CharsetName& entry : charsetNames) {
    if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.charset;
  }
  return -1;
}

const TextStyle& StyleSheet::textStyle(int no) const { return styleOrDefault(textStyles, no); }
const ParaStyle& StyleSheet::paraStyle(int no) const { return styleOrDefault(paraStyles, no); }

int StyleSheet::findTextStyle(const QString& name) const { return findByName(textStyles, name); }
int StyleSheet::findParaStyle(const QString& name) const { return findByName(paraStyles, name); }

int StyleSheet::findOrAddTextStyle(const TextStyle& style) {
  return findOrAdd<TextStyle, TextFormat>(textStyles, style);
}

int StyleSheet::findOrAddParaStyle(const ParaStyle& style) {
  return findOrAdd<ParaStyle, ParaFormat>(paraStyles, style);
}

StyleRemap StyleSheet::deleteUnusedStyles(const std::vector<bool>& usedText,
                                          const std::vector<bool>& usedPara) {
  StyleRemap remap;
  remap.text = compact(textStyles, usedText);
  remap.para = compact(paraStyles, usedPara);
  for (TextStyle& style : textStyles) {
    style.nextStyleNo = remapLink(remap.text, style.nextStyleNo);
    style.baseStyleNo = remapLink(remap.text, style.baseStyleNo);
  }
  for (ParaStyle& style : paraStyles) {
    style.nextParaNo = remapLink(remap.para, style.nextParaNo);
    style.baseStyleNo = remapLink(remap.para, style.baseStyleNo);
  }
  return remap;
}

}  // namespace krv::rt
