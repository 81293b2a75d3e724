/*
 * Shows the drawing grapher as a picture button in the text and, once the grapher is done, its
 * review tooltip on hover. The constructor takes its faces from the shared image strips, or falls
 * back to a caption when there is no picture. ShowFinishedFaces later swaps in the marked strip.
 * Entering the button builds the tooltip on first need and places it beside the button; leaving
 * only hides it, so it is reused.
 */
#include "graph/sdgrapher_button.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <map>

#include "document/krv_resources.h"
#include "graph/sd_grapher.h"
#include "graph/sdgrapher_hint.h"
#include "graph/sdgrapher_pictures.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

using Face = ui::FaceButton::Face;

// The picture of the button strip each face shows: the strip holds the graph, its hover
// look and its disabled look; pressed shows the plain graph.
const std::map<Face, int> kButtonFaces{
    {Face::Normal, 0}, {Face::Down, 0}, {Face::Disabled, 2}, {Face::Hover, 1}, {Face::MarkedDisabled, 2}};

// Gives null when there are no resources, the index is past the end or the strip has no picture,
// so callers need one test only. The pointer refers into the shared list and is used at once, not
// kept.
TKRVImageStrip* ImageStrip(int index) {
  TKRVResources* resources = TKRVResources::Instance();
  if (!resources || index >= static_cast<int>(resources->KRVImages().size())) return nullptr;
  TKRVImageStrip& strip = resources->KRVImages()[static_cast<size_t>(index)];
  return strip.Strip.isNull() ? nullptr : &strip;
}

}  // namespace

TKRVSDGrapherButton::TKRVSDGrapherButton(TKRVSDGrapher* grapher, QWidget* parent)
    : ui::FaceButton(parent), grapher_(grapher) {
  setObjectName(QStringLiteral("SDGrapherButton"));
  setCaptionShown(false);
  setText(QStringLiteral("Graph"));
  setMouseTracking(true);
  // Unlike the other picture buttons it is an answer control: Tab reaches it and Space
  // opens the Graph Window.
  setFocusPolicy(Qt::StrongFocus);
  // The strip is looked up here once; pictures drawn after construction do not reach this button.
  if (TKRVImageStrip* strip = ImageStrip(SDGrapherButtonStrip)) {
    const QSize size(strip->FaceWidth, strip->Strip.height());
    setFaceStrip(strip->Strip, size, kButtonFaces);
    resize(size);
  } else {
    setCaptionShown(true);
    resize(SDGrapherButtonSize);
  }
}

TKRVSDGrapherButton::~TKRVSDGrapherButton() = default;

void TKRVSDGrapherButton::focusInEvent(QFocusEvent* event) {
  ui::FaceButton::focusInEvent(event);
  setFocusMarked(true);
}

void TKRVSDGrapherButton::focusOutEvent(QFocusEvent* event) {
  ui::FaceButton::focusOutEvent(event);
  setFocusMarked(false);
}

// All faces get the same picture, 2 for the tick or 3 for the cross, so hovering, pressing or
// disabling cannot hide the result. Without the strip the button keeps its present look.
void TKRVSDGrapherButton::ShowFinishedFaces(bool correct) {
  TKRVImageStrip* strip = ImageStrip(SDGrapherFinishedStrip);
  if (!strip) return;
  const int picture = correct ? 2 : 3;
  const QSize size(strip->FaceWidth, strip->Strip.height());
  setFaceStrip(strip->Strip, size,
               {{Face::Normal, picture},
                {Face::Hover, picture},
                {Face::Down, picture},
                {Face::Disabled, picture},
                {Face::Marked, picture},
                {Face::MarkedDisabled, picture}});
  resize(size);
  update();
}

// A quarter of the height hangs below the text's baseline: a height of 30 gives 7.5, rounded to 8.
std::optional<int> TKRVSDGrapherButton::hostedDescent() const {
  return static_cast<int>(std::lround(height() / 4.0));
}

void TKRVSDGrapherButton::enterEvent(QEnterEvent* event) {
  ui::FaceButton::enterEvent(event);
  ui::guarded("Graph button", [this] { ShowHint(); });
}

void TKRVSDGrapherButton::leaveEvent(QEvent* event) {
  ui::FaceButton::leaveEvent(event);
  if (hint_) hint_->hide();
}

void TKRVSDGrapherButton::ShowHint() {
  // Before the grapher is done no tooltip appears, so the correct graph is not revealed early.
  if (!grapher_ || !grapher_->IsDone()) return;
  if (!hint_) hint_ = grapher_->NewReviewHint();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  hint_->ShowAt(TfrmSDGrapherHint::PlaceBeside(mapToGlobal(QPoint(0, 0)), size(), hint_->size(), screenSize));
}

}  // namespace krv
