/*
 * Binds one form to the skin configuration. It reads positions, sizes and pictures from the form's
 * sections, scales fonts and geometry from 96 pixels per inch to the screen, decides which points
 * drag the window, and keeps the registered skin elements in stacking order. In layered mode it
 * composes the topmost visible backdrop picture with the form's plain child controls into one
 * image, which only the form's own paint draws, while an event filter keeps the controls from
 * painting on screen. Changed starts each composition, and a nonzero update lock holds it back
 * until EndUpdate returns the lock to zero.
 */
#include "skin/skin_manager.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "skin/skin_image.h"
#include "skin/skin_unit.h"

namespace {

// Qt's class name without any namespace prefix: "ybc::TMainForm" gives "TMainForm", and a null
// form gives an empty name.
QString RunTimeClassName(const QWidget* form) {
  if (form == nullptr) return {};
  const QString name = QString::fromLatin1(form->metaObject()->className());
  const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
  return colons < 0 ? name : name.mid(colons + 2);
}

// A negative position counts from the parent's right or bottom edge.
int FromParentEdge(int value, int parentExtent) { return value < 0 ? value + parentExtent : value; }

// A control without a parent widget counts a 0 extent, so a negative Left or Top then stays
// negative.
int ParentWidth(const QWidget* control) { return control->parentWidget() ? control->parentWidget()->width() : 0; }
int ParentHeight(const QWidget* control) { return control->parentWidget() ? control->parentWidget()->height() : 0; }

}  // namespace

// A pixelsPerInch of zero or less makes PixelsPerInch ask the screen at every call.
TYBCSkinManager::TYBCSkinManager(QWidget* form, const QString& className, int pixelsPerInch)
    : FForm(form),
      FClassName(className.isEmpty() ? RunTimeClassName(form) : className),
      FPixelsPerInch(pixelsPerInch) {}

// Clears the back pointer of every element still registered, so none of them refers to this
// manager afterwards.
TYBCSkinManager::~TYBCSkinManager() {
  for (TYBCSkinEventObject* link : FElements) link->FManager = nullptr;
}

QString TYBCSkinManager::SectionOf(const QString& elementName) const {
  return ybc::SkinSectionName(FClassName, elementName);
}

// With the lock already at zero this does nothing; the call that takes it from 1 to 0 runs a
// single Changed(nullptr) for everything changed in between.
void TYBCSkinManager::EndUpdate() {
  if (FUpdateLock <= 0) return;
  if (--FUpdateLock == 0) Changed(nullptr);
}

// A nullptr element stands for the whole form. While the lock is held, changes are dropped rather
// than queued, which is why EndUpdate makes its own call.
void TYBCSkinManager::Changed(TYBCSkinImage* element) {
  if (FUpdateLock > 0) return;
  if (FLayerMode == TYBCLayerMode::Layered) RenderLayered();
  if (OnChanged) OnChanged(element);
}

TYBCSkinConfig& TYBCSkinManager::SkinConfig() { return ybc::SkinConfig(); }

// False when the key is missing or empty, or when the named picture does not load.
bool TYBCSkinManager::LoadSkinPicture(QImage* picture, const QString& key, const QString& section) {
  const QString value = SkinConfig().ReadString(section, key, QString());
  return !value.isEmpty() && SkinConfig().LoadPicture(value, picture);
}

// Reloads only when the configured name differs from the one already shown; FLoading keeps a
// nested call made during SetPicture from loading again. A failed load keeps the old picture and
// name.
void TYBCSkinManager::ApplyImageState(TYBCSkinImage* element, const QString& key, bool setPosition) {
  if (element == nullptr) return;
  TYBCSkinConfig& config = SkinConfig();
  const QString& section = element->Section();
  const QString value = config.ReadString(section, key, QString());
  if (!value.isEmpty() && value != element->FImageName && !element->FLoading) {
    element->FLoading = true;
    QImage picture;
    if (config.LoadPicture(value, &picture)) {
      element->FImageName = value;
      element->SetPicture(picture);
    }
    element->FLoading = false;
  }
  // Missing Left or Top keep the current position; Left=-40 in a parent 300 wide gives 260.
  if (setPosition) {
    const int left =
        FromParentEdge(config.ReadInteger(section, QStringLiteral("Left"), element->x()), ParentWidth(element));
    const int top =
        FromParentEdge(config.ReadInteger(section, QStringLiteral("Top"), element->y()), ParentHeight(element));
    element->move(left, top);
  }
}

