// A real HTTP server on 127.0.0.1 for tests: handlers are registered first, then Start picks
// a free port and serves on a thread of its own until the object goes.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace ybc::test {

class HttpTestServer {
 public:
  HttpTestServer() {
    // Loopback requests must never go through a proxy configured in the environment.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;
  ~HttpTestServer() { Stop(); }

  httplib::Server& Server() { return FServer; }

  void Start() {
    FPort = FServer.bind_to_any_port("127.0.0.1");
    if (FPort <= 0) throw std::runtime_error("no free port on 127.0.0.1");
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    // The socket listens already; waiting for the loop makes a later stop() reach it.
    while (!FServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Ends the server; handlers still running are waited for.
  void Stop() {
    if (!FThread.joinable()) return;
    FServer.stop();
    FThread.join();
  }

  int Port() const { return FPort; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }

 private:
  httplib::Server FServer;
  int FPort = 0;
  std::thread FThread;
};

}  // namespace ybc::test
