// The widgets of text objects and labels: the in-place edit of a text object and the
// menu of label choices.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

#include "equation/formula_document.h"
#include "graph/graph_control.h"
#include "graph/graph_manager.h"
#include "graph/graph_text.h"
#include "graph/graph_text_objects.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

// A frameless edit over the text; Enter or losing the focus asks the manager that
// opened it to end the edit.
class TextObjectEdit : public QLineEdit {
 public:
  explicit TextObjectEdit(QWidget* parent) : QLineEdit(parent) { setFrame(false); }

  std::weak_ptr<TGraphManager*> manager;
  // The text before the edit, which Escape puts back.
  QString before;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      ui::guarded("Graph text", [this] { endEdit(); });
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      ui::guarded("Graph text", [this] {
        setText(before);
        endEdit();
      });
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    ui::guarded("Graph text", [this] { endEdit(); });
  }

 private:
  void endEdit() {
    const std::shared_ptr<TGraphManager*> live = manager.lock();
    manager.reset();
    if (live) (*live)->EndObjectEdit();
  }
};

constexpr int kMenuInset = 4;

// A menu entry that shows its caption typeset (or "!ERROR-" + the caption when it
// does not parse) with a border of 4 pixels; a click triggers it.
class FormulaMenuEntry : public QWidgetAction {
 public:
  FormulaMenuEntry(QMenu* menu, const QString& caption, const CanvasFont& font) : QWidgetAction(menu), menu_(menu) {
    setText(caption);
    picture_ = render(caption, font);
  }

 protected:
  QWidget* createWidget(QWidget* parent) override {
    auto* label = new EntryLabel(parent, this);
    label->setPixmap(picture_);
    label->setContentsMargins(kMenuInset, kMenuInset, kMenuInset, kMenuInset);
    label->setAutoFillBackground(true);
    return label;
  }

 private:
  class EntryLabel : public QLabel {
   public:
    EntryLabel(QWidget* parent, FormulaMenuEntry* entry) : QLabel(parent), entry_(entry) {
      setMouseTracking(true);
      setBackgroundRole(QPalette::Base);
    }

   protected:
    void enterEvent(QEnterEvent*) override { setBackgroundRole(QPalette::Highlight); }
    void leaveEvent(QEvent*) override { setBackgroundRole(QPalette::Base); }
    void mouseReleaseEvent(QMouseEvent*) override {
      ui::guarded("Label menu", [this] {
        QMenu* menu = entry_->menu_;
        entry_->trigger();
        if (menu) menu->close();
      });
    }

   private:
    FormulaMenuEntry* entry_;
  };

  static QPixmap render(const QString& caption, const CanvasFont& font) {
    QString plain;
    const std::unique_ptr<TQXEqDocument> document = TypesetGraphText(caption, font, plain);
    Bitmap32 scratch(1, 1);
    const QSize size = document ? QSize(document->Width(), document->Height()) : GraphTextSize(scratch, font.spec, plain, 2);
    Bitmap32 picture(std::max(1, size.width()), std::max(1, size.height()));
    picture.Clear(0);
    if (document) DrawGraphFormula(picture, *document, 0, 0, 0);
    else GraphTextOut(picture, font.spec, 0, 0, plain, 2, Color32Of(0, 0, 0));
    return QPixmap::fromImage(picture.Image());
  }

  QMenu* menu_;
  QPixmap picture_;
};

}  // namespace

// ---- in-place editing of a text object -------------------------------------------------

TGraphTextObject::~TGraphTextObject() {
  if (auto* edit = static_cast<TextObjectEdit*>(edit_.data())) {
    edit->manager.reset();
    edit->hide();
    edit->deleteLater();
  }
}

QWidget* TGraphTextObject::InlineEdit() const { return edit_.data(); }

bool TGraphTextObject::BeginEdit(TGraphManager* manager) {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return false;
  auto* edit = static_cast<TextObjectEdit*>(edit_.data());
  if (!edit) {
    edit = new TextObjectEdit(graph);
    edit->hide();
    edit_ = edit;
  }
  UpdateLayout();
  edit->manager = manager ? manager->WeakLink() : std::weak_ptr<TGraphManager*>();
  edit->setFont(makeQFont(font_.spec, font_.pixelsPerInch));
  edit->setText(Text());
  edit->before = Text();
  const PixelRect& r = TextRect();
  edit->setGeometry(r.Left, r.Top, std::max(1, graph->width() - r.Left), edit->sizeHint().height());
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TGraphTextObject::EndEdit() {
  auto* edit = static_cast<TextObjectEdit*>(edit_.data());
  if (!edit) return true;
  // Ends from the edit's own handlers: forget it first so hiding it ends nothing again.
  edit_ = nullptr;
  edit->manager.reset();
  SetText(edit->text().trimmed());
  // The keys go back to the graph the text was typed on.
  if (edit->hasFocus())
    if (TQXCustomGraph* graph = GetGraph()) graph->setFocus(Qt::OtherFocusReason);
  edit->hide();
  edit->deleteLater();
  Changed();
  return true;
}

// ---- the label's menu of choices -------------------------------------------------------

TGraphObjectLabel::TGraphObjectLabel(QObject* owner) : TGraphTextObject(owner) {
  SetMargin(5);
  SetEditable(false);
}

TGraphObjectLabel::~TGraphObjectLabel() = default;

QMenu* TGraphObjectLabel::ChoiceMenu() const { return menu_.get(); }

void TGraphObjectLabel::Click(TGraphManager* manager, double, double) {
  TQXCustomGraph* graph = GetGraph();
  if (!manager || !graph) return;
  if (!menu_) {
    menu_ = std::make_unique<QMenu>();
    menu_->setToolTipsVisible(true);
  }
  menu_->clear();
  for (int i = 0; i < manager->LabelChoices.size(); ++i) {
    const QString raw = manager->LabelChoices[i];
    QString caption = raw;
    manager->TranslateLabelText(raw, caption);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // no hot keys
    QAction* action = nullptr;
    if (Formula()) {
      action = new FormulaMenuEntry(menu_.get(), caption, Font());
      menu_->addAction(action);
    } else {
      action = menu_->addAction(caption);
    }
    action->setToolTip(raw);
    action->setData(i);
    QObject::connect(action, &QAction::triggered, menu_.get(), ui::guard("Label menu", [this, raw] {
                       SetText(raw);
                       Changed();
                     }));
  }
  const PixelRect frame = LabelScreenRect();
  menu_->popup(graph->mapToGlobal(QPoint(frame.Left, frame.Bottom)));
}

}  // namespace krv