void TYBCSkinManager::ApplyGeometry(QWidget* control, const QString& elementName, bool adjustFont) {
  if (control == nullptr) return;
  ApplyGeometry(control, elementName, adjustFont, QSize(ParentWidth(control), ParentHeight(control)));
}

// Missing keys keep the control's current geometry, and negative sizes clamp to 0. Negative Left
// and Top count from parentSize rather than from the parent's present size.
void TYBCSkinManager::ApplyGeometry(QWidget* control, const QString& elementName, bool adjustFont, QSize parentSize) {
  if (control == nullptr) return;
  const TYBCSkinConfig& config = SkinConfig();
  const QString section = SectionOf(elementName);
  const int left =
      FromParentEdge(config.ReadInteger(section, QStringLiteral("Left"), control->x()), parentSize.width());
  const int top = FromParentEdge(config.ReadInteger(section, QStringLiteral("Top"), control->y()), parentSize.height());
  const int width = config.ReadInteger(section, QStringLiteral("Width"), control->width());
  const int height = config.ReadInteger(section, QStringLiteral("Height"), control->height());
  control->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setAutoFillBackground(false);
    // Only a font set on the label itself (WA_SetFont) is scaled; a font inherited from the parent
    // is left alone.
    if (adjustFont && label->testAttribute(Qt::WA_SetFont)) {
      QFont font = label->font();
      AdjustFont(font);
      label->setFont(font);
    }
  }
}

