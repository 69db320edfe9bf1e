// Replays the seed corpus of the skin configuration fuzzer on every test run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdint>

// The fuzz target's entry point, linked into this test; 0 is the result each seed must give.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(SkinSettingsCorpusTest, EverySeedLoadsAndReadsBackConsistently) {
  const QDir corpus(QStringLiteral(YBC_CORPUS_DIR));
  const QStringList seeds = corpus.entryList(QDir::Files);
  // At least five seeds are required, so an empty or wrong corpus directory fails instead of
  // passing with nothing checked.
  ASSERT_GE(seeds.size(), 5);
  for (const QString& seed : seeds) {
    QFile file(corpus.filePath(seed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0)
        << seed.toStdString();
  }
}
