// The rest windows' tests run in the program's own application object on the offscreen
// platform, with two screens side by side: a 1920 x 1080 primary and a 1024 x 768 second one;
// built with YBC_TEST_NARROW_SCREEN, with one screen of 640 x 720.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "skin/application.h"

#ifdef YBC_TEST_NARROW_SCREEN
#define YBC_TEST_SCREENS R"([{"name": "primary", "x": 0, "y": 0, "width": 640, "height": 720, "logicalDpi": 96}])"
#else
#define YBC_TEST_SCREENS                                                                      \
  R"([{"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},)" \
  R"( {"name": "second", "x": 1920, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}])"
#endif

int main(int argc, char** argv) {
  const QString screens = QDir::temp().filePath(QStringLiteral("ybc-rest-screens.json"));
  QFile file(screens);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(R"({"screens": )" YBC_TEST_SCREENS "}");
    file.close();
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
  TYBCApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("伏案宝"));
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
