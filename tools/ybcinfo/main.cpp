// Loads the framework library, asks for every service kind and prints what it got and the
// folders the framework uses.
#include <cstdio>
#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace {

// Turns a service kind into the label printed beside it. Any value without its own case, including
// kinds in main's 0 to 10 loop that match no named constant, prints "unknown".
const char* KindName(int32_t kind) {
  switch (kind) {
    case YBC_KIND_CONFIG:
      return "configuration";
    case YBC_KIND_CONFIG2:
      return "configuration (synonym)";
    case YBC_KIND_INTERNET:
      return "internet";
    case YBC_KIND_DEBUGGER:
      return "log";
    case YBC_KIND_UTILS:
      return "utilities";
    case YBC_KIND_MANAGER:
      return "manager";
    case YBC_KIND_DATA:
      return "new data object";
    case YBC_KIND_CLOCK:
      return "new clock";
    case YBC_KIND_SEVENZIP:
      return "new archive object";
    default:
      return "unknown";
  }
}

// Gives back the name only when the object answers a query for interface I, and nullptr otherwise,
// so InterfacesOf can skip interfaces the object lacks.
template <class I>
const char* Supports(const ybc::ComPtr<IYBCInterface>& object, const char* name) {
  return object.As<I>() ? name : nullptr;
}

// Joins the supported names with ", " in a fixed order. For example, an object that answers only
// IYBCConfig and IYBCUtils gives "IYBCConfig, IYBCUtils", and one that answers none gives "no
// known interface".
std::string InterfacesOf(const ybc::ComPtr<IYBCInterface>& object) {
  std::string names;
  for (const char* name : {Supports<IYBCConfig>(object, "IYBCConfig"), Supports<IYBCInternet>(object, "IYBCInternet"),
                           Supports<IYBCDebugger>(object, "IYBCDebugger"), Supports<IYBCUtils>(object, "IYBCUtils"),
                           Supports<IYBCManager>(object, "IYBCManager"), Supports<IYBCData>(object, "IYBCData"),
                           Supports<IYBCClock>(object, "IYBCClock"), Supports<IYBCSevenZip>(object, "IYBCSevenZip")}) {
    if (name == nullptr) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names.empty() ? "no known interface" : names;
}

// The status, not the path, decides what is printed. PrintFolders reuses one BStr for every call,
// so after a failed call it may still hold the previous folder, and printing it would be
// misleading.
void PrintFolder(const char* label, YBCResult status, const ybc::BStr& path) {
  std::printf("  %-20s %s\n", label, status == YBC_S_OK ? path.Utf8().c_str() : "(failed)");
}

void PrintFolders(IYBCManager* manager) {
  ybc::BStr path;
  // The getter runs before PrintFolder's body, because it is an argument, so the body reads the
  // path that this call just filled through the const reference.
  PrintFolder("base", manager->GetBaseFolder(path.Out()), path);
  PrintFolder("shared data", manager->GetSharedDataFolder(path.Out()), path);
  PrintFolder("application", manager->GetAppFolder(path.Out()), path);
  PrintFolder("data", manager->GetDataFolder(path.Out()), path);
  PrintFolder("cache", manager->GetCacheFolder(path.Out()), path);
  PrintFolder("update", manager->GetUpdateFolder(path.Out()), path);
}

// A database's file and the state of its connection.
void PrintDatabase(const char* label, const std::string& file, IYBCDatabase* database) {
  std::printf("  %-20s %s\n", label, file.c_str());
  // A null connection prints "(none)" under the file name in place of its state.
  if (database == nullptr) {
    std::printf("  %-20s (none)\n", "");
    return;
  }
  int32_t code = 0;
  ybc::BStr text;
  database->GetLastError(&code);
  database->GetLastErrorText(text.Out());
  // An empty error text counts as a healthy open connection. Otherwise the last code and its text
  // are shown.
  std::printf("  %-20s last result %d %s\n", "", code, text.Empty() ? "(open)" : text.Utf8().c_str());
}

// Registers a test application (never the program's own id) and shows where its data goes.
void ShowTestApplication(IYBCManager* manager) {
  const int32_t testAppId = 9999;
  // Starts false, so if RegisterApplication never writes it, "continue no" is printed.
  YBCBool proceed = YBC_FALSE;
  const YBCResult status = manager->RegisterApplication(testAppId, ybc::BStr(u"ybcinfo"), YBC_FALSE, nullptr, nullptr,
                                                        YBC_FALSE, nullptr, &proceed);
  std::printf("Test application \"ybcinfo\" registered: status %s, continue %s, application id %d\n",
              status == YBC_S_OK ? "ok" : "failed", YBCToBool(proceed) ? "yes" : "no", manager->GetAppID());
  // Registration can change the framework's folders, so they are printed again here and can be
  // compared with the list printed in main before registering.
  PrintFolders(manager);
  std::printf("Databases:\n");
  ybc::BStr shared, data;
  manager->GetSharedDataFolder(shared.Out());
  manager->GetDataFolder(data.Out());
  auto master = ybc::ComPtr<IYBCDatabase>::Attach(manager->GetMasterDatabase());
  PrintDatabase("master", shared.Utf8() + "Master.db", master.Get());
  ybc::ComPtr<IYBCDatabase> application;
  manager->OpenAppDatabase(application.Out());
  PrintDatabase("application", data.Utf8() + "AppData.db", application.Get());
}

}  // namespace

int main() {
  std::printf("Services of the framework library:\n");
  for (int32_t kind = 0; kind <= 10; ++kind) {
    ybc::ComPtr<IYBCInterface> object;
    // A failed query leaves the object empty, and the line then prints "nil".
    YBCQueryInterface(object.Out(), kind);
    std::printf("  kind %2d %-26s %s\n", kind, KindName(kind), object ? InterfacesOf(object).c_str() : "nil");
  }

  ybc::ComPtr<IYBCInterface> utilsRoot;
  // A fresh query for the utilities service, because each object from the loop is released at the
  // end of its iteration.
  YBCQueryInterface(utilsRoot.Out(), YBC_KIND_UTILS);
  // As yields an empty pointer when the object is not IYBCUtils, and the whole folders section is
  // then skipped.
  if (auto utils = utilsRoot.As<IYBCUtils>()) {
    std::printf("Folders:\n");
    ybc::BStr path;
    PrintFolder("documents", utils->GetDocumentsFolder(path.Out()), path);
    PrintFolder("temporary", utils->GetTempFolder(path.Out()), path);
    PrintFolder("system", utils->GetSystemFolder(path.Out()), path);
    PrintFolder("windows", utils->GetWindowsFolder(path.Out()), path);
  }

  ybc::ComPtr<IYBCInterface> managerRoot;
  YBCQueryInterface(managerRoot.Out(), YBC_KIND_MANAGER);
  if (auto manager = managerRoot.As<IYBCManager>()) {
    std::printf("Framework folders:\n");
    PrintFolders(manager.Get());
    ShowTestApplication(manager.Get());
  }
  return 0;
}
