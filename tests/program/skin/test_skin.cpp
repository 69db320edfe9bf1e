/*
 * Builds the synthetic skin the element tests run on and drives widgets with real events.
 * StartTestSkin packs kConfig and generated one-colour pictures into one package, once per
 * process, in a folder held by a function-local static. It then starts a fresh skin unit on that
 * folder's program path at every call. The Send helpers deliver events synchronously through
 * QCoreApplication::sendEvent, so a widget's handlers have run by the time each helper returns.
 */
#include "test_skin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "skin/skin_unit.h"
#include "skin_package_builder.h"

namespace {

// Sections are named form.element and refer to picture files by key. Left and Top appear as plain,
// negative, $-prefixed and 0x-prefixed values, so one package covers every notation the tests
// read.
const char kConfig[] = R"(; synthetic skin of the element tests
[TestForm.Background]
Image=bg.png
[TestForm.Button]
Image=s1.png
Image2=s2.png
Image3=s3.png
Image4=s4.png
Left=10
Top=10
[TestForm.Linked]
Image=l1.png
Image2=l2.png
Image3=l3.png
Image4=l4.png
Left=100
Top=10
[TestForm.Tab]
Image=s1.png
Image2=s2.png
Image3=s3.png
Image4=s4.png
[TestForm.Check]
Image=s1.png
Image2=s2.png
Image3=s3.png
Image4=s4.png
Image5=s5.png
Image6=s6.png
Left=$10
Top=0x40
[TestForm.Bar]
Image=bar.png
Image2=tile.png
PosLeft=10
PosTop=5
PosRight=210
PosBottom=15
Left=20
Top=150
[TestForm.RightEdge]
Image=s1.png
Left=-30
Top=-20
[TestForm.Plain]
Image=s1.png
[TestForm.Label]
Left=10
Top=120
Width=80
Height=16
[TestForm.Link]
Left=100
Top=120
Width=80
Height=16
[TestForm.NoLeft]
Top=-20
Width=50
[TestForm.Mirror]
Left=20
Top=30
Width=60
Height=40
[Shared.Close]
Image=l1.png
Left=-20
Top=2
[Compose.Background]
Image=cbg.png
[Compose.Red]
Image=red.png
Left=5
Top=0
[Compose.Button]
Image=red.png
Image2=green.png
Left=5
Top=0
[Compose.Green]
Image=green.png
Left=0
Top=0
[Compose.Label]
Left=0
Top=0
Width=40
Height=20
[Keyed.Background]
Image=keyed.bmp
)";

// Left half opaque blue; right half transparent above, half-transparent white below.
QImage ComposeBackdrop() {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Source mode stores each colour and alpha as given instead of blending it over what is already
  // there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(0, 0, 20, 20, QColor(0, 0, 255));
  painter.fillRect(20, 10, 20, 10, QColor(255, 255, 255, 128));
  return image;
}

// Magenta, the key colour at the bottom left, except for an opaque yellow square.
QImage KeyedBackdrop() {
  QImage image(20, 20, QImage::Format_RGB32);
  // RGB32 carries no alpha. The magenta fill stays at the bottom-left pixel (0, 19), because the
  // yellow square covers only x and y from 5 to 14.
  image.fill(QColor(255, 0, 255));
  QPainter painter(&image);
  painter.fillRect(5, 5, 10, 10, Qt::yellow);
  return image;
}

}  // namespace

QColor StateColor(int stateNumber) {
  static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::gray, Qt::yellow, Qt::cyan};
  // Takes state numbers 1 to 6: 1 gives red, 6 gives cyan.
  return colours[stateNumber - 1];
}

void StartTestSkin() {
  // The folder, and with it the package, lives until the process ends, so later calls skip the
  // build and only start a new unit.
  static std::unique_ptr<TestProgramFolder> folder;
  if (folder == nullptr) {
    folder = std::make_unique<TestProgramFolder>();
    SkinPackageBuilder builder;
    builder.Config(kConfig);
    // s1 to s6 are 40×20 in the six state colours, and l1 to l4 are 30×30 in the first four,
    // matching the Image keys of the Button, Check and Linked sections.
    for (int i = 1; i <= 6; ++i) builder.Picture(QStringLiteral("s%1").arg(i), SolidImage(40, 20, StateColor(i)));
    for (int i = 1; i <= 4; ++i) builder.Picture(QStringLiteral("l%1").arg(i), SolidImage(30, 30, StateColor(i)));
    builder.Picture("bg", SolidImage(300, 200, QColor(250, 240, 220)))
        .Picture("bar", SolidImage(240, 20, Qt::white))
        .Picture("tile", SolidImage(20, 10, Qt::red))
        .Picture("cbg", ComposeBackdrop())
        .Picture("red", SolidImage(30, 20, Qt::red))
        .Picture("green", SolidImage(10, 10, QColor(0, 255, 0, 128)))
        .Picture("keyed", KeyedBackdrop(), "BMP");
    ASSERT_TRUE(builder.Build(folder->PackagePath()));
  }
  // The unit is given the program path; the package sits beside it as progSkin.rcc.
  ybc::StartSkinUnit(folder->ProgramPath());
}

void SendEnter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
  QCoreApplication::sendEvent(widget, &event);
}

void SendLeave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &event);
}

bool SendPress(QWidget* widget, QPoint at) {
  // A press carries LeftButton both as the changed button and as the held buttons.
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
  // Events are built accepted; the result is false only if the delivery ignored the press.
  return event.isAccepted();
}

void SendRelease(QWidget* widget, QPoint at) {
  // After a release no button is held any more, so the held buttons are NoButton.
  QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void SendClick(QWidget* widget) {
  // Press and release both land at the default point (1, 1).
  SendPress(widget);
  SendRelease(widget);
}

QImage Plain(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }
