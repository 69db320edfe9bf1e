// A second process that owns a published window: window_owner <folder> <class> <title>
// <record file> <handler delay ms>. Prints "ready" once findable; every message it handles is
// appended to the record file (after the delay) and answered with 42; YBCM_CLOSE ends it.
// With "hang" for the delay it never runs its event loop: its socket accepts connections
// and nothing ever answers them.
#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/window_directory.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) return 2;
  const QString record = QString::fromLocal8Bit(argv[4]);
  const int delay = QString::fromLocal8Bit(argv[5]).toInt();
  auto directory = platform::WindowDirectoryAt(QString::fromLocal8Bit(argv[1]));
  auto window = directory->Publish(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]),
                                   [&](uint32_t message, uintptr_t wParam, intptr_t lParam) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                                     QFile file(record);
                                     if (file.open(QIODevice::Append)) {
                                       file.write(QStringLiteral("message %1 %2 %3\n")
                                                      .arg(message)
                                                      .arg(qulonglong(wParam))
                                                      .arg(qlonglong(lParam))
                                                      .toUtf8());
                                     }
                                     if (message == 0x163A) QCoreApplication::quit();
                                     return intptr_t(42);
                                   });
  std::printf("ready\n");
  std::fflush(stdout);
  if (qstrcmp(argv[5], "hang") == 0)
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  return app.exec();
}
