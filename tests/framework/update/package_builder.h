// Builds real update packages with scripts/make-update-package.sh for the tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "task_test_support.h"

namespace ybc::test {

class PackageBuilder {
 public:
  // Keeps its keys and server folders under folder.
  explicit PackageBuilder(QString folder) : FFolder(std::move(folder)) {}

  // Runs the script for version with signer's private key; gives the package path.
  QString Build(const QString& version, const TestKeyPair& signer, const QStringList& options = {}) {
    const QString key = FFolder + QStringLiteral("/key-%1.pem").arg(++FCount);
    QFile keyFile(key);
    if (!keyFile.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a key");
    keyFile.write(signer.PrivatePem());
    keyFile.close();
    const QString out = FFolder + QStringLiteral("/server-%1").arg(FCount);
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(
        QStringLiteral(YBC_MAKE_UPDATE_PACKAGE),
        QStringList{"--version", version, "--key", key, "--out", out, "--base-url", "http://127.0.0.1:1"} + options);
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
      throw std::runtime_error("make-update-package.sh failed");
    }
    FServerRoot = out;
    return out + QStringLiteral("/update/1003/YBOffice-%1.7z").arg(version);
  }

  // The server folder of the last build (update/update.conf, update/1003/...).
  const QString& ServerRoot() const { return FServerRoot; }

 private:
  QString FFolder;
  QString FServerRoot;
  int FCount = 0;
};

}  // namespace ybc::test
