/*
 * Verifies Ed25519 detached signatures with OpenSSL. Every public function first passes the key
 * text through ParseKey, which accepts PEM or 64 hex digits. VerifyBytes then runs a one-shot
 * verification over the whole message. For files, both the content and the signature must be plain
 * files within their size limits before either is opened, and the content is mapped rather than
 * read into memory.
 */
#include "network/publisher_signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <memory>

#include "update/publisher_key.h"

namespace ybc {

namespace {

// An Ed25519 public key is 32 bytes and a signature is 64; raw keys are given as twice as many hex
// digits.
constexpr int kRawKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// These deleters let unique_ptr free each OpenSSL object on every early return.
struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
struct BioDeleter {
  void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};

using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

PkeyPtr ParseKey(const QByteArray& text) {
  const QByteArray trimmed = text.trimmed();
  if (trimmed.startsWith("-----BEGIN")) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(trimmed.constData(), int(trimmed.size())));
    if (!bio) return nullptr;
    PkeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM key of any other algorithm is refused rather than used.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
  }
  if (trimmed.size() != qsizetype(2) * kRawKeyBytes) return nullptr;
  // Every character is checked first because QByteArray::fromHex skips invalid characters instead
  // of failing.
  for (char c : trimmed) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return nullptr;
  }
  const QByteArray raw = QByteArray::fromHex(trimmed);
  return PkeyPtr(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
}

bool VerifyBytes(EVP_PKEY* key, const unsigned char* data, size_t size, const QByteArray& signature) {
  // A key that did not parse, or a signature of any length but 64 bytes, fails before OpenSSL is
  // called.
  if (key == nullptr || signature.size() != kSignatureBytes) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> context(EVP_MD_CTX_new());
  // Ed25519 uses no separate digest, so the digest argument is null and one call covers all of the
  // data.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) != 1) return false;
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()), data, size) == 1;
}

// A regular file that is not a symbolic link and not larger than maxBytes.
bool IsPlainFileWithin(const QString& file, qint64 maxBytes) {
  const QFileInfo info(file);
  // isSymLink looks at the link itself, so a link to a regular file is refused even though isFile
  // would follow it.
  return !info.isSymLink() && info.isFile() && info.size() <= maxBytes;
}

}  // namespace

bool ValidPublisherKey(const QByteArray& key) { return ParseKey(key) != nullptr; }

bool VerifyPublisherSignature(const QByteArray& key, const QByteArray& data, const QByteArray& signature) {
  const PkeyPtr parsed = ParseKey(key);
  return VerifyBytes(parsed.get(), reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
                     signature);
}

bool VerifyPublisherFile(const QByteArray& key, const QString& file, const QString& signatureFile, qint64 maxBytes) {
  const PkeyPtr parsed = ParseKey(key);
  if (!parsed) return false;
  // The type and size checks run before anything is opened.
  if (!IsPlainFileWithin(file, maxBytes) || !IsPlainFileWithin(signatureFile, kMaxSignatureBytes)) return false;
  QFile signatureStream(signatureFile);
  if (!signatureStream.open(QIODevice::ReadOnly)) return false;
  const QByteArray signature = signatureStream.read(kMaxSignatureBytes + 1);
  QFile content(file);
  if (!content.open(QIODevice::ReadOnly)) return false;
  const qint64 size = content.size();
  // The size is checked again on the opened file, because it may have changed since the first
  // check.
  if (size > maxBytes) return false;
  // Zero bytes are not mapped; the empty message is verified with a null pointer and a length of
  // 0.
  if (size == 0) return VerifyBytes(parsed.get(), nullptr, 0, signature);
  // Ed25519 signs the whole message at once; a mapping keeps large packages off the heap.
  const uchar* mapped = content.map(0, size);
  if (mapped == nullptr) return false;
  const bool verified = VerifyBytes(parsed.get(), mapped, size_t(size), signature);
  // The mapping is released only after verification has finished reading it.
  content.unmap(const_cast<uchar*>(mapped));
  return verified;
}

}  // namespace ybc