int TYBCSkinManager::PixelsPerInch() const {
  if (FPixelsPerInch > 0) return FPixelsPerInch;
  const QScreen* screen = FForm != nullptr ? FForm->screen() : QGuiApplication::primaryScreen();
  // Rounds the screen's logical DPI, so 143.9 gives 144; with no screen at all the result is 96.
  return screen != nullptr ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

void TYBCSkinManager::AdjustFont(QFont& font) const {
  const int ppi = PixelsPerInch();
  if (ppi == 96 || ppi <= 0 || font.pointSize() <= 0) return;
  // Integer arithmetic truncates: 9 points at 120 ppi becomes 9*96/120 = 7. The result never drops
  // below 1.
  font.setPointSize(std::max(1, font.pointSize() * 96 / ppi));
}

void TYBCSkinManager::AdjustLabel(QLabel* label) const {
  if (label == nullptr) return;
  label->setAutoFillBackground(false);
  const int ppi = PixelsPerInch();
  if (ppi == 96 || ppi <= 0) return;
  // Only the position scales, not the size: at 120 ppi a label at (100, 50) moves to (80, 40).
  label->move(label->x() * 96 / ppi, label->y() * 96 / ppi);
  if (label->testAttribute(Qt::WA_SetFont)) {
    QFont font = label->font();
    AdjustFont(font);
    label->setFont(font);
  }
}

void TYBCSkinManager::AdjustTrackBar(QWidget* trackBar) const {
  if (trackBar == nullptr) return;
  const int ppi = PixelsPerInch();
  if (ppi == 96 || ppi <= 0) return;
  const QRect r = trackBar->geometry();
  // The whole rectangle scales: a track bar 200 wide at 144 ppi becomes 133 wide.
  trackBar->setGeometry(r.x() * 96 / ppi, r.y() * 96 / ppi, r.width() * 96 / ppi, r.height() * 96 / ppi);
}

void TYBCSkinManager::AddDragExclusion(QWidget* control) {
  if (control == nullptr) return;
  // Adding the same control twice keeps one entry.
  if (std::find(FDragExclusions.begin(), FDragExclusions.end(), control) == FDragExclusions.end()) {
    FDragExclusions.emplace_back(control);
  }
}

// The point is in form coordinates, and each exclusion's geometry is in its parent's. A visible
// exclusion containing the point wins first; after that, any registered element whose ExcludesDrag
// claims the point, searched from the last one added.
bool TYBCSkinManager::IsDragPoint(QPoint point) const {
  const auto excludes = [point](const QWidget* control) {
    return control != nullptr && !control->isHidden() && control->geometry().contains(point);
  };
  if (std::any_of(FDragExclusions.rbegin(), FDragExclusions.rend(), excludes)) return false;
  return std::none_of(FElements.rbegin(), FElements.rend(),
                      [point](const TYBCSkinEventObject* holder) { return holder->Element()->ExcludesDrag(point); });
}

bool TYBCSkinManager::IsDragPointAt(const QWidget* control, QPoint local) const {
  // Controls outside the form are never drag points.
  if (FForm == nullptr || control == nullptr || !FForm->isAncestorOf(control)) return false;
  return IsDragPoint(control->mapTo(FForm, local));
}

TYBCSkinImage* TYBCSkinManager::FindBackdrop() const {
  // The last one added lies on top.
  const auto found = std::find_if(FElements.rbegin(), FElements.rend(), [](const TYBCSkinEventObject* holder) {
    return holder->Element()->IsBackdrop() && !holder->Element()->isHidden();
  });
  return found == FElements.rend() ? nullptr : (*found)->Element();
}

void TYBCSkinManager::RegisterElement(TYBCSkinEventObject* link) {
  // Null and duplicate links are ignored. Registration order is the stacking order that
  // FindBackdrop and IsDragPoint search from the end.
  if (link == nullptr || std::find(FElements.begin(), FElements.end(), link) != FElements.end()) return;
  FElements.push_back(link);
  link->FManager = this;
}

void TYBCSkinManager::UnregisterElement(TYBCSkinEventObject* link) {
  if (link == nullptr) return;
  FElements.erase(std::remove(FElements.begin(), FElements.end(), link), FElements.end());
  link->FManager = nullptr;
}

// Calling it again does nothing, and a form that is not a top-level window stays plain.
void TYBCSkinManager::EnableLayered() {
  if (FLayerMode == TYBCLayerMode::Layered) return;
  // Only a top-level window can show a composed image; anything else stays plain.
  if (FForm == nullptr || !FForm->isWindow()) return;
  const bool wasVisible = FForm->isVisible();
  FForm->setAttribute(Qt::WA_TranslucentBackground);
  FForm->setWindowFlags(FForm->windowFlags() | Qt::FramelessWindowHint);
  // The filter and the mode are in place before Changed, so that the first composition is already
  // drawn through the filter.
  WatchPaints(FForm);
  FLayerMode = TYBCLayerMode::Layered;
  ybc::SkinUnit().EnsureAppEvents();
  Changed(nullptr);
  // Changing the window flags hides a shown window.
  if (wasVisible) FForm->show();
}

void TYBCSkinManager::WatchPaints(QWidget* widget) {
  widget->installEventFilter(this);
  for (QObject* child : widget->children()) {
    // Windows are skipped; later children are picked up by the ChildAdded case of the filter.
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) WatchPaints(static_cast<QWidget*>(child));
  }
}

