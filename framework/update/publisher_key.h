// The update publisher's Ed25519 public key and the checks of its detached signatures. The key
// is kept as its text; each check runs in the network library (base/network_library.h), which
// holds it for the length of the check.
#pragma once

#include <QByteArray>
#include <QString>

namespace ybc {

class TYBCPublisherKey {
 public:
  // No key: every check fails.
  TYBCPublisherKey();
  // A PEM public key ("-----BEGIN PUBLIC KEY-----") or the raw key as 64 hexadecimal digits;
  // text that is neither gives no key.
  explicit TYBCPublisherKey(const QByteArray& text);
  TYBCPublisherKey(const TYBCPublisherKey&);
  TYBCPublisherKey& operator=(const TYBCPublisherKey&);
  ~TYBCPublisherKey();

  // A check that cannot be made (the network library cannot be loaded) fails, with a line on
  // standard error.
  bool Valid() const;
  // True when signature is the key's Ed25519 signature of data.
  bool Verify(const QByteArray& data, const QByteArray& signature) const;
  // True when the file (at most maxBytes long) and its detached signature file verify. A
  // symbolic link is never followed.
  bool VerifyFile(const QString& file, const QString& signatureFile, qint64 maxBytes) const;

 private:
  QByteArray FText;
};

// The key the build was configured with (the YBC_PUBLISHER_KEY setting).
TYBCPublisherKey BuildPublisherKey();

// Detached signatures lie beside what they sign, under its name followed by this.
inline const QString kSignatureSuffix = QStringLiteral(".sig");

// Ed25519 signatures are 64 bytes; a signature file is read up to this size.
constexpr qint64 kMaxSignatureBytes = 4096;

}  // namespace ybc
