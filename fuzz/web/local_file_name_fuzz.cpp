// Property: the local name of any address is empty or lies inside the folder.
#include <QDir>
#include <QString>
#include <cstdlib>

#include "web/local_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QString& folder : {QStringLiteral("/save/"), QStringLiteral("rel/dir/")}) {
    const QString name = ybc::LocalFileName(url, folder);
    if (name.isEmpty()) continue;
    const QString cleaned = QDir::cleanPath(name);
    if (!cleaned.startsWith(QDir::cleanPath(folder) + u'/') || cleaned == QDir::cleanPath(folder)) std::abort();
  }
  return 0;
}
