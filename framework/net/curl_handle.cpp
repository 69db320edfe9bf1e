#include "net/curl_handle.h"

#include <mutex>

namespace ybc {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw CurlError("libcurl could not be initialised");
  });
}

CurlEasy::CurlEasy() {
  InitCurl();
  FHandle = curl_easy_init();
  if (FHandle == nullptr) throw CurlError("libcurl could not create a request");
}

}  // namespace ybc
