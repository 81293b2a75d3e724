#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/base_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace krv {

namespace ui {
class ExpressionField;
}

class AuthoringSurface;
class SetupFaults;
class TKRVExpression;
class TKRVNamedObject;
class TQXCustomGraph;

// The frame the graph and chart dialogs share: pages on the left, a live preview of
// a private working copy on the right, OK, Cancel and Help below. The dialog never
// touches the object it edits until OK, which writes the whole working copy back.
//
// A dialog built on it fills its pages, makes its preview control (parent pnlGraph),
// and says how its controls are stored into the working copy and how the preview is
// set up from it. Every change handler calls UpdatePreview.
class TGraphDialogFrame : public ui::TBaseForm {
 public:
  struct Shape {
    QString caption;
    QSize size;
    int pagesWidth = 385;
    QString helpTopic;
  };

  TGraphDialogFrame(QWidget* owner, const Shape& shape);
  ~TGraphDialogFrame() override;

  // Controls, for the pages and tests.
  QTabWidget* pageMain;
  QPushButton* btnOK1;
  QPushButton* btnCancel;
  QPushButton* btnHelp1;
  QWidget* pnlPreview;
  QCheckBox* chbPreviewActualSize;
  QWidget* pnlGraph;
  QLabel* pnlStatus;
  // What the working copy cannot draw truly, or why a field's text was refused: under
  // the preview, hidden while there is nothing to say.
  QLabel* pnlFaults;
  // The object's name, placed on the dialog's first page; re-applied on OK.
  QLabel* edtName;

  // The surface the dialog was opened from; may be none. Fields registered with a
  // menu take the surface's expression menu.
  void SetEditor(AuthoringSurface* surface);
  AuthoringSurface* Editor() const { return editor_; }

  bool Loading() const { return loading_; }
  // Stores the controls, sets the preview up from the working copy and places it.
  // Nothing while the controls are being filled.
  void UpdatePreview();
  // Checked "Preview Actual Size": the preview keeps its set-up size, centred on the
  // whole preview panel; unchecked it fills pnlGraph. Runs again when pnlGraph resizes.
  virtual void PlacePreview();
  // Checks an expression field by parsing its text and by what the preview cannot draw
  // because of it (RejectField on an error). True when it passes.
  bool ValidateExpression(QLineEdit& field);
  // Parses the field's text in `holder` (its options and symbol check set by the
  // caller); on an error as ValidateExpression. True when it parses.
  bool ParseField(QLineEdit& field, TKRVExpression& holder);
  // Refuses the field's text: the field is marked and the message shows under the
  // preview. On leaving the field nothing more: no box takes the keys typed next, and
  // the focus goes where the author sent it. On Enter in the field and at OK the field
  // takes the focus, its caret goes to `caret` and the message is shown in a box; the
  // dialog stays open.
  void RejectField(QLineEdit& field, const QString& message, int caret = 0);
  // The field passed its check: its mark and message go.
  void AcceptField(QLineEdit& field);
  // A control other than an edit line (a grid whose cells mark themselves) holds a
  // refused value: the message shows under the preview while it is set; empty clears it.
  void ShowRefusal(QWidget& control, const QString& message);
  // The status bar's text for a pointer at graph coordinates (x, y).
  void ShowPointer(double x, double y);
  // The status bar follows the pointer over the graph.
  void TrackPointer(TQXCustomGraph& graph);

  void btnOK1Click();
  void btnHelp1MouseUp();

  TKRVNamedObject* Object() const { return object_; }
  TKRVNamedObject* WorkObject() const { return work_.get(); }

 protected:
  // Set while the controls are filled from the working copy; cleared again however
  // the filling ends.
  class LoadingScope {
   public:
    explicit LoadingScope(TGraphDialogFrame& frame) : frame_(frame), was_(frame.loading_) { frame.loading_ = true; }
    ~LoadingScope() { frame_.loading_ = was_; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

   private:
    TGraphDialogFrame& frame_;
    bool was_;
  };

  // Makes the ownerless working copy of the object (through its XML) and shows its name.
  void LoadObject(TKRVNamedObject& object);
  // The preview control, a child of pnlGraph made by the dialog.
  void SetPreview(QWidget* preview);
  QWidget* Preview() const { return preview_; }

