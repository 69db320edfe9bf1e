// The tray's tests run in the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

#include "skin/application.h"

int main(int argc, char** argv) {
  TYBCApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("伏案宝"));
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
