/*
 * Tells whether anything records from a microphone, in two ways. SoundServerRecording loads the
 * sound server's client library on first use and connects without starting a server. It then asks
 * for the sources and the recording streams, running its own main loop until both lists end or the
 * deadline passes. A stream recording from a source that is not a monitor counts as recording, and
 * any failure or timeout gives no answer rather than false. SoundCardCapturing reads the kernel's
 * status files for capture substreams directly.
 */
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

#include "platform/shared_library.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The sound server's client library, loaded at the first question rather than with the program:
// it and what it pulls in (sound file codecs among them) are a dozen libraries a start needs not.
struct TPulse {
  std::unique_ptr<SharedLibrary> Library;
  decltype(&pa_mainloop_new) MainloopNew = nullptr;
  decltype(&pa_mainloop_free) MainloopFree = nullptr;
  decltype(&pa_mainloop_get_api) MainloopGetApi = nullptr;
  decltype(&pa_mainloop_prepare) MainloopPrepare = nullptr;
  decltype(&pa_mainloop_poll) MainloopPoll = nullptr;
  decltype(&pa_mainloop_dispatch) MainloopDispatch = nullptr;
  decltype(&pa_context_new) ContextNew = nullptr;
  decltype(&pa_context_connect) ContextConnect = nullptr;
  decltype(&pa_context_disconnect) ContextDisconnect = nullptr;
  decltype(&pa_context_unref) ContextUnref = nullptr;
  decltype(&pa_context_get_state) ContextGetState = nullptr;
  decltype(&pa_context_get_source_info_list) GetSourceInfoList = nullptr;
  decltype(&pa_context_get_source_output_info_list) GetSourceOutputInfoList = nullptr;
  decltype(&pa_operation_unref) OperationUnref = nullptr;
};

// Each pointer type comes from the header through decltype, so every later call is checked against
// the declared signature.
template <typename T>
bool Bind(const SharedLibrary& library, const char* name, T& function) {
  function = reinterpret_cast<T>(library.Symbol(name));
  return function != nullptr;
}

// Loaded once and kept for the run; nullptr when the library or one of its functions is missing.
const TPulse* Pulse() {
  // A function-local static is initialised once, even when first calls are concurrent. A failed
  // load is kept as well, so the library is not tried again during the run.
  static const std::unique_ptr<const TPulse> pulse = []() -> std::unique_ptr<const TPulse> {
    auto loaded = std::make_unique<TPulse>();
    loaded->Library = LoadSharedLibrary("libpulse.so.0");
    if (!loaded->Library) return nullptr;
    const SharedLibrary& library = *loaded->Library;
    const bool bound = Bind(library, "pa_mainloop_new", loaded->MainloopNew) &&
                       Bind(library, "pa_mainloop_free", loaded->MainloopFree) &&
                       Bind(library, "pa_mainloop_get_api", loaded->MainloopGetApi) &&
                       Bind(library, "pa_mainloop_prepare", loaded->MainloopPrepare) &&
                       Bind(library, "pa_mainloop_poll", loaded->MainloopPoll) &&
                       Bind(library, "pa_mainloop_dispatch", loaded->MainloopDispatch) &&
                       Bind(library, "pa_context_new", loaded->ContextNew) &&
                       Bind(library, "pa_context_connect", loaded->ContextConnect) &&
                       Bind(library, "pa_context_disconnect", loaded->ContextDisconnect) &&
                       Bind(library, "pa_context_unref", loaded->ContextUnref) &&
                       Bind(library, "pa_context_get_state", loaded->ContextGetState) &&
                       Bind(library, "pa_context_get_source_info_list", loaded->GetSourceInfoList) &&
                       Bind(library, "pa_context_get_source_output_info_list", loaded->GetSourceOutputInfoList) &&
                       Bind(library, "pa_operation_unref", loaded->OperationUnref);
    if (!bound) return nullptr;
    return loaded;
  }();
  return pulse.get();
}

// These deleters hold the function table, since the library's functions are reached only through
// it.
struct MainloopFree {
  const TPulse* Pa;
  void operator()(pa_mainloop* loop) const noexcept { Pa->MainloopFree(loop); }
};
struct ContextEnd {
  const TPulse* Pa;
  void operator()(pa_context* context) const noexcept {
    Pa->ContextDisconnect(context);
    Pa->ContextUnref(context);
  }
};
struct OperationUnref {
  const TPulse* Pa;
  void operator()(pa_operation* operation) const noexcept { Pa->OperationUnref(operation); }
};

