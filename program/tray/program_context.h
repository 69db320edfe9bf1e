// The tray controller's context in the running program: the framework's services, the
// desktop's watches, the program's own folder and the maker's site from the settings.
#pragma once

#include "core/framework_binding.h"
#include "tray/main_form.h"

TYBCOfficeMainFormContext ProgramMainFormContext(TYBCFramework& framework);

// The maker's site: master setting "主页" of section "伏案宝", stored with the build's
// default on first read; an empty setting gives the build's default. Empty when neither names
// a site.
QString MakerHomePage(IYBCConfig* config);

// Says a line of the program on standard error and in the framework's log.
void ReportLine(IYBCDebugger& debugger, const QString& line);
