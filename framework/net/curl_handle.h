// RAII owners of libcurl handles for the internet service (internal; not part of any
// public header).
#pragma once

#include <curl/curl.h>

#include <stdexcept>
#include <string>

namespace ybc {

// Initialises libcurl once per process (once per load of the library that holds this code).
void InitCurl();
// Balances InitCurl, when it ran, in a library about to be unloaded; no handle may be left.
void EndCurl();

// Notes a request that ended with code: one given up before its host was looked up leaves
// libcurl's lookup thread running libcurl's code (it is let go, not waited for).
void NoteLookup(CURL* request, CURLcode code);
// True once such a request was noted.
bool LookupAbandoned();

class CurlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CurlEasy {
 public:
  CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  ~CurlEasy() { curl_easy_cleanup(FHandle); }

  CURL* Get() const { return FHandle; }

  // Throws CurlError when libcurl refuses the option.
  template <class T>
  void Set(CURLoption option, T value) {
    const CURLcode code = curl_easy_setopt(FHandle, option, value);
    if (code != CURLE_OK) throw CurlError(curl_easy_strerror(code));
  }

 private:
  CURL* FHandle;
};

// Owns a list of texts handed to libcurl.
// Owns a list of texts that libcurl handed out.
class CurlStringList {
 public:
  explicit CurlStringList(curl_slist* list) : FList(list) {}
  CurlStringList(const CurlStringList&) = delete;
  CurlStringList& operator=(const CurlStringList&) = delete;
  ~CurlStringList() { curl_slist_free_all(FList); }

  const curl_slist* Head() const { return FList; }

 private:
  curl_slist* FList;
};

}  // namespace ybc
