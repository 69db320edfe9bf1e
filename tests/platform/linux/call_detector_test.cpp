// The call detector against real state: processes holding files open in a device folder the
// test makes, a PulseAudio server with a recording client, and sound card states.
#include "platform/linux/linux_call_detector.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/linux/sound_capture.h"

namespace {

using namespace std::chrono_literals;
using platform::CallDetectorSettings;
using platform::LinuxCallDetector;
using ybc::test::ChildProcess;

// Waits (at most ten seconds) until the condition holds.
bool Eventually(const std::function<bool()>& condition) {
  // The condition is tried before the deadline, so one that already holds returns true at once.
  // Otherwise it is retried every 20 ms, and the first false after the deadline returns false.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A process that holds the file open (read only) until it is ended.
std::optional<ChildProcess> HoldOpen(const QString& file, std::vector<std::string> command = {"sleep", "600"}) {
  const int fd = open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The test's own descriptor is closed right after the start, whether or not it succeeded. The
  // test process itself is then never a holder the detector could find.
  auto holder = ChildProcess::Start(command, {}, fd);
  close(fd);
  return holder;
}

class CallDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    // The sound server of this test alone: libpulse finds it through XDG_RUNTIME_DIR.
    const QString runtime = FRoot.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // Only the owner may enter the runtime folder (mode 0700).
    chmod(QFile::encodeName(runtime).constData(), 0700);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
    // Clearing PULSE_SERVER and DISPLAY leaves the runtime folder as the one place libpulse is
    // pointed to.
    unsetenv("PULSE_SERVER");
    unsetenv("DISPLAY");
    Devices = FRoot.filePath(QStringLiteral("dev"));
    Cards = FRoot.filePath(QStringLiteral("asound"));
    ASSERT_TRUE(QDir().mkpath(Devices));
    ASSERT_TRUE(QDir().mkpath(Cards));
    // Two camera files and one audio file, all empty; only holders of the video files should make
    // a call.
    for (const char* name : {"video0", "video1", "audio0"}) MakeFile(Devices + u'/' + QLatin1String(name), "");
    Settings.DeviceFolder = Devices;
    Settings.SoundCardFolder = Cards;
    // Generous, so that a loaded machine cannot turn an answer into a fallback.
    Settings.SoundServerTimeout = 5s;
    Settings.CameraScanBudget = 10s;
  }

  // Creates missing parent folders and truncates earlier contents, so CaptureState can rewrite one
  // status file again and again.
  static void MakeFile(const QString& path, const QByteArray& contents) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
  }
  // One capture device's state, as the kernel shows it.
  void CaptureState(const QByteArray& status) { MakeFile(Cards + QStringLiteral("/card1/pcm0c/sub0/status"), status); }
  QString Runtime() const { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }

  QTemporaryDir FRoot;
  QString Devices;
  QString Cards;
  CallDetectorSettings Settings;
};

TEST_F(CallDetectorTest, CameraHeldOpenByAProcess) {
  LinuxCallDetector detector(Settings);
  // Cameras exist but no process holds one open, so there is no call.
  EXPECT_FALSE(detector.CallActive()) << "cameras, but nobody holds one";
  {
    // A held audio0 in the device folder and a held video0 outside it must both be ignored; only a
    // held video file inside DeviceFolder counts here.
    const auto audio = HoldOpen(Devices + QStringLiteral("/audio0"));
    ASSERT_TRUE(audio);
    MakeFile(FRoot.filePath(QStringLiteral("elsewhere/video0")), "");
    const auto elsewhere = HoldOpen(FRoot.filePath(QStringLiteral("elsewhere/video0")));
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(detector.CallActive()) << "not cameras";
  }
  {
    const auto camera = HoldOpen(Devices + QStringLiteral("/video1"));
    ASSERT_TRUE(camera);
    // Asked twice while the camera is held, the repeated check must give the same answer.
    EXPECT_TRUE(detector.CallActive());
    EXPECT_TRUE(detector.CallActive());
  }
  // The holder ended with the block, so the answer turns false again.
  EXPECT_FALSE(detector.CallActive()) << "the holder has ended";

  const auto camera = HoldOpen(Devices + QStringLiteral("/video0"));
  ASSERT_TRUE(camera);
  // A new detector gets a device folder with no cameras, so the video0 still held in the old
  // folder must not count.
  Settings.DeviceFolder = FRoot.filePath(QStringLiteral("no-cameras"));
  ASSERT_TRUE(QDir().mkpath(Settings.DeviceFolder));
  EXPECT_FALSE(LinuxCallDetector(Settings).CallActive()) << "a folder without cameras";
}

