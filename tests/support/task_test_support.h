// Helpers for the scheduled task and update tests: the main-thread relay with a pumped Qt
// loop, one polling round as the manager's task thread runs it, and publisher test keys.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "base/sync_helper.h"
#include "core_application.h"
#include "tasks/worker_threads.h"

namespace ybc::test {

// The relay lives on the test's main thread, which pumps its loop while waiting.
inline void EnsureMainLoop() {
  ybc::test::EnsureCoreApplication();
  static TYBCSyncHelper relay;
}

// Waits for the workers of stopped tasks, as the library's end sequence does.
inline void JoinWorkers() {
  if (!ybc::WorkerThreads().JoinAll(std::chrono::seconds(10))) throw std::runtime_error("a task worker did not end");
}

inline bool IsArmed(IYBCScheduleTask& task) {
  YBCBool armed = YBC_FALSE;
  ybc::Check(task.GetArmed(&armed));
  return YBCToBool(armed);
}

// One entry of a polling round: an armed task is disarmed and checked.
inline void PollOnce(IYBCScheduleTask& task) {
  if (!IsArmed(task)) return;
  ybc::Check(task.SetArmed(YBC_FALSE));
  ybc::Check(task.Check());
}

// An Ed25519 key pair made for one test run.
class TestKeyPair {
 public:
  TestKeyPair() {
    FKey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!FKey) throw std::runtime_error("cannot make an Ed25519 key");
  }

  QByteArray PublicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), FKey.get());
    return ReadAll(bio.get());
  }
  QByteArray PrivatePem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), FKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return ReadAll(bio.get());
  }
  QByteArray Sign(const QByteArray& data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 64;
    QByteArray signature(int(size), '\0');
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, FKey.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1) {
      throw std::runtime_error("cannot sign");
    }
    return signature;
  }
  // Writes file's signature beside it, as the publisher does.
  void SignFile(const QString& file) const {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.toStdString());
    QFile output(file + ".sig");
    if (!output.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a signature");
    output.write(Sign(input.readAll()));
  }

 private:
  static QByteArray ReadAll(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
  }

  struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  std::unique_ptr<EVP_PKEY, KeyDeleter> FKey;
};

}  // namespace ybc::test
