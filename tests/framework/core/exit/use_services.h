// What a host process does with the loaded library before it ends: it uses every service
// and writes one last log line.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <exception>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "test_callback.h"

namespace ybc::test {

using QueryFunction = void(YBC_CALL*)(IYBCInterface**, int32_t);

// The text of the log line written last.
inline constexpr char16_t kLastLogLine[] = u"the host ends now";

// Loads the library for a host. Under LeakSanitizer, libgomp (which Qt Core reaches through
// libb2) is kept loaded first: its initializer allocates memory it never frees, which would
// read as a leak once dlclose has unmapped the globals that point at it.
inline void* LoadFramework(const char* file) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YBC_HOST_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(YBC_HOST_UNDER_ASAN)
  dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE);
#endif
  return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

template <class I>
ComPtr<I> Service(QueryFunction query, int32_t kind) {
  ComPtr<IYBCInterface> object;
  query(object.Out(), kind);
  return object.Query<I>();
}

// Every service kind, the application's database and a task; false when a call failed.
inline bool UseEveryService(QueryFunction query) {
  try {
    const auto manager = Service<IYBCManager>(query, YBC_KIND_MANAGER);
    YBCBool proceed = YBC_FALSE;
    Check(manager->RegisterApplication(1003, BStr(u"exit-host"), YBC_FALSE, nullptr, nullptr, YBC_FALSE, nullptr,
                                       &proceed));
    ComPtr<IYBCDatabase> database;
    Check(manager->OpenAppDatabase(database.Out()));
    YBCBool ok = YBC_FALSE;
    Check(database->Execute(BStr(u"create table if not exists T (A int)"), &ok));
    Check(database->Execute(BStr(u"insert into T values (1)"), &ok));

    const auto config = Service<IYBCConfig>(query, YBC_KIND_CONFIG);
    Check(config->WriteInteger(BStr(u"host"), BStr(u"count"), 1));
    Check(config->WriteMasterString(BStr(u"host"), BStr(u"name"), BStr(u"exit")));

    const auto data = Service<IYBCData>(query, YBC_KIND_DATA);
    Check(data->SetText(BStr(u"{\"type\":\"REPEAT\",\"interval\":86400000}")));
    ComPtr<IYBCScheduleTask> task;
    Check(manager->CreateTask(MakeObject<TestCallback, IYBCCallback>(data).Get(), task.Out()));
    if (!task) return false;

    BStr text;
    Check(Service<IYBCInternet>(query, YBC_KIND_INTERNET)->GetSiteUrl(BStr(u"http://h/a/b"), text.Out()));
    Check(Service<IYBCUtils>(query, YBC_KIND_UTILS)->GetDocumentsFolder(text.Out()));
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    Check(Service<IYBCClock>(query, YBC_KIND_CLOCK)
              ->GetDateTime(&year, &month, &day, &hour, &minute, &second, &millisecond));
    if (!Service<IYBCSevenZip>(query, YBC_KIND_SEVENZIP)) return false;

    Check(Service<IYBCDebugger>(query, YBC_KIND_DEBUGGER)->WriteLog(BStr(kLastLogLine)));
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return false;
  }
}

}  // namespace ybc::test