TEST_F(CallDetectorTest, AnotherUsersCameraIsNotTheUsersCall) {
  // Starting a process as another user needs root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  const auto camera = HoldOpen(Devices + QStringLiteral("/video0"),
                               {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sleep", "600"});
  ASSERT_TRUE(camera);
  const std::string proc = "/proc/" + std::to_string(camera->Pid());
  // setpriv switches to uid 65534 and then runs sleep. Waiting until /proc shows that owner and
  // comm reads sleep makes sure the check below sees the other user's process, not the still-root
  // setpriv.
  ASSERT_TRUE(Eventually([&] {
    struct stat process {};
    QFile comm(QString::fromStdString(proc + "/comm"));
    return stat(proc.c_str(), &process) == 0 && process.st_uid == 65534 && comm.open(QIODevice::ReadOnly) &&
           comm.readAll() == "sleep\n";
  })) << "the holder did not become another user";
  // The camera is held, but by another user, so there is no call.
  EXPECT_FALSE(LinuxCallDetector(Settings).CallActive());
}

TEST_F(CallDetectorTest, ALongWalkForCamerasGoesOnAtTheNextCheck) {
  std::vector<ChildProcess> others;  // enough processes that one check cannot see them all
  for (int i = 0; i < 8; ++i) {
    auto other = ChildProcess::Start({"sleep", "600"});
    ASSERT_TRUE(other);
    others.push_back(std::move(*other));
  }
  // With a zero budget, while the walk is unfinished each CallActive answers true.
  Settings.CameraScanBudget = 0us;  // each check looks at one process
  LinuxCallDetector detector(Settings);
  int checks = 1;
  EXPECT_TRUE(detector.CallActive()) << "unfinished: the rest waits a moment longer";
  while (detector.CallActive()) ASSERT_LT(++checks, 100000);
  EXPECT_GE(checks, 8) << "the walk was spread over the checks";

  // A walk left alone for a while starts over and so sees processes started meanwhile.
  EXPECT_TRUE(detector.CallActive());
  const auto camera = HoldOpen(Devices + QStringLiteral("/video0"));
  ASSERT_TRUE(camera);
  std::this_thread::sleep_for(2100ms);
  for (int i = 0; i < 2 * checks; ++i) ASSERT_TRUE(detector.CallActive()) << "check " << i;
}

// PulseAudio with a null sink (the speaker, whose monitor records what it plays) and a null
// source (the microphone), on this test's runtime folder.
std::optional<ChildProcess> StartSoundServer() {
  // -n skips the default configuration script and --exit-idle-time=-1 keeps the server running
  // while idle. --disable-shm=yes makes clients use the socket alone. The null sink speaker and
  // the null source microphone are the only devices.
  auto server = ChildProcess::Start({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                                     "--log-level=error", "--load=module-native-protocol-unix",
                                     "--load=module-null-sink sink_name=speaker",
                                     "--load=module-null-source source_name=microphone"});
  // The server is ready once SoundServerRecording gets any answer, true or false. If none comes
  // within Eventually's ten seconds, the server is dropped and nullopt returned.
  if (!server || !Eventually([] { return platform::SoundServerRecording(1s).has_value(); })) return std::nullopt;
  return server;
}

// Recording streams the server has, whatever they record from.
int RecordingStreams() {
  // pactl prints one source output per line in its short form, so counting newlines counts
  // streams; -1 means pactl could not be started.
  FILE* list = popen("pactl list short source-outputs 2>/dev/null", "r");
  if (list == nullptr) return -1;
  int lines = 0;
  for (int c = fgetc(list); c != EOF; c = fgetc(list)) lines += c == '\n';
  pclose(list);
  return lines;
}

TEST_F(CallDetectorTest, MicrophoneRecordingThroughTheSoundServer) {
  // The capture device is RUNNING from the start, so the false answers below show the cards are
  // ignored while the server answers.
  CaptureState("state: RUNNING\n");  // must not count while a server answers
  auto server = StartSoundServer();
  ASSERT_TRUE(server) << "pulseaudio did not start";
  LinuxCallDetector detector(Settings);
  EXPECT_EQ(platform::SoundServerRecording(5s), std::optional<bool>(false));
  EXPECT_FALSE(detector.CallActive()) << "the server answered; the cards are not asked";

  {
    // Records from the speaker's monitor source, which makes a recording stream that is not the
    // microphone.
    const auto speaker = ChildProcess::Start({"parecord", "--device=speaker.monitor", "/dev/null"});
    ASSERT_TRUE(speaker);
    // Waits until the server lists the stream, so the false answer below is not just a stream that
    // does not exist yet.
    ASSERT_TRUE(Eventually([] { return RecordingStreams() == 1; }));
    EXPECT_FALSE(detector.CallActive()) << "recording what the speaker plays is no call";
    {
      const auto microphone = ChildProcess::Start({"parecord", "--device=microphone", "/dev/null"});
      ASSERT_TRUE(microphone);
      EXPECT_TRUE(Eventually([&] { return detector.CallActive(); }));
    }
    EXPECT_TRUE(Eventually([&] { return !detector.CallActive(); })) << "recording stopped";
    // The speaker's stream is still there while the answer is false, so the answer follows the
    // microphone, not the number of streams.
    EXPECT_EQ(RecordingStreams(), 1);
  }

  server.reset();
  // With the server gone the detector falls back to the sound cards, where the RUNNING capture
  // state set at the start counts.
  EXPECT_TRUE(detector.CallActive()) << "no server any more: the running capture device counts";
}

TEST_F(CallDetectorTest, SoundCardsWhenNoServerAnswers) {
  // Uses the default timeout. With no server in this test's runtime folder, SoundServerRecording
  // answers nullopt.
  Settings.SoundServerTimeout = CallDetectorSettings().SoundServerTimeout;
  EXPECT_EQ(platform::SoundServerRecording(Settings.SoundServerTimeout), std::nullopt);
  LinuxCallDetector detector(Settings);
  EXPECT_FALSE(detector.CallActive()) << "no sound cards";
  // A RUNNING playback substream (pcm0p) beside a closed capture one must not count.
  MakeFile(Cards + QStringLiteral("/card0/pcm0p/sub0/status"), "state: RUNNING\n");  // playing
  MakeFile(Cards + QStringLiteral("/card0/pcm0c/sub0/status"), "closed\n");
  EXPECT_FALSE(detector.CallActive()) << "playing is no call";
  struct TCase {
    const char* Status;
    bool Call;
  };
  // Only a capture substream in state RUNNING is a call. PREPARED and PAUSED are not, whether or
  // not an owner_pid line follows.
  const TCase cases[] = {
      {"closed\n", false},
      {"state: PREPARED\nowner_pid   : 4242\n", false},
      {"state: RUNNING\nowner_pid   : 4242\n", true},
      {"state: PAUSED\n", false},
  };
  for (const auto& c : cases) {
    CaptureState(c.Status);
    EXPECT_EQ(detector.CallActive(), c.Call) << c.Status;
  }
}

TEST_F(CallDetectorTest, ASoundServerThatNeverAnswersFallsBackWithinItsTimeout) {
  // A socket where the server should be that takes connections and says nothing.
  ASSERT_TRUE(QDir().mkpath(Runtime() + QStringLiteral("/pulse")));
  // pulse/native in the runtime folder is where libpulse looks for the server, so the silent
  // listener takes its place.
  const std::string path = QFile::encodeName(Runtime()).toStdString() + "/pulse/native";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Since it never accepts, the listener lets connections succeed and then stays silent.
  ASSERT_EQ(listen(listener, 16), 0);

  CaptureState("state: RUNNING\n");
  Settings.SoundServerTimeout = CallDetectorSettings().SoundServerTimeout;
  LinuxCallDetector detector(Settings);
  const auto start = std::chrono::steady_clock::now();
  // The detector must give up on the silent server within its timeout and answer from the RUNNING
  // capture state, taking under 2 s in all.
  EXPECT_TRUE(detector.CallActive()) << "the capture device answers instead";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "no hang";
  CaptureState("closed\n");
  // A closed capture state turns the fallback answer false.
  EXPECT_FALSE(detector.CallActive());
  close(listener);
}

}  // namespace
