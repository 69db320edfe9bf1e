// A host that links the framework the way the program does. It says which libraries of the
// network stack are mapped once the services are up, runs an HTTPGET task against the address
// given, and says it again once the task is removed and the network library, libcurl and
// libxml2 are unmapped (OpenSSL marks its own libraries never to be unloaded).
//   network_host <address> <report file>
// Writes "start: <mapped>", "fetched: <text of member a>", "released: <mapped>" into the report
// file; exit code 1 when a step fails or does not finish within a generous bound.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <functional>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "mapped_libraries.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::Check;
using ybc::ComPtr;

template <class I>
ComPtr<I> Service(int32_t kind) {
  ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), kind);
  return object.Query<I>();
}

// Runs the event loop (the relay's calls included) until done, for at most a minute.
bool PumpUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(60000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// One line of the report.
void Say(QFile& report, const char* step, const QString& text) {
  report.write(QByteArray(step) + ": " + text.toUtf8() + '\n');
  report.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QCoreApplication application(argc, argv);
  QFile report(QString::fromLocal8Bit(argv[2]));
  if (!report.open(QIODevice::WriteOnly)) return 2;
  try {
    const auto manager = Service<IYBCManager>(YBC_KIND_MANAGER);
    const auto internet = Service<IYBCInternet>(YBC_KIND_INTERNET);
    const auto config = Service<IYBCConfig>(YBC_KIND_CONFIG2);
    const auto utils = Service<IYBCUtils>(YBC_KIND_UTILS);
    Say(report, "start", ybc::test::MappedNetworkStack());

    const auto data = Service<IYBCData>(YBC_KIND_DATA);
    Check(data->SetString(BStr(u"type"), BStr(u"HTTPGET")));
    Check(data->SetString(BStr(u"url"), BStr(std::string(argv[1]))));
    // One run: the next would come an hour later, so no worker is left when the host ends.
    Check(data->SetInt64(BStr(u"interval"), 1));
    Check(data->SetInt64(BStr(u"interval2"), 3600000));
    const auto callback = ybc::MakeObject<ybc::test::TestCallback, ybc::test::TestCallback>(data);
    ComPtr<IYBCScheduleTask> task;
    Check(manager->CreateTask(callback.Get(), task.Out()));
    if (!task || !PumpUntil([&] { return callback->Count() > 0; })) return 1;
    BStr text;
    Check(data->GetString(BStr(u"a"), text.Out()));
    Say(report, "fetched", QString::fromStdU16String(std::u16string(text.View())));

    Check(manager->RemoveTask(task.Get()));
    task.Reset();
    // The worker unloads the library, one mapping after the other: the wait is for all of them.
    const bool released = PumpUntil([] {
      const QString mapped = ybc::test::MappedNetworkStack();
      return !mapped.contains(u"libYBCFrameworkNet.so") && !mapped.contains(u"libcurl.so") &&
             !mapped.contains(u"libxml2.so");
    });
    Say(report, "released", ybc::test::MappedNetworkStack());
    if (!released) return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
