// The program's registration with the framework, made as the tray program makes it at start.
#pragma once

#include <gtest/gtest.h>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "abi/ybc_string.h"

namespace office::test {

// Registers the program as a single instance with its main window class, and hands back the
// manager and the configuration; a failure is a fatal failure of the calling test.
inline void RegisterProgram(ybc::ComPtr<IYBCManager>& manager, ybc::ComPtr<IYBCConfig>& config) {
  ybc::ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_MANAGER);
  ASSERT_TRUE(root) << "no manager";
  manager = root.Query<IYBCManager>();
  YBCBool proceed = YBC_FALSE;
  ybc::Check(manager->RegisterApplication(1003, ybc::BStr(u"伏案宝"), YBC_FALSE, ybc::BStr(u"TYBCOfficeMainForm"),
                                          ybc::BStr(u"伏案宝"), YBC_FALSE, nullptr, &proceed));
  ASSERT_TRUE(YBCToBool(proceed));
  YBCQueryInterface(root.Out(), YBC_KIND_CONFIG2);
  ASSERT_TRUE(root) << "no configuration";
  config = root.Query<IYBCConfig>();
}

}  // namespace office::test
