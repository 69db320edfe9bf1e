// skinpreview: renders the look of every skinned window offscreen, so the whole skin can be
// reviewed without running the program.
//
//   skinpreview <output folder> [package.rcc]
//
// Writes <window class>.png for each window class of the element catalogue (its backdrop with
// every catalogue element placed by the configuration, in its normal state, composed as a
// layered window shows it) and states.png with every state of every button, tab and check
// box and every picture of the bars. The package defaults to YBOfficeSkin.rcc beside the tool.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <memory>
#include <vector>

#include "skin/skin_button.h"
#include "skin/skin_catalogue.h"
#include "skin/skin_check_box.h"
#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_tab.h"
#include "skin/skin_unit.h"

namespace {

using enum TYBCSkinElementKind;

// The windows without a backdrop cover the screen over a darkened desktop.
const QSize kScreen(1280, 800);
// Fills the canvas of windows that bring no backdrop of their own.
const QColor kDimmedDesktop(24, 26, 28);

// Squares of 8 pixels in two opaque greys: ((x + y) / 8) % 2 is 1 at (8, 0), the darker grey, and
// 0 at (8, 8), the lighter one. The squares cover every pixel, so what the new image held before
// is painted over.
QImage Checkerboard(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (int y = 0; y < size.height(); y += 8) {
    for (int x = 0; x < size.width(); x += 8) {
      painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(236, 236, 236) : QColor(252, 252, 252));
    }
  }
  return image;
}

// Sent straight to the widget, with no real pointer, so the element reacts as if the mouse had
// entered it; StatesOf uses this for the hover states.
void SendEnter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(widget, &event);
}

