// Which libraries of the framework's network stack this process has mapped now.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace ybc::test {

// The network library itself and the outside libraries it brings.
inline const QStringList kNetworkStack{"libYBCFrameworkNet.so", "libcurl.so", "libxml2.so", "libssl.so",
                                       "libcrypto.so"};

// The names of kNetworkStack found in /proc/self/maps, in that order, separated by blanks.
inline QString MappedNetworkStack() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return QStringLiteral("(no maps)");
  const QString text = QString::fromLocal8Bit(maps.readAll());
  QStringList found;
  for (const QString& name : kNetworkStack) {
    if (text.contains(u'/' + name)) found << name;
  }
  return found.join(u' ');
}

}  // namespace ybc::test
