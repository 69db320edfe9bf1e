#include "platform/linux/sound_capture.h"

#include <pulse/pulseaudio.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct MainloopFree {
  void operator()(pa_mainloop* loop) const noexcept { pa_mainloop_free(loop); }
};
struct ContextEnd {
  void operator()(pa_context* context) const noexcept {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};
struct OperationUnref {
  void operator()(pa_operation* operation) const noexcept { pa_operation_unref(operation); }
};

// What the server told about its sources and recording streams.
struct Replies {
  std::set<uint32_t> Monitors;  // sources that record what an output plays
  std::vector<uint32_t> RecordedSources;
  int ListsDone = 0;
  bool Failed = false;

  void ListEnded(int eol) {
    if (eol < 0) Failed = true;
    ++ListsDone;
  }
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto& replies = *static_cast<Replies*>(data);
  if (eol != 0 || info == nullptr) {
    replies.ListEnded(eol);
    return;
  }
  if (info->monitor_of_sink != PA_INVALID_INDEX) replies.Monitors.insert(info->index);
}

void OnSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* data) {
  auto& replies = *static_cast<Replies*>(data);
  if (eol != 0 || info == nullptr) {
    replies.ListEnded(eol);
    return;
  }
  replies.RecordedSources.push_back(info->source);
}

}  // namespace

std::optional<bool> SoundServerRecording(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
  if (!loop) return std::nullopt;
  // Declared before the context, so that it outlives every callback that may write to it.
  Replies replies;
  const std::unique_ptr<pa_context, ContextEnd> context(pa_context_new(pa_mainloop_get_api(loop.get()), "伏案宝"));
  if (!context) return std::nullopt;
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return std::nullopt;

  std::unique_ptr<pa_operation, OperationUnref> sources;
  std::unique_ptr<pa_operation, OperationUnref> outputs;
  while (replies.ListsDone < 2) {
    const pa_context_state_t state = pa_context_get_state(context.get());
    if (!PA_CONTEXT_IS_GOOD(state)) return std::nullopt;
    if (state == PA_CONTEXT_READY && !sources) {
      sources.reset(pa_context_get_source_info_list(context.get(), OnSource, &replies));
      outputs.reset(pa_context_get_source_output_info_list(context.get(), OnSourceOutput, &replies));
      if (!sources || !outputs) return std::nullopt;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (pa_mainloop_prepare(loop.get(), int(std::min<int64_t>(left.count(), INT_MAX))) < 0 ||
        pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0) {
      return std::nullopt;
    }
  }
  if (replies.Failed) return std::nullopt;
  for (const uint32_t source : replies.RecordedSources) {
    if (!replies.Monitors.contains(source)) return true;
  }
  return false;
}

bool SoundCardCapturing(const QString& cardFolder) {
  const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot;
  for (const QString& card : QDir(cardFolder).entryList({QStringLiteral("card*")}, folders)) {
    const QDir cardDir(cardFolder + u'/' + card);
    for (const QString& pcm : cardDir.entryList({QStringLiteral("pcm*c")}, folders)) {
      const QDir pcmDir(cardDir.filePath(pcm));
      for (const QString& sub : pcmDir.entryList({QStringLiteral("sub*")}, folders)) {
        QFile status(pcmDir.filePath(sub) + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly) && status.readLine(64).startsWith("state: RUNNING")) return true;
      }
    }
  }
  return false;
}

}  // namespace platform