// A left press at the widget's centre; StatesOf sends an enter first, so the element takes the
// press while it is hovered.
void SendPress(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent event(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// Entries in catalogue order whose window class equals the text; an unknown class gives none.
std::vector<const TYBCSkinCatalogueEntry*> EntriesOf(const QString& windowClass) {
  std::vector<const TYBCSkinCatalogueEntry*> entries;
  for (const TYBCSkinCatalogueEntry& entry : ybc::SkinCatalogue()) {
    if (QLatin1String(entry.WindowClass) == windowClass) entries.push_back(&entry);
  }
  return entries;
}

// A FontPixels of 0 or less keeps the label's size. Bold is always set from the entry. The text
// colour is set only for a plain Label, because a hyperlink label gets its colours when it is
// made.
void StyleLabel(TYBCSkinLabel* label, const TYBCSkinCatalogueEntry& entry) {
  QFont font = label->font();
  if (entry.FontPixels > 0) font.setPixelSize(entry.FontPixels);
  font.setBold(entry.Bold);
  label->setFont(font);
  if (entry.Kind == Label) label->SetFontColor(QColor(entry.TextColor));
}

// Looks for the object name at any depth and gives null when there is none; ArrangeLikeTheWindow
// uses the result without checking, so those elements have to exist.
QWidget* Child(QWidget& form, const char* name) { return form.findChild<QWidget*>(QLatin1String(name)); }

// adjustSize fits the label to its text, so callers can place it by its width and height right
// away.
QLabel* DesignedLabel(QWidget& form, const QString& text, const QString& family, int pixels, QColor color) {
  auto* label = new QLabel(text, &form);
  QFont font(family);
  font.setPixelSize(pixels);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, color);
  label->setPalette(colours);
  label->adjustSize();
  return label;
}

// The full-screen windows place some elements by code rather than by the configuration, and
// show designed labels of their own; the preview does the same for their first view.
void ArrangeLikeTheWindow(const QString& windowClass, QWidget& form) {
  // The form's size at this point; it is kScreen for windows without a backdrop.
  const int w = form.width();
  const int h = form.height();
  if (windowClass == QLatin1String("TYBCOfficeRestForm")) {
    QWidget* countdown = Child(form, "Countdown");
    QWidget* stopRest = Child(form, "StopRest");
    QWidget* restStop = Child(form, "RestStop");
    // Centred across the width, with its bottom 8 pixels above the middle: at w = 1280 a countdown
    // 400 wide goes to x = 440.
    countdown->move((w - countdown->width()) / 2, h / 2 - countdown->height() - 8);
    stopRest->setEnabled(false);
    QLabel* stopLabel = DesignedLabel(form, "01:00", "宋体", 24, QColor(93, 94, 94));
    // Laid out leftwards from the right edge. With w = 1280, stopRest 100, the label 60 and
    // restStop 80 wide, restStop goes to 1024 and the label to 1112, leaving 8 pixels between
    // them.
    restStop->move(w - stopRest->width() - stopLabel->width() - restStop->width() - 16, restStop->y());
    stopLabel->move(w - stopRest->width() - stopLabel->width() - 8, restStop->y() - 2);
    // Just below the middle, left-aligned with the countdown.
    QLabel* info = DesignedLabel(form, "05:00", "DSEG7 Classic", 64, QColor(67, 110, 128));
    info->move(countdown->x(), h / 2);
    // The exercise view's elements are hidden in the countdown view.
    for (const char* name : {"StopPlay", "StopFlash", "RestTime"}) Child(form, name)->hide();
  } else if (windowClass == QLatin1String("TYBCOfficeMonitorCalibrateForm")) {
    DesignedLabel(form, "显示器调整", "宋体", 27, Qt::white)->move(16, 16);
    DesignedLabel(form, "(以平视显示器为准)", "宋体", 13, Qt::white)->move(165, 28);
    QLabel* info =
        DesignedLabel(form, "第一步：调节显示器的亮度，直到能分辨出方框中的每一级灰度。", "宋体", 27, Qt::white);
    // Used only to place the text below it. At h = 800 the box starts at 160 and is 400 high;
    // bottom() is 559, so the text goes at 560 + 30 = 590.
    const QRect box(w / 4, h / 5, w / 2, h / 2);
    info->move(w / 2 - 360, box.bottom() + 1 + 30);
    QWidget* next = Child(form, "Next");
    // Centred, 50 pixels below the text.
    next->move(w / 2 - next->width() / 2, info->y() + info->height() + 50);
    Child(form, "Done")->hide();
  }
}

// One window: its elements created on a skin manager as the window creates them, then
// composed the way a layered window shows itself.
QImage RenderWindow(const QString& windowClass, const QMap<QString, QImage>& pages) {
  // The form is the parent of every element made here; the form and the manager both go when this
  // returns, after the image is built.
  QWidget form;
  TYBCSkinManager manager(&form, windowClass);
  const auto entries = EntriesOf(windowClass);
  manager.BeginUpdate();
  const bool hasBackdrop =
      std::any_of(entries.begin(), entries.end(), [](const auto* entry) { return entry->Kind == Backdrop; });
  // Without a backdrop, a dimmed canvas the size of kScreen stands in for the desktop, and the
  // form takes that size, so a full-screen window is composed at 1280 x 800.
  if (!hasBackdrop) {
    auto* canvas = new TYBCSkinBackground(&manager, QStringLiteral("<preview canvas>"));
    QImage dimmed(kScreen, QImage::Format_ARGB32_Premultiplied);
    dimmed.fill(kDimmedDesktop);
    canvas->SetPicture(dimmed);
    form.resize(kScreen);
  }
  // The hidden image, kept so that its picture can be drawn over the composed image afterwards.
  TYBCSkinImage* statusBar = nullptr;
  for (const TYBCSkinCatalogueEntry* entry : entries) {
    const QString name = QString::fromLatin1(entry->Element);
    switch (entry->Kind) {
      case Backdrop:
        new TYBCSkinBackground(&manager, name);
        break;
      case Image:
      case LinkedImage:
        new TYBCSkinImage(&manager, name);
        break;
      case HiddenImage:
        statusBar = new TYBCSkinImage(&manager, name);
        statusBar->hide();
        break;
      case Button:
        new TYBCSkinButton(&manager, name);
        break;
      case CloseButton:
        new TYBCSkinCloseButton(&manager, name);
        break;
      case CloseToHideButton:
        new TYBCSkinCloseToHideButton(&manager, name);
        break;
      case Tab:
        new TYBCSkinTab(&manager, name);
        break;
      case CheckBox:
        new TYBCSkinCheckBox(&manager, name);
        break;
      case Chart:
        break;  // shown only with ranges longer than a day; its picture is on the state sheet
      case Countdown:
      case TestBar: {
        auto* bar = new TYBCSkinProgressBar(&manager, name);
        // A fixed position, so every preview shows a bar at the same point.
        bar->SetPosition(60);
        break;
      }
      case Label:
        StyleLabel(new TYBCSkinLabel(&manager, name, QString::fromUtf8(entry->SampleText)), *entry);
        break;
      case HyperlinkLabel: {
        const QColor normal(entry->TextColor);
        StyleLabel(
            new TYBCSkinHyperlinkLabel(&manager, name, normal, normal, QString(), QString::fromUtf8(entry->SampleText)),
            *entry);
        break;
      }
      case Mirror: {
        // The main page, as the tray window shows it through its mirror.
        auto* mirror = new TYBCPictureControl(&form);
        manager.ApplyGeometry(mirror, name, false);
        // The page is the mirror's size and starts transparent, so the main page is drawn clipped
        // at the top-left. pages.value gives a null image, which draws nothing, when that class
        // has not been rendered yet; the order in main decides this.
        QImage page(mirror->size(), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter painter(&page);
        painter.drawImage(0, 0, pages.value(QStringLiteral("TYBCOfficeMirrorMainForm")));
        painter.end();
        mirror->SetPicture(page);
        break;
      }
    }
  }
  // Placed before EndUpdate, together with the elements made above.
  ArrangeLikeTheWindow(windowClass, form);
  manager.EndUpdate();
  QImage image = manager.BuildLayeredImage();
  // A null image goes back as it is; main reports it as a failure.
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (statusBar != nullptr && !statusBar->Picture().isNull()) {
    // The tray window draws its status bar over its bottom rows, with the link inside it.
    QPainter painter(&image);
    // The status bar replaces the bottom rows, alpha included, instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, image.height() - statusBar->Picture().height(), statusBar->Picture());
    for (QObject* child : form.children()) {
      auto* link = dynamic_cast<TYBCSkinHyperlinkLabel*>(child);
      // Only links whose top lies within the status bar's rows are drawn again, at their position
      // in the form.
      if (link == nullptr || link->y() < image.height() - statusBar->Picture().height()) continue;
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      // DrawChildren without DrawWindowBackground paints the link without a background, so the
      // status bar shows around its text.
      link->render(&painter, link->pos(), QRegion(), QWidget::DrawChildren);
    }
  }
  return image;
}

// The state pictures of one element, as the element itself chooses them.
struct StateShot {
  QString Caption;
  QImage Picture;
};

std::vector<StateShot> StatesOf(TYBCSkinManager& manager, const TYBCSkinCatalogueEntry& entry) {
  const QString name = QString::fromLatin1(entry.Element);
  std::vector<StateShot> shots;
  // Each state uses a new element, so no state carries over into the next; the caption is followed
  // by the element's image name, and the picture is kept after the element is deleted.
  auto shoot = [&](const QString& caption, TYBCSkinImage* element) {
    shots.push_back({caption + " (" + element->ImageName() + ")", element->Picture()});
    delete element;
  };
  switch (entry.Kind) {
    case Button:
    case CloseButton:
    case CloseToHideButton:
    case LinkedImage: {
      // All four kinds are shown as a TYBCSkinButton of that name, whatever class their window
      // uses.
      shoot("normal", new TYBCSkinButton(&manager, name));
      auto* hover = new TYBCSkinButton(&manager, name);
      SendEnter(hover);
      shoot("hover", hover);
      auto* pressed = new TYBCSkinButton(&manager, name);
      SendEnter(pressed);
      SendPress(pressed);
      shoot("pressed", pressed);
      auto* disabled = new TYBCSkinButton(&manager, name);
      disabled->setEnabled(false);
      shoot("disabled", disabled);
      break;
    }
    case Tab:
      // Bit 0 means hovered and bit 1 selected: state 3 is selected and hovered, the fourth
      // caption.
      for (int state = 0; state < 4; ++state) {
        auto* tab = new TYBCSkinTab(&manager, name);
        if (state & 1) SendEnter(tab);
        tab->SetSelected(state & 2);
        shoot(QStringList{"normal", "hover", "selected", "selected, hover"}[state], tab);
      }
      break;
    case CheckBox:
      // Hover is sent only in states 1 and 3; states 4 and 5 are disabled, one unchecked and one
      // checked.
      for (int state = 0; state < 6; ++state) {
        auto* box = new TYBCSkinCheckBox(&manager, name);
        if (state == 1 || state == 3) SendEnter(box);
        box->SetChecked(state == 2 || state == 3 || state == 5);
        box->setEnabled(state < 4);
        shoot(QStringList{"normal", "hover", "checked", "checked, hover", "disabled", "disabled, checked"}[state], box);
      }
      break;
    case Countdown:
    case TestBar:
    case Chart:
      // Bars and the chart are shown by their pictures, loaded by key from the element's section;
      // each caption adds what the configuration gives for that key, or nothing.
      for (const QString& key : ybc::SkinPictureKeys(entry.Kind)) {
        QImage picture;
        TYBCSkinManager::LoadSkinPicture(&picture, key, manager.SectionOf(name));
        shots.push_back(
            {key + " (" + TYBCSkinManager::SkinConfig().ReadString(manager.SectionOf(name), key, "") + ")", picture});
      }
      break;
    default:
      break;
  }
  return shots;
}

QImage RenderStateSheet() {
  struct Row {
    QString Title;
    std::vector<StateShot> Shots;
  };
  std::vector<Row> rows;
  // Each window class gets its own form and manager; rows follow catalogue order.
  for (const QString& windowClass : ybc::SkinCatalogueWindowClasses()) {
    QWidget form;
    form.resize(kScreen);
    TYBCSkinManager manager(&form, windowClass);
    for (const TYBCSkinCatalogueEntry* entry : EntriesOf(windowClass)) {
      // Kinds that HasStateSheet accepts, plus the two bars and the chart; all other entries get
      // no row.
      if (!ybc::HasStateSheet(entry->Kind) && entry->Kind != Countdown && entry->Kind != TestBar &&
          entry->Kind != Chart) {
        continue;
      }
      rows.push_back({windowClass + "." + entry->Element, StatesOf(manager, *entry)});
    }
  }
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const int gap = 12;
  const int captionHeight = metrics.height() + 4;
  int width = 0;
  int height = gap;
  for (const Row& row : rows) {
    int rowWidth = gap;
    int rowHeight = 0;
    for (const StateShot& shot : row.Shots) {
      // Each column is as wide as its picture or its caption, whichever is wider: shots 40 and 60
      // wide with captions 50 and 30 give 12 + 50 + 12 + 60 + 12 = 146.
      rowWidth += std::max(shot.Picture.width(), metrics.horizontalAdvance(shot.Caption)) + gap;
      rowHeight = std::max(rowHeight, shot.Picture.height());
    }
    width = std::max({width, rowWidth, metrics.horizontalAdvance(row.Title) + 2 * gap});
    // Each row is a title line, a caption line, its tallest picture and a gap; the drawing loop
    // below steps y by the same amounts.
    height += captionHeight * 2 + rowHeight + gap;
  }
  // Drawn over a checkerboard, so the pictures' alpha shows.
  QImage sheet = Checkerboard(QSize(width, height));
  QPainter painter(&sheet);
  painter.setFont(font);
  int y = gap;
  for (const Row& row : rows) {
    painter.setPen(Qt::black);
    // drawText takes a baseline, so the ascent is added to the line's top.
    painter.drawText(gap, y + metrics.ascent(), row.Title);
    y += captionHeight;
    int x = gap;
    int rowHeight = 0;
    for (const StateShot& shot : row.Shots) {
      painter.setPen(QColor(90, 90, 90));
      painter.drawText(x, y + metrics.ascent(), shot.Caption);
      painter.drawImage(x, y + captionHeight, shot.Picture);
      x += std::max(shot.Picture.width(), metrics.horizontalAdvance(shot.Caption)) + gap;
      rowHeight = std::max(rowHeight, shot.Picture.height());
    }
    // Together with the title's step above, this matches the height added for the row when the
    // sheet was sized.
    y += captionHeight + rowHeight + gap;
  }
  return sheet;
}

// A composed window over a checkerboard, so that its alpha shows.
QImage OnCheckerboard(const QImage& image) {
  QImage shown = Checkerboard(image.size());
  QPainter painter(&shown);
  // The default SourceOver mode blends the window over the squares.
  painter.drawImage(0, 0, image);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless the caller chose a platform, so no display is needed; it has to be set before
  // the application is made.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  // The arguments without the options Qt takes for itself.
  if (arguments.size() < 2 || arguments.size() > 3) {
    std::fprintf(stderr, "usage: skinpreview <output folder> [package.rcc]\n");
    return 2;
  }
  const QString folder = arguments[1];
  const QString package =
      arguments.size() == 3 ? arguments[2]
                            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("YBOfficeSkin.rcc"));
  // mkpath also succeeds when the folder already exists.
  if (!QFileInfo(package).isFile() || !QDir().mkpath(folder)) {
    std::fprintf(stderr, "skinpreview: no package at %s or no folder %s\n", qPrintable(package), qPrintable(folder));
    return 1;
  }
  ybc::StartSkinUnitWithPackage(package);

  // Pages first: the tray window shows the main page in its mirror.
  QStringList classes = ybc::SkinCatalogueWindowClasses();
  // Removing and then appending moves it to the end; it is appended even when the catalogue lacks
  // it.
  classes.removeAll(QStringLiteral("TYBCOfficeMainForm"));
  classes.append(QStringLiteral("TYBCOfficeMainForm"));
  QMap<QString, QImage> rendered;
  int failures = 0;
  for (const QString& windowClass : classes) {
    const QImage image = RenderWindow(windowClass, rendered);
    rendered.insert(windowClass, image);
    const QString file = QDir(folder).filePath(windowClass + ".png");
    // A failed window is counted and rendering goes on; its null image is still inserted into
    // rendered.
    if (image.isNull() || !OnCheckerboard(image).save(file)) {
      std::fprintf(stderr, "skinpreview: cannot render %s\n", qPrintable(windowClass));
      ++failures;
    }
  }
  // A state sheet that cannot be saved counts as a failure like a window.
  if (!RenderStateSheet().save(QDir(folder).filePath(QStringLiteral("states.png")))) ++failures;
  std::printf("skinpreview: %lld windows and states.png in %s\n", static_cast<long long>(classes.size()),
              qPrintable(folder));
  // Any failure gives 1, after every file that could be written has been written.
  return failures == 0 ? 0 : 1;
}
