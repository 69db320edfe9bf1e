// An update server on 127.0.0.1 for tests: documents and packages by path, hit counts, a
// description that never ends and a package that is served only when released.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "http_test_server.h"

namespace ybc::test {

// Tests put documents by path, read per-path hit counts, and use /endless and /held/ to model slow
// or stalled servers; the destructor releases both.
class UpdateServer {
 public:
  UpdateServer() {
    auto& server = FServer.Server();
    // Sends blocks of 4096 spaces until released, until the write fails, or until 64 << 20 bytes
    // (64 MiB, 16384 blocks) have been sent.
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        const std::string block(4096, ' ');
        return !FRelease && offset < (size_t(64) << 20) && sink.write(block.data(), block.size());
      });
    });
    // Marks that a held request began, then waits in 10 ms steps until released or the client
    // stops reading, and finishes with an empty body.
    server.Get("/held/.*", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        FHeldStarted = true;
        while (!FRelease && sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sink.done();
        return true;
      });
    });
    server.Get("/.*", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(FLock);
      // The hit is counted before the lookup, so requests answered with 404 are counted too.
      ++FHits[request.path];
      const auto found = FFiles.find(request.path);
      if (found == FFiles.end()) {
        response.status = 404;
        response.set_content("no such file", "text/plain");
        return;
      }
      response.set_content(found->second, "application/octet-stream");
    });
    FServer.Start();
  }
  ~UpdateServer() {
    // The release comes before Stop so that handlers looping in /endless or /held/ return and the
    // server threads can end.
    FRelease = true;
    FServer.Stop();
  }

  void Put(const std::string& path, const QByteArray& bytes) {
    std::lock_guard lock(FLock);
    FFiles[path] = bytes.toStdString();
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(FLock);
    return FHits[path];
  }
  QString Url(const std::string& path) const { return QString::fromStdString(FServer.Url(path)); }
  bool HeldStarted() const { return FHeldStarted; }

 private:
  HttpTestServer FServer;
  std::mutex FLock;
  std::map<std::string, std::string> FFiles;
  std::map<std::string, int> FHits;
  // These two are read and written by server threads and the test thread without FLock, so they
  // are atomic.
  std::atomic<bool> FRelease{false};
  std::atomic<bool> FHeldStarted{false};
};

}  // namespace ybc::test
