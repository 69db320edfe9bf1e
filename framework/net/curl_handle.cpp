/*
 * Balances libcurl's process-wide initialisation and cleanup through an atomic flag, creates
 * request handles after initialising it, and flags any request that ended while its host lookup
 * may still have been running.
 */
#include "net/curl_handle.h"

#include <atomic>
#include <mutex>

namespace ybc {

namespace {

std::atomic<bool> gInitialised{false};
std::atomic<bool> gLookupAbandoned{false};

}  // namespace

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw CurlError("libcurl could not be initialised");
    gInitialised = true;
  });
}

void EndCurl() {
  if (gInitialised.exchange(false)) curl_global_cleanup();
}

void NoteLookup(CURL* request, CURLcode code) {
  if (code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_OPERATION_TIMEDOUT) return;
  curl_off_t lookup = 0;
  // A failed query or a lookup time of zero means the lookup had not finished.
  if (curl_easy_getinfo(request, CURLINFO_NAMELOOKUP_TIME_T, &lookup) != CURLE_OK || lookup == 0) {
    gLookupAbandoned = true;
  }
}

bool LookupAbandoned() { return gLookupAbandoned.load(); }

CurlEasy::CurlEasy() {
  InitCurl();
  FHandle = curl_easy_init();
  if (FHandle == nullptr) throw CurlError("libcurl could not create a request");
}

}  // namespace ybc
