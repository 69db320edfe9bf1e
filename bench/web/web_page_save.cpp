// One page save against endless images on 127.0.0.1, through the loaded library with its
// master settings: the bytes the save received and the process's peak resident memory.
//   bench_web_page_save [images, default 1] [WebPageMaxBytes, default: the library's own]
// The library is loaded once HOME and the XDG folders point into a temporary folder, so the
// settings written here never reach the user's own.
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_html.h"
#include "abi/ybc_ptr.h"
#include "http_test_server.h"
#include "platform/shared_library.h"
#include "process_usage.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::test::PeakResidentKiB;
using QueryFunction = void(YBC_CALL*)(IYBCInterface**, int32_t);

}  // namespace

int main(int argc, char** argv) {
  const int images = argc > 1 ? std::atoi(argv[1]) : 1;
  const long long cap = argc > 2 ? std::atoll(argv[2]) : 0;
  QTemporaryDir home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    setenv(name, home.path().toUtf8().constData(), 1);
  QDir(home.path()).mkpath(QStringLiteral("Documents"));

  ybc::test::HttpTestServer server;
  std::string page;
  for (int i = 0; i < images; ++i) page += "<img src=\"endless" + std::to_string(i) + ".png\">";
  server.Server().Get("/page.html", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(page, "text/html");
  });
  std::atomic<bool> stop{false};
  server.Server().Get(R"(/endless\d+\.png)", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("image/png", [&](size_t, httplib::DataSink& sink) {
      static const std::string block(65536, 'x');
      return !stop && sink.write(block.data(), block.size());
    });
  });
  server.Start();

  std::string error;
  // Loaded until the process ends, as for a program that links the library.
  const platform::SharedLibrary* library = platform::LoadSharedLibrary("libYBCFramework.so", &error).release();
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto query = reinterpret_cast<QueryFunction>(library->Symbol("YBCQueryInterface"));
  const auto service = [&](int32_t kind) {
    ComPtr<IYBCInterface> object;
    query(object.Out(), kind);
    return object;
  };
  int status = 0;
  {
    const auto internet = service(YBC_KIND_INTERNET).Query<IYBCInternet>();
    if (cap > 0)
      ybc::Check(service(YBC_KIND_CONFIG)
                     .Query<IYBCConfig>()
                     ->WriteMasterInteger(BStr(u"YBCFramework"), BStr(u"WebPageMaxBytes"), cap));
    ComPtr<IYBCHtmlDocument> document;
    ybc::Check(internet.Query<IYBCHtmlLoader>()->LoadFromUrl(BStr(server.Url("/page.html")), document.Out()));
    // The bytes each download hands over, added up from its "progress" values.
    int64_t received = 0;
    int64_t last = 0;
    const auto tally = ybc::MakeObject<ybc::test::TestCallback>(service(YBC_KIND_DATA).Query<IYBCData>());
    tally->OnNotify = [&](IYBCData& data) {
      int64_t progress = 0;
      data.GetInt64(BStr(u"progress"), &progress);
      if (progress > last) received += progress - last;
      last = progress > 0 ? progress : 0;
    };
    const long before = PeakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    YBCBool ok = YBC_FALSE;
    ybc::Check(internet->SaveWebPage(document.Get(), tally.Get(), YBC_TRUE, nullptr, nullptr,
                                     BStr((home.path() + QStringLiteral("/saved/")).toStdString()), &ok));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d endless image(s), WebPageMaxBytes %s: saved %s, %.1f MiB received in %.1f s, "
        "peak resident %.1f MiB (%.1f MiB before the save)\n",
        images, cap > 0 ? std::to_string(cap).c_str() : "default", YBCToBool(ok) ? "yes" : "no",
        double(received) / (1 << 20), seconds, double(PeakResidentKiB()) / 1024, double(before) / 1024);
    std::fflush(stdout);
    status = YBCToBool(ok) ? 0 : 1;
  }
  stop = true;
  server.Stop();
  return status;
}
