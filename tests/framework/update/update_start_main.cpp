// A second start of an application: loads the framework, registers as the program does and
// says whether the start goes on ("continueStart=true") or an installer took over.
#include <cstdio>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

int main() {
  ybc::ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), YBC_KIND_MANAGER);
  auto manager = object.As<IYBCManager>();
  if (!manager) return 2;
  YBCBool continueStart = YBC_FALSE;
  const YBCResult status =
      manager->RegisterApplication(1003, ybc::BStr(u"伏案宝"), YBC_TRUE, ybc::BStr(u"TYBCOfficeMainForm"),
                                   ybc::BStr(u"伏案宝"), YBC_TRUE, nullptr, &continueStart);
  if (status != YBC_S_OK) return 3;
  std::printf("continueStart=%s\n", YBCToBool(continueStart) ? "true" : "false");
  return 0;
}
