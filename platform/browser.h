// Opening an address in the user's web browser, with word back of whether one took it.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace platform {

// How long the desktop's opener may run before a browser counts as open: some keep the
// browser they start in the foreground and end only when it closes.
inline constexpr std::chrono::milliseconds kBrowserPatience{10000};

// Hands the address to the desktop's opener (xdg-open, found on the PATH, an argument vector,
// never a shell) and tells done, once, on the calling thread's event loop: false when the
// opener is missing, cannot start or gives up (no browser: its exit status is not 0); true when
// it ended well or still runs after patience. Nothing is told when the application ends first.
void OpenInBrowser(const QString& url, std::function<void(bool opened)> done,
                   std::chrono::milliseconds patience = kBrowserPatience);

}  // namespace platform
