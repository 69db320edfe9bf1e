// The checks of update/publisher_key.h on OpenSSL: Ed25519 detached signatures against the
// publisher's public key, given as its text.
#pragma once

#include <QByteArray>
#include <QString>

namespace ybc {

// A PEM public key ("-----BEGIN PUBLIC KEY-----") or the raw key as 64 hexadecimal digits.
bool ValidPublisherKey(const QByteArray& key);
// True when signature is the key's Ed25519 signature of data.
bool VerifyPublisherSignature(const QByteArray& key, const QByteArray& data, const QByteArray& signature);
// True when the file (at most maxBytes long) and its detached signature file verify. A
// symbolic link is never followed.
bool VerifyPublisherFile(const QByteArray& key, const QString& file, const QString& signatureFile, qint64 maxBytes);

}  // namespace ybc
