// The skin manager of one window: lists the window's skinned elements, places and re-skins
// them from the skin configuration, decides which points drag the window and, in layered
// mode, composes the elements into one image with alpha that the window shows as its whole
// appearance.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QFont;
class QLabel;
class QPainter;
class TYBCSkinConfig;
class TYBCSkinImage;
class TYBCSkinManager;

// An element's registration with its manager. The element owns it, the manager only lists
// it; a manager going away clears the manager of every record it lists, so elements that
// outlive it stop notifying it.
class TYBCSkinEventObject {
 public:
  explicit TYBCSkinEventObject(TYBCSkinImage* element) : FElement(element) {}
  TYBCSkinImage* Element() const { return FElement; }
  TYBCSkinManager* Manager() const { return FManager; }

 private:
  friend class TYBCSkinManager;
  TYBCSkinImage* FElement;
  TYBCSkinManager* FManager = nullptr;
};

enum class TYBCLayerMode { Plain, Layered };

class TYBCSkinManager : public QObject {
 public:
  using TChangedEvent = std::function<void(TYBCSkinImage* element)>;
  using TPaintEvent = std::function<void(QWidget* control)>;

  // While it lives, the layered window's controls may paint (into an image being rendered).
  class TComposingScope {
   public:
    explicit TComposingScope(TYBCSkinManager& manager) : FFlag(manager.FComposing), FWas(FFlag) { FFlag = true; }
    ~TComposingScope() { FFlag = FWas; }
    TComposingScope(const TComposingScope&) = delete;
    TComposingScope& operator=(const TComposingScope&) = delete;

   private:
    bool& FFlag;
    bool FWas;
  };

  // className names the window's sections; empty takes the form's run-time class name (its
  // Q_OBJECT class, without namespaces). pixelsPerInch is the screen density display scaling
  // is undone against; 0 asks the form's screen.
  explicit TYBCSkinManager(QWidget* form, const QString& className = {}, int pixelsPerInch = 0);
  ~TYBCSkinManager() override;

  QWidget* Form() const { return FForm; }
  const QString& ClassName() const { return FClassName; }
  TYBCLayerMode LayerMode() const { return FLayerMode; }
  // The section of an element of this window.
  QString SectionOf(const QString& elementName) const;

  // Nesting update lock; the EndUpdate that brings it back to 0 calls Changed(nullptr).
  void BeginUpdate() { ++FUpdateLock; }
  void EndUpdate();
  int UpdateLock() const { return FUpdateLock; }
  // The single change notification: nothing while locked; otherwise re-renders a layered
  // window, then fires OnChanged with the same element.
  void Changed(TYBCSkinImage* element = nullptr);
  TChangedEvent OnChanged;

  // Turns the window into a frameless translucent window showing the composed image; once,
  // and only for a top-level window.
  void EnableLayered();

  // Places any control from its element's section: Left and Top (negative counts from the
  // parent's right and bottom edges), Width and Height. Labels are made transparent and,
  // with adjustFont, their own fonts are scaled back.
  void ApplyGeometry(QWidget* control, const QString& elementName, bool adjustFont);
  // The same against a parent of the given size (a window about to take that size).
  void ApplyGeometry(QWidget* control, const QString& elementName, bool adjustFont, QSize parentSize);
  // Loads the picture named by one key of the element's section (unless it is the one shown)
  // and, with setPosition, places the element. A missing key or picture changes nothing.
  void ApplyImageState(TYBCSkinImage* element, const QString& key, bool setPosition);
  // Reads the key's value from the section and, when it is not empty, loads that picture.
  static bool LoadSkinPicture(QImage* picture, const QString& key, const QString& section = QStringLiteral("Skin"));
  // The process-wide skin configuration, for elements that read extra keys.
  static TYBCSkinConfig& SkinConfig();

  // Display scaling: the artwork is drawn for 96 pixels per inch. Point sizes and designed
  // positions are scaled back by 96 / PixelsPerInch; pixel-sized fonts are never scaled by
  // Qt and stay as they are.
  int PixelsPerInch() const;
  void AdjustFont(QFont& font) const;
  void AdjustLabel(QLabel* label) const;
  void AdjustTrackBar(QWidget* trackBar) const;

  // Window dragging.
  void AddDragExclusion(QWidget* control);
  bool IsDragPoint(QPoint point) const;
  // The same for a point of a control inside the window.
  bool IsDragPointAt(const QWidget* control, QPoint local) const;

  // The last-registered visible backdrop, or nullptr.
  TYBCSkinImage* FindBackdrop() const;
  void RegisterElement(TYBCSkinEventObject* link);
  void UnregisterElement(TYBCSkinEventObject* link);
  const std::vector<TYBCSkinEventObject*>& Elements() const { return FElements; }

  // The composed image (premultiplied ARGB; RGB32 when the backdrop has no alpha), or a null
  // image without a visible backdrop.
  virtual QImage BuildLayeredImage();
  // Composes and presents; without an image the window keeps its last appearance.
  virtual void RenderLayered();
  // What the layered window shows.
  const QImage& LayeredImage() const { return FLayeredImage; }
  // A control of the layered window wanted to paint on the screen, outside a composition and
  // outside the window's own presentation: its look changed. Pages use it to re-render.
  TPaintEvent OnControlPaint;

 protected:
  // Shows the image as the window's appearance at once; the window takes its size. An image
  // without alpha is colour-keyed by its bottom-left pixel.
  void PresentLayered(const QImage& image);
  // Composes one child control at origin: a picture control's picture blended onto the colour
  // channels only, a label painted the same way; any other control is skipped (it would need
  // a native window, which a composed image cannot show). Gives whether it drew.
  bool ComposeControl(QPainter& painter, QWidget* control, QPoint origin);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchPaints(QWidget* widget);

  QPointer<QWidget> FForm;
  QString FClassName;
  int FPixelsPerInch;
  TYBCLayerMode FLayerMode = TYBCLayerMode::Plain;
  int FUpdateLock = 0;
  std::vector<TYBCSkinEventObject*> FElements;
  std::vector<QPointer<QWidget>> FDragExclusions;
  QImage FLayeredImage;
  bool FComposing = false;   // lets the labels' paint events through into the composition
  bool FPresenting = false;  // the window repaints its children with the composed image
};