// What the server told about its sources and recording streams.
struct Replies {
  std::set<uint32_t> Monitors;  // sources that record what an output plays
  std::vector<uint32_t> RecordedSources;
  // Counts the lists that have ended; the wait stops at two, the sources and the streams.
  int ListsDone = 0;
  bool Failed = false;

  // An eol below zero marks a list that ended in an error. It still counts as ended, so the loop
  // stops.
  void ListEnded(int eol) {
    if (eol < 0) Failed = true;
    ++ListsDone;
  }
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto& replies = *static_cast<Replies*>(data);
  // The callback runs once per entry and a last time with eol set; a null info is also taken as
  // the end.
  if (eol != 0 || info == nullptr) {
    replies.ListEnded(eol);
    return;
  }
  // Monitor sources record what an output plays, so a stream reading one does not mean a
  // microphone is in use.
  if (info->monitor_of_sink != PA_INVALID_INDEX) replies.Monitors.insert(info->index);
}

void OnSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* data) {
  auto& replies = *static_cast<Replies*>(data);
  if (eol != 0 || info == nullptr) {
    replies.ListEnded(eol);
    return;
  }
  // Only the source index is kept; several streams on one source repeat it.
  replies.RecordedSources.push_back(info->source);
}

}  // namespace

std::optional<bool> SoundServerRecording(std::chrono::milliseconds timeout) {
  // The deadline is fixed before the library loads, so a slow first load counts against the
  // timeout.
  const Clock::time_point deadline = Clock::now() + timeout;
  const TPulse* pa = Pulse();
  if (pa == nullptr) return std::nullopt;
  const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa->MainloopNew(), MainloopFree{pa});
  if (!loop) return std::nullopt;
  // Declared before the context, so that it outlives every callback that may write to it.
  Replies replies;
  const std::unique_ptr<pa_context, ContextEnd> context(pa->ContextNew(pa->MainloopGetApi(loop.get()), "伏案宝"),
                                                        ContextEnd{pa});
  if (!context) return std::nullopt;
  // With NOAUTOSPAWN, when no server runs, the question fails rather than starting one.
  if (pa->ContextConnect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return std::nullopt;

  std::unique_ptr<pa_operation, OperationUnref> sources(nullptr, OperationUnref{pa});
  std::unique_ptr<pa_operation, OperationUnref> outputs(nullptr, OperationUnref{pa});
  // Each round checks the state first, requests both lists once the context is ready, then waits
  // in the loop for at most the time left.
  while (replies.ListsDone < 2) {
    const pa_context_state_t state = pa->ContextGetState(context.get());
    // A failed or terminated context means no server answers.
    if (!PA_CONTEXT_IS_GOOD(state)) return std::nullopt;
    // The check on sources keeps the lists from being requested twice; both are requested
    // together.
    if (state == PA_CONTEXT_READY && !sources) {
      sources.reset(pa->GetSourceInfoList(context.get(), OnSource, &replies));
      outputs.reset(pa->GetSourceOutputInfoList(context.get(), OnSourceOutput, &replies));
      if (!sources || !outputs) return std::nullopt;
    }
    // Example: with a 20 ms timeout and 15 ms already spent, left is 5000 microseconds, the unit
    // prepare takes. The min keeps the value within an int.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (pa->MainloopPrepare(loop.get(), int(std::min<int64_t>(left.count(), INT_MAX))) < 0 ||
        pa->MainloopPoll(loop.get()) < 0 || pa->MainloopDispatch(loop.get()) < 0) {
      return std::nullopt;
    }
  }
  // A list that ended in an error gives no answer, even when the other list shows a recording
  // stream.
  if (replies.Failed) return std::nullopt;
  for (const uint32_t source : replies.RecordedSources) {
    // Example: streams on sources 3 and 7, where only 7 is a monitor. Source 3 is not a monitor,
    // so the answer is true.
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
        // Only the first line is read, and at most 64 bytes of it.
        if (status.open(QIODevice::ReadOnly) && status.readLine(64).startsWith("state: RUNNING")) return true;
      }
    }
  }
  return false;
}

}  // namespace platform
