// Small doubles of what the manager talks to: a callback asking for a task type, an internet
// service that only records cookies, and a start-time update step.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "base/text.h"
#include "data/data.h"
#include "test_callback.h"
#include "update/start_update_step.h"

namespace test {

// A callback whose data object asks for a task of type.
inline ybc::ComPtr<IYBCCallback> CallbackOfType(const QString& type) {
  // The callback's own data object is read back through GetData, and its "type" string is set
  // there; ManagerTaskTest uses this string to choose which task kind CreateTask makes.
  auto callback = ybc::MakeObject<ybc::test::TestCallback, IYBCCallback>(ybc::CreateData());
  ybc::ComPtr<IYBCData> data;
  ybc::Check(callback->GetData(data.Out()));
  ybc::Check(data->SetString(ybc::QBStr(QStringLiteral("type")), ybc::QBStr(type)));
  return callback;
}

// One recorded SetCookie call, its three text arguments converted to QString.
struct Cookie {
  QString Url, Data, Name;
};

// Records each SetCookie in Cookies and reports success. Every other method returns
// YBC_E_UNEXPECTED, so any use of them by the manager turns into a visible failure.
class CookieJar final : public TYBCInterfacedObject<IYBCInternet> {
 public:
  // Appends in call order, so Cookies[0] is the first cookie the manager set.
  YBCResult YBC_CALL SetCookie(YBCBStr url, YBCBStr data, YBCBStr name, YBCBool* ok) override {
    Cookies.push_back({ybc::FromBStr(url), ybc::FromBStr(data), ybc::FromBStr(name)});
    *ok = YBC_TRUE;
    return YBC_S_OK;
  }
  // Nothing else of the service is used by the manager.
  YBCResult YBC_CALL CheckConnection(YBCBStr, YBCBool*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetDomainUrl(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetUrlFileName(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetUrlPath(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetSiteUrl(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetCookie(YBCBStr, YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL HttpGetText(YBCBStr, YBCBStr*, YBCBool*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL HttpDownload(YBCBStr, IStream*, IYBCCallback*, YBCBool*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL FormatHttpDate(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, YBCBStr*) override {
    return YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL HtmlDecode(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL HtmlEncode(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL UrlDecode(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL UrlEncode(YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL SameUrl(YBCBStr, YBCBStr, YBCBool*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL SaveWebPage(IYBCHtmlDocument*, IYBCCallback*, YBCBool, YBCBStr, YBCBStr, YBCBStr,
                                 YBCBool*) override {
    return YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL TrackConnection(YBCBStr, YBCBool, IYBCCallback*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetLocalFileName(YBCBStr, YBCBStr, YBCBStr*) override { return YBC_E_UNEXPECTED; }

  std::vector<Cookie> Cookies;
};

// Records every Run call, and can be set to throw or to refuse the start.
class UpdateStep final : public ybc::IStartUpdateStep {
 public:
  bool Run(const QString& updateFolder, bool continueStart) override {
    Folders.push_back(updateFolder);
    Seen.push_back(continueStart);
    // The call is recorded before the throw, so tests can still see that the step ran.
    if (Throw) throw std::runtime_error("malformed version");
    // True only when Result is true and the caller asked to continue: with continueStart false the
    // result is false whatever Result holds.
    return Result && continueStart;
  }
  // Set to false to act as an update that stops the program from going on.
  bool Result = true;
  bool Throw = false;
  // One entry per Run call, in call order, paired by index with Seen.
  std::vector<QString> Folders;
  std::vector<bool> Seen;
};

}  // namespace test
