// A built shared library seen from outside: the names it exports and its version record.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <QString>

#include "platform/version_record.h"

namespace ybc::test {

// The dynamic symbols the file defines, sorted, one a line.
inline std::string ExportedNames(const std::string& file) {
  const std::string command = "nm -D --defined-only '" + file + "' | awk '{print $3}' | sort";
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

// The version record as "a.b.c.d", or an empty text when the file has none.
inline QString VersionTextOf(const QString& file) {
  const auto version = platform::ReadFileVersion(file);
  if (!version) return {};
  return QStringLiteral("%1.%2.%3.%4").arg((*version)[0]).arg((*version)[1]).arg((*version)[2]).arg((*version)[3]);
}

}  // namespace ybc::test