  // What the dialog writes from its controls into the working copy.
  virtual void StoreControls() = 0;
  // Configures the preview control from the working copy.
  virtual void SetupPreview() = 0;
  // Checked at OK before anything is stored: false keeps the dialog open, the dialog
  // having said why and shown where.
  virtual bool ReadyToStore() { return true; }
  // Why `object` (the working copy as the preview last set it up, or a copy of it set up
  // in another draw by FaultsIn) cannot be drawn because of the field's value; empty
  // when it can.
  virtual QString DrawingFault(TKRVNamedObject&, const QLineEdit&) const { return {}; }
  // An axis's fields and the names its set-up gives their faults.
  struct AxisFields {
    const QLineEdit* min;
    const QLineEdit* max;
    const QLineEdit* spacing;
    QString minName, maxName, range;
    QStringList spacingNames;
  };
  // The faults of `field` if it is one of the axis's: its own value's, and at OK the
  // range's too (judged once both ends are entered).
  QString AxisFieldFault(const SetupFaults& faults, const QLineEdit& field, const AxisFields& axis) const;
  // What the working copy, as the preview last set it up, cannot draw truly (the reasons
  // the placed control would show with "!ERROR"); empty when it draws.
  virtual QString PreviewFaults() const { return {}; }
  // What `object` (a copy of the working copy in another draw of the values) cannot
  // draw truly, set up on a control of its own; empty when it draws.
  virtual QString FaultsIn(TKRVNamedObject&) const { return {}; }
  // The faults `fault` finds in the working copy over kJudgedDraws draws of the values
  // (FaultsOverDraws): a value over the variables is judged by every value it can take.
  QString JudgeOverDraws(const std::function<QString(TKRVNamedObject&)>& fault);
  static constexpr int kJudgedDraws = 20;
  // DrawingFault of the field over kJudgedDraws draws, when its value reads a variable;
  // the message says in how many draws it fails and with which values.
  QString DrawingFaultOverDraws(const QLineEdit& field);

  // An axis-like expression field: checked when it loses the focus and on Enter.
  void AddExpressionField(QLineEdit& field, bool withMenu);
  // A text field that rebuilds the preview when it loses the focus and on Enter.
  void AddRebuildField(QLineEdit& field, bool withMenu);
  // A field that the dialog checks and stores itself (`check`) when it loses the focus
  // and on Enter, under the same rules as the expression fields.
  void AddCheckedField(QLineEdit& field, bool withMenu, std::function<void(QLineEdit&)> check);
  // A field (an edit line's or a grid) that takes the surface's expression menu.
  void AttachMenu(ui::ExpressionField& field);

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FieldEvent(QLineEdit& field, QEvent& event);
  // Runs the field's own check (none for a rebuild-only field).
  void CheckField(QLineEdit& field);
  // The checks of OK: every axis field, every field still marked, then what the
  // preview cannot draw. True when all pass.
  bool CheckAtOK();
  void ShowFaults();

  TKRVNamedObject* object_ = nullptr;
  std::unique_ptr<TKRVNamedObject> work_;
  AuthoringSurface* editor_ = nullptr;
  QWidget* preview_ = nullptr;
  QSize setupSize_;
  QString helpTopic_;
  bool loading_ = false;
  bool validating_ = false;
  // Set while OK checks the fields: relations between fields are judged then, when
  // both are entered, never against a partner the author has not reached yet.
  bool checkingAtOK_ = false;
  bool checkAsked_ = false;  // Enter in a field: its refusal is said in a box
  bool rejected_ = false;
  QHash<QWidget*, QString> refused_;  // fields (and grids) marked, with their messages
  QList<QLineEdit*> expressionFields_;
  QList<QLineEdit*> rebuildFields_;
  QHash<QLineEdit*, std::function<void(QLineEdit&)>> checkedFields_;
  QList<ui::ExpressionField*> menuFields_;
};

// Shows a graph or chart dialog modally from the surface (which may be none): its menus,
// the object `load` puts in, wizard mode or not. True when it closed with OK.
bool ShowGraphDialog(TGraphDialogFrame& dialog, AuthoringSurface* surface, bool wizard,
                     const std::function<void()>& load);

}  // namespace krv
