/*
 * Skinned text labels draw in a 9-point font. A label that names an element takes its geometry
 * from the manager; one without a name sizes itself to its text. Each visible change is reported
 * to the manager so the window can recompose. Clicks use the same press-and-release arming as
 * picture elements, with presses on drag points passed to the window. The hyperlink label swaps
 * its text colour on hover and opens its address on click.
 */
#include "skin/skin_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TYBCSkinLabel::TYBCSkinLabel(QWidget* parent, const QString& elementName, const QString& caption,
                             TYBCSkinManager* manager)
    : QLabel(parent), FManager(manager), FSizedToText(elementName.isEmpty()) {
  setAttribute(Qt::WA_NativeWindow, false);
  setObjectName(elementName);
  setAutoFillBackground(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font(QStringLiteral("宋体"));
  font.setPointSize(9);
  setFont(font);
  QLabel::setText(caption);
  show();
  if (manager == nullptr) return;
  if (!elementName.isEmpty()) {
    manager->ApplyGeometry(this, elementName, true);
  } else {
    // With no section to read geometry from, only the manager's font adjustment applies, and the
    // label then fits its text.
    QFont adjusted = this->font();
    manager->AdjustFont(adjusted);
    setFont(adjusted);
    adjustSize();
  }
}

TYBCSkinLabel::TYBCSkinLabel(TYBCSkinManager* manager, const QString& elementName, const QString& caption)
    : TYBCSkinLabel(manager->Form(), elementName, caption, manager) {}

void TYBCSkinLabel::setText(const QString& text) {
  // An unchanged text returns early, so there is no resize and no change notice.
  if (text == QLabel::text()) return;
  QLabel::setText(text);
  if (FSizedToText) adjustSize();
  if (!isHidden()) NotifyChanged();
}

QColor TYBCSkinLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TYBCSkinLabel::SetFontColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

void TYBCSkinLabel::NotifyChanged() {
  // The notice names no element, unlike picture elements, which pass themselves.
  if (FManager != nullptr) FManager->Changed(nullptr);
}

bool TYBCSkinLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      NotifyChanged();
      break;
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
      // Enabled, font and palette changes alter how the text is drawn, so a visible label reports
      // them.
      if (!isHidden()) NotifyChanged();
      break;
    case QEvent::Move: {
      // Late geometry events of a window being shown repeat the current bounds.
      const auto* move = static_cast<QMoveEvent*>(event);
      if (!isHidden() && move->oldPos() != move->pos()) NotifyChanged();
      break;
    }
    case QEvent::Resize: {
      const auto* resize = static_cast<QResizeEvent*>(event);
      // An invalid old size marks the first resize, which is not reported.
      if (!isHidden() && resize->oldSize().isValid() && resize->oldSize() != resize->size()) NotifyChanged();
      break;
    }
    default:
      break;
  }
  return handled;
}

void TYBCSkinLabel::mousePressEvent(QMouseEvent* event) {
  if (FManager != nullptr && FManager->IsDragPointAt(this, event->position().toPoint())) {
    event->ignore();
    return;
  }
  if (event->button() == Qt::LeftButton) FClickArmed = true;
}

void TYBCSkinLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left press armed on this label leads to a click.
  if (event->button() != Qt::LeftButton || !FClickArmed) return;
  FClickArmed = false;
  if (!rect().contains(event->position().toPoint())) return;
  if (OnClick) {
    OnClick(this);
  } else {
    Click();
  }
}

TYBCSkinHyperlinkLabel::TYBCSkinHyperlinkLabel(QWidget* parent, const QString& elementName, const QColor& hoverColor,
                                               const QColor& normalColor, const QString& url, const QString& caption,
                                               TYBCSkinManager* manager)
    : TYBCSkinLabel(parent, elementName, caption, manager),
      FHoverColor(hoverColor),
      FNormalColor(normalColor),
      FUrl(url) {
  setCursor(Qt::PointingHandCursor);
  SetFontColor(FNormalColor);
  if (manager != nullptr) manager->AddDragExclusion(this);
}

TYBCSkinHyperlinkLabel::TYBCSkinHyperlinkLabel(TYBCSkinManager* manager, const QString& elementName,
                                               const QColor& hoverColor, const QColor& normalColor, const QString& url,
                                               const QString& caption)
    : TYBCSkinHyperlinkLabel(manager->Form(), elementName, hoverColor, normalColor, url, caption, manager) {}

void TYBCSkinHyperlinkLabel::Click() {
  // An empty address makes the click do nothing; otherwise the desktop's URL handler opens it.
  if (!FUrl.isEmpty()) QDesktopServices::openUrl(QUrl(FUrl));
}

// The colour change reaches the manager as a palette change.
void TYBCSkinHyperlinkLabel::enterEvent(QEnterEvent* event) {
  TYBCSkinLabel::enterEvent(event);
  // Set after the base handler runs, the hover colour stays until leaveEvent restores the normal
  // one.
  SetFontColor(FHoverColor);
}

void TYBCSkinHyperlinkLabel::leaveEvent(QEvent* event) {
  TYBCSkinLabel::leaveEvent(event);
  SetFontColor(FNormalColor);
}
