// Skinned labels: transparent text controls placed from the skin configuration that tell
// their manager of every visible change, and hyperlink labels with hover and normal colours.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <functional>

#include "skin/skin_manager.h"

class TYBCSkinLabel : public QLabel {
 public:
  using TClickEvent = std::function<void(TYBCSkinLabel* sender)>;

  // A transparent label in "宋体" at 9 points on the parent, placed by the element's section
  // (its own font scaled back for the screen) or, without an element name, sized to its text.
  TYBCSkinLabel(QWidget* parent, const QString& elementName, const QString& caption, TYBCSkinManager* manager);
  TYBCSkinLabel(TYBCSkinManager* manager, const QString& elementName, const QString& caption);

  TYBCSkinManager* Manager() const { return FManager; }
  // Replaces the caption and tells the manager.
  void setText(const QString& text);
  QColor FontColor() const;
  void SetFontColor(const QColor& color);

  // A window's own reaction to a click; assigning it replaces the label's built-in one.
  TClickEvent OnClick;

 protected:
  virtual void Click() {}
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void NotifyChanged();

  QPointer<TYBCSkinManager> FManager;
  bool FSizedToText;
  bool FClickArmed = false;
};

// A label that takes the hover colour under the mouse, shows the hand cursor, never drags
// the window, and opens its Url when clicked (an empty Url does nothing).
class TYBCSkinHyperlinkLabel : public TYBCSkinLabel {
 public:
  TYBCSkinHyperlinkLabel(QWidget* parent, const QString& elementName, const QColor& hoverColor,
                         const QColor& normalColor, const QString& url, const QString& caption,
                         TYBCSkinManager* manager);
  TYBCSkinHyperlinkLabel(TYBCSkinManager* manager, const QString& elementName, const QColor& hoverColor,
                         const QColor& normalColor, const QString& url, const QString& caption);

  QColor HoverColor() const { return FHoverColor; }
  QColor NormalColor() const { return FNormalColor; }
  const QString& Url() const { return FUrl; }
  void SetUrl(const QString& url) { FUrl = url; }

 protected:
  void Click() override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor FHoverColor;
  QColor FNormalColor;
  QString FUrl;
};
