// Where the activity hook learns of the user's input in this session, and whether key
// strokes and clicks can be counted there.
#pragma once

namespace platform {

enum class TInputSource {
  Nothing,            // nothing to watch: the user counts as present
  XInput2,            // the X server's raw input events: counts and times every input
  ExtIdleNotify,      // the Wayland compositor's ext-idle-notify-v1: idle time only
  KdeIdle,            // the Wayland compositor's org_kde_kwin_idle: idle time only
  MutterIdleMonitor,  // org.gnome.Mutter.IdleMonitor on the session bus: idle time only
};

// The first source this session offers. In a Wayland session (WAYLAND_DISPLAY set) an X
// client sees only the input of X windows, so the compositor's idle time comes first:
// ext-idle-notify-v1, org_kde_kwin_idle, Mutter's IdleMonitor, then XInput 2. Outside
// Wayland only XInput 2. Probes the session: a compositor round trip, a session-bus call of at
// most a second and an X connection, usually a few milliseconds.
TInputSource DetectInputSource();

// The name said on standard error and in reports.
const char* InputSourceName(TInputSource source);

// Whether the activity hook counts key strokes, clicks, moves and wheel turns in this
// session: only through XInput 2; a compositor tells idle time and nothing more. Probes the
// session like DetectInputSource; keep the answer.
bool InputCountsAvailable();

}  // namespace platform