bool TYBCSkinManager::eventFilter(QObject* watched, QEvent* event) {
  if (FLayerMode != TYBCLayerMode::Layered || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    // The form clears itself with Source mode, so the transparent fill replaces the old pixels
    // instead of blending with them, and then draws the last composed image.
    case QEvent::Paint:
      if (widget == FForm) {
        QPainter painter(widget);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(widget->rect(), Qt::transparent);
        if (!FLayeredImage.isNull()) painter.drawImage(0, 0, FLayeredImage);
        return true;
      }
      // The window shows the composed image only; controls paint into it, never on screen.
      if (FComposing) return false;
      // Control paints are swallowed; OnControlPaint hears of them except during the form repaint
      // made by PresentLayered.
      if (!FPresenting && OnControlPaint) OnControlPaint(widget);
      return true;
    case QEvent::ChildAdded: {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) WatchPaints(static_cast<QWidget*>(child));
      return false;
    }
    case QEvent::Show:
      // Geometry changes made while the window was hidden are not reported; catch up.
      if (widget == FForm && FUpdateLock == 0) RenderLayered();
      return false;
    default:
      return false;
  }
}

// SourceAtop keeps the destination's alpha, so a control shows only where the backdrop is opaque
// and never widens the window's shape. Widgets that are neither picture controls nor labels are
// left out and return false.
bool TYBCSkinManager::ComposeControl(QPainter& painter, QWidget* control, QPoint origin) {
  if (auto* picture = dynamic_cast<TYBCPictureControl*>(control)) {
    if (picture->Picture().isNull()) return false;
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(origin, picture->Picture());
    return true;
  }
  if (qobject_cast<QLabel*>(control) == nullptr || control->size().isEmpty()) return false;
  // The label is painted onto a clear layer of its own size, so that it too changes only the
  // colour channels of the composition.
  QImage layer(control->size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    TComposingScope composing(*this);
    // render sends the label paint events, which the filter lets through only while FComposing is
    // set.
    control->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.drawImage(origin, layer);
  return true;
}

// Only direct children are composed, in child order. The backdrop itself, windows, hidden and
// native controls are skipped. Without a visible backdrop that has a picture, the result is a null
// image and RenderLayered leaves the previous image showing.
QImage TYBCSkinManager::BuildLayeredImage() {
  TYBCSkinImage* backdrop = FindBackdrop();
  if (backdrop == nullptr || backdrop->Picture().isNull() || FForm == nullptr) return {};
  QImage image = backdrop->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    for (QObject* child : FForm->children()) {
      if (!child->isWidgetType() || child == backdrop) continue;
      auto* control = static_cast<QWidget*>(child);
      if (control->isWindow() || control->isHidden() || control->internalWinId() != 0) continue;
      ComposeControl(painter, control, control->pos());
    }
  }
  // An opaque backdrop yields an RGB32 image, which sends PresentLayered into colour keying.
  if (!backdrop->Picture().hasAlphaChannel()) image = image.convertToFormat(QImage::Format_RGB32);
  return image;
}

void TYBCSkinManager::RenderLayered() {
  const QImage image = BuildLayeredImage();
  if (!image.isNull()) PresentLayered(image);
}

void TYBCSkinManager::PresentLayered(const QImage& image) {
  if (image.hasAlphaChannel()) {
    FLayeredImage = image;
  } else {
    // Colour keying: the bottom-left pixel's colour is see-through.
    FLayeredImage = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel exactly equal to the bottom-left one becomes fully transparent; pixels differing
    // by one unit stay opaque.
    const QRgb key = FLayeredImage.pixel(0, FLayeredImage.height() - 1);
    for (int y = 0; y < FLayeredImage.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(FLayeredImage.scanLine(y));
      for (int x = 0; x < FLayeredImage.width(); ++x) {
        if (line[x] == key) line[x] = 0;
      }
    }
    FLayeredImage = FLayeredImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (FForm == nullptr) return;
  // The window takes the image's size.
  if (FForm->size() != FLayeredImage.size()) FForm->resize(FLayeredImage.size());
  if (FForm->isVisible()) {
    // The previous flag is restored rather than cleared, so a nested present leaves an outer one
    // still marked.
    const bool was = std::exchange(FPresenting, true);
    FForm->repaint();
    FPresenting = was;
  }
}
