// The per-user directory of top-level windows that other processes can find by exact class
// name and title and send a message to (single instance: bring the running program forward).
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

// How long a probe or a message waits for the window's owner to answer.
inline constexpr std::chrono::milliseconds kWindowAnswerTimeout{5000};

// A published window whose owner does not answer in time (its event loop is stuck, or its
// socket accepts and never replies).
class WindowNotAnswering : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs on the thread that published the window, from its event loop; its result goes back
// to the sender.
using WindowMessageHandler = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// Keeps a window findable while it lives.
class WindowPublication {
 public:
  virtual ~WindowPublication() = default;
};

// Held while it lives: the claim of one class name and title. Of any number of claims made at
// once, by any processes of the user, exactly one holds; it ends with the object or with its
// process, however that ends.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
};

class IWindowDirectory {
 public:
  virtual ~IWindowDirectory() = default;

  // Publishes a window; the calling thread must run a Qt event loop for messages to arrive.
  // Throws when the directory cannot be used safely.
  [[nodiscard]] virtual std::unique_ptr<WindowPublication> Publish(const QString& className, const QString& title,
                                                                   WindowMessageHandler handler) = 0;
  // Claims the class name and title without waiting: nullptr while another claim holds them,
  // also one of this process. Throws when the directory cannot be used safely.
  [[nodiscard]] virtual std::unique_ptr<InstanceLock> TryLock(const QString& className, const QString& title) = 0;
  // The first published window whose class name and title equal these exactly (case
  // included); a window with an empty class name or title never matches. Throws
  // WindowNotAnswering when a window published under these texts does not answer.
  virtual std::optional<QString> FindWindow(const QString& className, const QString& title) = 0;
  // Sends a message and returns once the window's owner has handled it, with the handler's
  // result; nothing when the window is gone or its handler failed. Throws WindowNotAnswering
  // when no answer comes in time.
  virtual std::optional<intptr_t> SendMessage(const QString& window, uint32_t message, uintptr_t wParam,
                                              intptr_t lParam) = 0;
};

// The directory of the current user's session.
std::shared_ptr<IWindowDirectory> UserWindowDirectory();
// A directory in the given folder (created private to the user when missing) whose owners
// must answer within answerTimeout.
std::shared_ptr<IWindowDirectory> WindowDirectoryAt(const QString& folder,
                                                    std::chrono::milliseconds answerTimeout = kWindowAnswerTimeout);

}  // namespace platform
