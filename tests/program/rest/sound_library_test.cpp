// The sound library is loaded from beside the program at the first sound, never with the
// program, and plays through Qt Multimedia once loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <chrono>

#include "core_application.h"
#include "sound/sound_library.h"

namespace {

using namespace std::chrono_literals;

QByteArray Maps() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

TEST(SoundLibraryTest, LoadedBesideTheProgramAtTheFirstSound) {
  const QByteArray besideUs =
      (QCoreApplication::applicationDirPath() + QStringLiteral("/libYBOfficeSound.so")).toUtf8();
  ASSERT_FALSE(Maps().contains("libYBOfficeSound.so"));
  ASSERT_FALSE(Maps().contains("libQt6Multimedia.so"));
  office::ISoundModule* sound = office::SoundModule();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(Maps().contains(besideUs));
  EXPECT_TRUE(Maps().contains("libQt6Multimedia.so"));
  EXPECT_EQ(office::SoundModule(), sound) << "loaded once";
}

TEST(SoundLibraryTest, ATrackPlaysToItsEndAndOneThatIsNoSoundFails) {
  office::ISoundModule* sound = office::SoundModule();
  ASSERT_NE(sound, nullptr);
  int finished = 0;
  int failed = 0;
  // The chime is a short track of its own.
  const QString chime = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/Chime.wav");
  ASSERT_TRUE(QFile::exists(chime));
  std::unique_ptr<office::ISoundTrack> track = sound->OpenTrack(
      chime, [&finished] { ++finished; }, [&failed] { ++failed; });
  track->Play();
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return finished + failed > 0; }, 60s));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(failed, 0);

  QTemporaryFile text;
  ASSERT_TRUE(text.open());
  text.write("no sound in here\n");
  text.close();
  finished = 0;
  // Closed from inside its own notification, as the rest screen does.
  office::ISoundTrack* noSound = nullptr;
  std::unique_ptr<office::ISoundTrack> bad = sound->OpenTrack(
      text.fileName(), [&finished] { ++finished; },
      [&] {
        ++failed;
        noSound = bad.release();
        noSound->DeleteLater();
      });
  bad->Play();
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return failed > 0; }, 60s));
  EXPECT_EQ(finished, 0);
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
