// The folders the framework names; every folder text ends with "/", empty when unknown.
#pragma once

#include <QString>

namespace platform {

QString DocumentsFolder();
QString TempFolder();
QString SystemFolder();
QString WindowsFolder();
// The running program's file, or empty when unknown.
QString ApplicationFile();

}  // namespace platform
