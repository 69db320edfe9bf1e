// Where the program finds its media: beside its own file, as the tests lie beside it.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace ybc::test {

inline QString BesideProgram(const QString& relative) {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

}  // namespace ybc::test
