#pragma once

#include <memory>

#include "document/object_clipboard.h"
#include "platform/richtext/rvxml_hooks.h"

class QWidget;

namespace krv {

class TKRVProblem;

// The help keyword of a control in exercise text (a dynamic property): "@" + name
// marks the control of a pasted copy of an object, whose item then takes that name.
inline constexpr char kHelpKeywordProperty[] = "krvHelpKeyword";
QString HelpKeyword(const QWidget& control);
void SetHelpKeyword(QWidget& control, const QString& keyword);

namespace rt {
class RichDoc;
class RichView;
}

// How the document's rich text reads and writes its own items: control items get
// the live control of their object (when a view is given), their data comes from
// the placed control's record, "krvsym" and "symbol" elements become symbol items.
class TKRVContentHooks : public rt::RvxmlHooks {
 public:
  TKRVContentHooks(TKRVProblem& problem, rt::RichView* view) : problem_(problem), view_(view) {}

  std::unique_ptr<rt::ControlItem> controlItem(const QString& name, const QString& data) override;
  QString controlData(const rt::ControlItem& item) const override;
  bool readElement(const xml::Element& element, const rt::StyleSheet& styles, std::unique_ptr<rt::Item>& item) override;
  void log(const QString& line) override;
  rt::PictureBudget* pictureBudget() override;
  // Copied text carries the objects its control items name, so that it can be pasted
  // into another exercise (see TKRVCarriedObjects).
  QString clipHead(const std::vector<const rt::Item*>& items) const override;
  void readClipHead(const xml::Element& rvxml) override;
  void readClipItems(rt::RichDoc& read) override;

 private:
  void PlaceUnshownGraphs(rt::RichDoc& read);

  TKRVProblem& problem_;
  rt::RichView* view_;
  TKRVCarriedObjects carried_;
};

}  // namespace krv
