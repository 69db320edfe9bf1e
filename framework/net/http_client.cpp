/*
 * Performs the service's requests on libcurl. THttpTransfer sets up one handle with the shared
 * options, limits and cookie store. During Run, libcurl feeds each chunk to OnWrite, whose first
 * call runs Start to check the HTTP status and call the response handler before Take passes the
 * body on. Handler exceptions are caught in the callback, stop the transfer and are rethrown after
 * libcurl returns.
 */
#include "net/http_client.h"

#include <QByteArray>
#include <QStringDecoder>
#include <exception>
#include <functional>
#include <optional>

#include "abi/ybc_ptr.h"
#include "base/text_fields.h"
#include "net/cookie_store.h"
#include "net/curl_handle.h"
#include "net/web_text.h"
#include "platform/error_throttle.h"

namespace ybc {

namespace {

constexpr long kConnectTimeoutSeconds = 60;
// A transfer that receives nothing for this long fails.
constexpr long kStallTimeoutSeconds = 60;
constexpr long kCheckTimeoutSeconds = 10;
constexpr size_t kReadSize = 1024;
const char* const kProtocols = "http,https,ftp,ftps";

// libcurl's transfer-info callback: a nonzero return aborts the transfer with
// CURLE_ABORTED_BY_CALLBACK, the code NoteLookup looks for.
int CancelWhenAsked(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

void SetCommonOptions(CurlEasy& request, const QString& url, const std::atomic<bool>* cancel) {
  request.Set(CURLOPT_URL, RequestAddress(url).constData());
  request.Set(CURLOPT_PROTOCOLS_STR, kProtocols);
  request.Set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  // Keeps libcurl from using signals for its timeouts, which it needs when handles are used on
  // several threads.
  request.Set(CURLOPT_NOSIGNAL, 1L);
  request.Set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  if (cancel != nullptr) {
    // The callback runs only with NOPROGRESS off; libcurl calls it about once a second even while
    // nothing arrives, so a stalled connect still sees the token.
    request.Set(CURLOPT_NOPROGRESS, 0L);
    request.Set(CURLOPT_XFERINFOFUNCTION, &CancelWhenAsked);
    request.Set(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(cancel)));
  }
}

// The value of a header of the final response, or nothing.
std::optional<QByteArray> ResponseHeader(CURL* request, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(request, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return std::nullopt;
  return QByteArray(header->value);
}

// One request whose body is handed over in pieces of up to 1024 bytes.
class THttpTransfer {
 public:
  // Called once, when the final response has arrived; false stops the request.
  using ResponseHandler = std::function<bool(CURL*)>;
  // Called for each piece of the body; false stops the request.
  using DataHandler = std::function<bool(const char*, size_t)>;

  THttpTransfer(const QString& url, TYBCCookieStore& cookies, const HttpLimits& limits)
      : FCookies(cookies), FLimits(limits) {
    SetCommonOptions(FRequest, url, limits.Cancel);
    FRequest.Set(CURLOPT_FOLLOWLOCATION, 1L);
    FRequest.Set(CURLOPT_MAXREDIRS, 10L);
    FRequest.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    FRequest.Set(CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
    // libcurl uses this to refuse a body whose announced size is larger; Take still counts the
    // bytes, for bodies sent without a size.
    FRequest.Set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
    if (limits.Timeout.count() > 0) FRequest.Set(CURLOPT_TIMEOUT_MS, long(limits.Timeout.count()));
    FRequest.Set(CURLOPT_WRITEFUNCTION, &THttpTransfer::OnWrite);
    FRequest.Set(CURLOPT_WRITEDATA, this);
    cookies.Attach(FRequest);
  }

  // True when the whole body was handed over; raises again what a handler raised.
  bool Run(const ResponseHandler& onResponse, const DataHandler& onData) {
    FOnResponse = &onResponse;
    FOnData = &onData;
    const CURLcode code = curl_easy_perform(FRequest.Get());
    NoteLookup(FRequest.Get(), code);
    bool ok = code == CURLE_OK && !FStopped;
    // An empty body never reaches OnWrite, so the status check and the response handler run here;
    // a 404 with no body thus still returns false.
    if (ok && !FStarted) ok = Start();
    try {
      // Runs after every request, failed or not; Save itself writes only when the persistent
      // cookies changed.
      FCookies.Save();
    } catch (const std::exception&) {
      // The cookie file only keeps the store across restarts; the request itself is done.
      platform::ReportPassedOver("YBCFramework", "saving the cookies");
    }
    if (FError) std::rethrow_exception(FError);
    return ok;
  }

 private:
  static size_t OnWrite(char* data, size_t, size_t count, void* self) {
    auto* transfer = static_cast<THttpTransfer*>(self);
    try {
      if (transfer->Take(data, count)) return count;
    } catch (...) {
      transfer->FError = std::current_exception();
    }
    transfer->FStopped = true;
    return 0;
  }

  bool Take(const char* data, size_t count) {
    // Counted before any check, so the caller's total also holds the bytes of a body that is then
    // rejected.
    if (FLimits.Received != nullptr) *FLimits.Received += count;
    if (!FStarted && !Start()) return false;
    FReceived += count;
    // Example: with MaxBytes 100 and two chunks of 60 bytes, the second raises FReceived to 120
    // and stops the transfer before it reaches the data handler.
    if (FReceived > FLimits.MaxBytes) return false;
    // A chunk of 2500 bytes goes to the handler as 1024, 1024 and 452.
    for (size_t offset = 0; offset < count; offset += kReadSize) {
      if (!(*FOnData)(data + offset, std::min(kReadSize, count - offset))) return false;
    }
    return true;
  }

  // The status of an HTTP response decides; other protocols have none to read.
  bool Start() {
    FStarted = true;
    const char* scheme = nullptr;
    curl_easy_getinfo(FRequest.Get(), CURLINFO_SCHEME, &scheme);
    // The scheme of the last connection, so after a redirect to ftp no status is read; the prefix
    // matches both http and https.
    if (scheme != nullptr && QByteArray(scheme).toLower().startsWith("http")) {
      long status = 0;
      curl_easy_getinfo(FRequest.Get(), CURLINFO_RESPONSE_CODE, &status);
      if (status >= 400) return false;
    }
    return (*FOnResponse)(FRequest.Get());
  }

  TYBCCookieStore& FCookies;
  const HttpLimits& FLimits;
  CurlEasy FRequest;
  const ResponseHandler* FOnResponse = nullptr;
  const DataHandler* FOnData = nullptr;
  bool FStarted = false;
  bool FStopped = false;
  uint64_t FReceived = 0;
  std::exception_ptr FError;
};

// The data object of a download's progress callback; each call is checked.
class TDownloadProgress {
 public:
  // The data object is fetched once; when the callback gives none, FData stays empty and the
  // setters and reads do nothing.
  explicit TDownloadProgress(IYBCCallback* callback) : FCallback(callback) {
    if (FCallback != nullptr) Check(FCallback->GetData(FData.Out()));
  }

  explicit operator bool() const { return FCallback != nullptr; }

  int64_t Progress() const {
    int64_t value = 0;
    if (FData) Check(FData->GetInt64(BStr(u"progress"), &value));
    return value;
  }
  void SetInt64(const char16_t* name, int64_t value) {
    if (FData) Check(FData->SetInt64(BStr(name), value));
  }
  void SetBoolean(const char16_t* name, bool value) {
    if (FData) Check(FData->SetBoolean(BStr(name), YBCFromBool(value)));
  }
  // Sets progress, calls Notify and answers whether the caller asked to cancel.
  bool Report(int64_t progress) {
    SetInt64(u"progress", progress);
    Check(FCallback->Notify());
    YBCBool cancel = YBC_FALSE;
    if (FData) Check(FData->GetBoolean(BStr(u"cancel"), &cancel));
    return YBCToBool(cancel);
  }

 private:
  IYBCCallback* FCallback;
  ComPtr<IYBCData> FData;
};

// The leading decimal digits of a header text; 0 when it has none.
int64_t LeadingNumber(const QByteArray& text) {
  int64_t value = 0;
  for (const char c : text.trimmed()) {
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

TYBCHttpClient::TYBCHttpClient(std::shared_ptr<TYBCCookieStore> cookies) : FCookies(std::move(cookies)) {}

bool TYBCHttpClient::GetText(const QString& url, const HttpLimits& limits, QString& text) const {
  text.clear();
  QByteArray body;
  QString charset;
  THttpTransfer transfer(url, *FCookies, limits);
  const bool ok = transfer.Run(
      [&](CURL* request) {
        if (const auto type = ResponseHeader(request, "Content-Type")) {
          const std::u16string contentType = QString::fromLatin1(*type).toStdU16String();
          charset = QString::fromStdU16String(std::u16string(ParamValue(contentType, u"charset"))).toLower();
        }
        return true;
      },
      [&](const char* data, size_t count) {
        body.append(data, qsizetype(count));
        return true;
      });
  if (!ok) return false;
  const qsizetype zero = body.indexOf('\0');
  if (zero >= 0) body.truncate(zero);
  if (charset == u"utf-8") {
    // ConvertInitialBom drops a leading byte order mark instead of keeping it as U+FEFF.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    text = decoder.decode(body);
  } else {
    text = FromAnsi(body);
  }
  return true;
}

bool TYBCHttpClient::Download(const QString& url, IStream* target, IYBCCallback* progress,
                              const HttpLimits& limits) const {
  if (target == nullptr) throw FrameworkError(YBC_E_UNEXPECTED);
  TDownloadProgress data(progress);
  // -2 is reported before any connection, so a cancel here returns false without a request.
  if (data && data.Report(-2)) return false;
  THttpTransfer transfer(url, *FCookies, limits);
  const bool ok = transfer.Run(
      [&](CURL* request) {
        // -1 is reported once the status check passed and before any byte is written; a cancel
        // there stops the request.
        if (data && data.Report(-1)) return false;
        // Counting starts at 0 whether or not the size is known.
        data.SetInt64(u"progress", 0);
        if (const auto length = ResponseHeader(request, "Content-Length")) {
          data.SetInt64(u"total", LeadingNumber(*length));
          data.SetBoolean(u"cancel", false);
        }
        // The stream is emptied only once a good response arrived, so a request that fails earlier
        // leaves the target as it was.
        Check(target->SetSize(0));
        return true;
      },
      [&](const char* bytes, size_t count) {
        uint32_t written = 0;
        Check(target->Write(bytes, uint32_t(count), &written));
        if (written != count) throw FrameworkError(YBC_E_UNEXPECTED);
        // The count is added to the progress read back from the data object: after chunks of 1024
        // and 500 bytes it reports 1024, then 1524.
        return !(data && data.Report(data.Progress() + int64_t(count)));
      });
  // The read that returns nothing is reported too, and may still cancel.
  return ok && !(data && data.Report(data.Progress()));
}

bool TYBCHttpClient::CanConnect(const QString& url, const std::atomic<bool>* cancel) const {
  CurlEasy request;
  SetCommonOptions(request, url, cancel);
  request.Set(CURLOPT_CONNECTTIMEOUT, kCheckTimeoutSeconds);
  // CONNECT_ONLY makes curl_easy_perform return once the connection is made, without sending a
  // request.
  request.Set(CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode code = curl_easy_perform(request.Get());
  NoteLookup(request.Get(), code);
  return code == CURLE_OK;
}

}  // namespace ybc
