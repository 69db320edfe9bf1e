/*
 * Runs each check of the publisher key inside a lease on the network library. Checked acquires the
 * library and keeps the lease until the check returns. It turns any std::exception from loading or
 * checking into a report and false. An empty key text fails every check without loading the
 * library.
 */
#include "update/publisher_key.h"

#include "base/network_library.h"
#include "platform/error_throttle.h"

namespace ybc {

namespace {

// Runs check on the loaded network library; false when it cannot be loaded.
template <class F>
bool Checked(F&& check) {
  try {
    const TYBCNetworkLease network = NetworkLibrary().Acquire();
    return check(*network);
  } catch (const std::exception&) {
    platform::ReportPassedOver("YBCFramework", "checking a publisher signature");
    return false;
  }
}

}  // namespace

TYBCPublisherKey::TYBCPublisherKey() = default;

// The text is kept trimmed, so whitespace or newlines around a PEM block or hex key do not change
// it.
TYBCPublisherKey::TYBCPublisherKey(const QByteArray& text) : FText(text.trimmed()) {}

TYBCPublisherKey::TYBCPublisherKey(const TYBCPublisherKey&) = default;
TYBCPublisherKey& TYBCPublisherKey::operator=(const TYBCPublisherKey&) = default;
TYBCPublisherKey::~TYBCPublisherKey() = default;

// Without a key nothing is loaded.
bool TYBCPublisherKey::Valid() const {
  return !FText.isEmpty() && Checked([&](INetworkModule& network) { return network.ValidKey(FText); });
}

bool TYBCPublisherKey::Verify(const QByteArray& data, const QByteArray& signature) const {
  return !FText.isEmpty() && Checked([&](INetworkModule& network) { return network.Verify(FText, data, signature); });
}

bool TYBCPublisherKey::VerifyFile(const QString& file, const QString& signatureFile, qint64 maxBytes) const {
  return !FText.isEmpty() &&
         Checked([&](INetworkModule& network) { return network.VerifyFile(FText, file, signatureFile, maxBytes); });
}

}  // namespace ybc
