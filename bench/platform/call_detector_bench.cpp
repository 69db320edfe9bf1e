// One check of the call detector among a few hundred processes of the user: the whole walk
// for cameras when nobody holds one (the longest case), a check within its time budget, and
// the sound server's answer.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/linux/linux_call_detector.h"
#include "platform/linux/sound_capture.h"
#include "process_crowd.h"

namespace {

using namespace std::chrono_literals;

// A camera nobody holds, no sound cards and, unless started, no sound server.
struct Desk {
  Desk() {
    QDir().mkpath(Dir.filePath(QStringLiteral("dev")));
    QDir().mkpath(Dir.filePath(QStringLiteral("asound")));
    QDir().mkpath(Dir.filePath(QStringLiteral("runtime")));
    QFile(Dir.filePath(QStringLiteral("dev/video0"))).open(QIODevice::WriteOnly);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(Dir.filePath(QStringLiteral("runtime"))).constData(), 1);
    unsetenv("PULSE_SERVER");
    Settings.DeviceFolder = Dir.filePath(QStringLiteral("dev"));
    Settings.SoundCardFolder = Dir.filePath(QStringLiteral("asound"));
  }
  QTemporaryDir Dir;
  platform::CallDetectorSettings Settings;
};

int ProcessCount() {
  int count = 0;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString& name : proc.entryList(QDir::Dirs)) count += name.toInt() > 0;
  return count;
}

void Measure(benchmark::State& state, platform::CallDetectorSettings settings) {
  const ybc::test::ProcessCrowd crowd(int(state.range(0)), int(state.range(1)));
  platform::LinuxCallDetector detector(std::move(settings));
  for (auto _ : state) benchmark::DoNotOptimize(detector.CallActive());
  state.counters["processes"] = ProcessCount();
}

// Range: processes started, descriptors each holds besides its standard three.
void BM_WholeCameraWalk(benchmark::State& state) {
  Desk desk;
  desk.Settings.CameraScanBudget = 10s;
  Measure(state, desk.Settings);
}
BENCHMARK(BM_WholeCameraWalk)
    ->Args({300, 0})
    ->Args({300, 16})
    ->Args({300, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CheckWithinBudget(benchmark::State& state) {
  Desk desk;
  Measure(state, desk.Settings);
}
BENCHMARK(BM_CheckWithinBudget)
    ->Args({300, 0})
    ->Args({300, 16})
    ->Args({300, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The microphone question when no sound server runs, and the sound cards asked instead.
void BM_NoSoundServer(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::SoundServerRecording(desk.Settings.SoundServerTimeout));
    benchmark::DoNotOptimize(platform::SoundCardCapturing(QStringLiteral("/proc/asound")));
  }
}
BENCHMARK(BM_NoSoundServer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The microphone question to a PulseAudio server with a null source that nobody records.
void BM_SoundServerAnswer(benchmark::State& state) {
  Desk desk;
  const auto server = ybc::test::ChildProcess::Start(
      {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--log-level=error",
       "--load=module-native-protocol-unix", "--load=module-null-source source_name=microphone"});
  if (!server) {
    state.SkipWithError("pulseaudio cannot be started");
    return;
  }
  for (int i = 0; i < 500 && !platform::SoundServerRecording(1s); ++i) std::this_thread::sleep_for(20ms);
  // Long enough that a loaded machine still measures the answer, not the timeout.
  for (auto _ : state) {
    const auto recording = platform::SoundServerRecording(1s);
    if (!recording) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(recording);
  }
}
BENCHMARK(BM_SoundServerAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
