// Windows are local sockets in a directory private to the user, one per published window,
// named from a digest of the exact class name and title. A request carries the texts it
// looks for, so that the owner compares them exactly; a message is answered only after the
// owner's handler has run on the owner's thread.
#include "platform/window_directory.h"

#include "platform/error_throttle.h"
#include "platform/linux/file_descriptor.h"
#include "platform/mutex.h"
#include "platform/never_destroyed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <list>
#include <map>
#include <stdexcept>
#include <thread>

namespace platform {

namespace {

constexpr char kMagic[4] = {'Y', 'B', 'W', '1'};
constexpr uint32_t kMaxTextBytes = 64 * 1024;

enum RequestKind : uint32_t { kProbe = 1, kMessage = 2 };
enum ReplyStatus : uint32_t { kOtherWindow = 0, kHandled = 1, kFailed = 2 };

struct RequestHeader {
  char Magic[4];
  uint32_t Kind;
  uint32_t Message;
  uint32_t ClassBytes;
  uint64_t WParam;
  int64_t LParam;
  uint32_t TitleBytes;
  uint32_t Reserved;
};

struct Reply {
  uint32_t Status;
  uint32_t Reserved;
  int64_t Result;
};

struct Request {
  RequestHeader Header{};
  QByteArray ClassName;
  QByteArray Title;
};

QByteArray Serialize(const Request& request) {
  QByteArray bytes(reinterpret_cast<const char*>(&request.Header), sizeof(RequestHeader));
  return bytes + request.ClassName + request.Title;
}

Request MakeRequest(RequestKind kind, const QString& className, const QString& title, uint32_t message = 0,
                    uintptr_t wParam = 0, intptr_t lParam = 0) {
  Request request;
  std::memcpy(request.Header.Magic, kMagic, sizeof(kMagic));
  request.Header.Kind = kind;
  request.Header.Message = message;
  request.Header.WParam = wParam;
  request.Header.LParam = lParam;
  request.ClassName = className.toUtf8();
  request.Title = title.toUtf8();
  request.Header.ClassBytes = uint32_t(request.ClassName.size());
  request.Header.TitleBytes = uint32_t(request.Title.size());
  return request;
}

QString Digest(const QString& className, const QString& title) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(className.toUtf8());
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(title.toUtf8());
  return QString::fromLatin1(hash.result().toHex().left(24));
}

bool FillAddress(const QString& path, sockaddr_un& address) {
  const QByteArray bytes = QFile::encodeName(path);
  if (size_t(bytes.size()) >= sizeof(address.sun_path)) return false;
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

using Deadline = std::chrono::steady_clock::time_point;

// Waits until fd is ready for events; false once the deadline has passed.
bool Ready(int fd, short events, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, int(left.count()));
    // An error is reported by the call that follows.
    if (n > 0 || (n < 0 && errno != EINTR)) return true;
  }
}

// Sends, or receives, the whole buffer on a non-blocking socket by the deadline; false when
// the other end went away. Throws WindowNotAnswering when the time runs out.
template <class Transfer>
bool TransferAll(int fd, char* data, size_t size, short events, Deadline deadline, Transfer transfer) {
  while (size > 0) {
    const ssize_t n = transfer(fd, data, size);
    if (n > 0) {
      data += n;
      size -= size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!Ready(fd, events, deadline)) throw WindowNotAnswering("the window's owner does not answer");
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The process ids in socket names "<digest>-<pid>-<n>.sock".
pid_t OwnerOf(const QString& fileName) {
  const QStringList parts = fileName.chopped(5).split(u'-');
  return parts.size() == 3 ? pid_t(parts[1].toInt()) : 0;
}

// A published window of this process.
struct LocalWindow {
  std::thread::id Thread;
  QByteArray ClassName;
  QByteArray Title;
  WindowMessageHandler Handler;
};

// Answers a request for one window: texts compared exactly, a message handled by the handler.
Reply Answer(const LocalWindow& window, const Request& request) {
  Reply reply{kOtherWindow, 0, 0};
  if (request.Header.Kind == kProbe) {
    if (!window.ClassName.isEmpty() && !window.Title.isEmpty() && request.ClassName == window.ClassName &&
        request.Title == window.Title) {
      reply.Status = kHandled;
    }
    return reply;
  }
  try {
    reply.Result =
        window.Handler(request.Header.Message, uintptr_t(request.Header.WParam), intptr_t(request.Header.LParam));
    reply.Status = kHandled;
  } catch (...) {
    // Nothing is thrown through the event loop; the sender learns that it failed.
    platform::ReportPassedOver("YBCFramework", "a window's message handler");
    reply.Status = kFailed;
  }
  return reply;
}

// The windows this process published, so that a request from the owning thread is answered
// directly instead of waiting for its own event loop.
class LocalWindows {
 public:
  void Add(const QString& path, const LocalWindow* window) {
    ybc::TYBCLock lock(FMutex);
    FWindows[path] = window;
  }
  void Remove(const QString& path) {
    ybc::TYBCLock lock(FMutex);
    FWindows.erase(path);
  }
  const LocalWindow* OnThisThread(const QString& path) {
    ybc::TYBCLock lock(FMutex);
    const auto it = FWindows.find(path);
    return it != FWindows.end() && it->second->Thread == std::this_thread::get_id() ? it->second : nullptr;
  }

 private:
  ybc::TYBCMutex FMutex;
  std::map<QString, const LocalWindow*> FWindows YBC_GUARDED_BY(FMutex);
};

// Never destroyed: a window may be withdrawn after the exit handlers have run.
LocalWindows& Locals() {
  static NeverDestroyed<LocalWindows> locals;
  return locals.Get();
}

// One connection being read by the owner of a window.
struct Connection {
  std::unique_ptr<FileDescriptor> Fd;
  std::unique_ptr<QSocketNotifier> Notifier;
  QByteArray Buffer;
};

class SocketPublication final : public WindowPublication {
 public:
  SocketPublication(QString path, LocalWindow window) : FPath(std::move(path)), FWindow(std::move(window)) {
    sockaddr_un address{};
    if (!FillAddress(FPath, address)) throw std::runtime_error("window directory path too long");
    FListener = std::make_unique<FileDescriptor>(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (FListener->Get() < 0 || ::bind(FListener->Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(FListener->Get(), 16) != 0) {
      throw std::runtime_error("cannot publish window");
    }
    FNotifier = std::make_unique<QSocketNotifier>(FListener->Get(), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, &FContext, [this] { AcceptAll(); });
    Locals().Add(FPath, &FWindow);
  }

  ~SocketPublication() override {
    Locals().Remove(FPath);
    FNotifier.reset();
    FConnections.clear();
    ::unlink(QFile::encodeName(FPath).constData());
  }

 private:
  void AcceptAll() {
    for (;;) {
      const int fd = ::accept4(FListener->Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      auto connection = std::make_unique<Connection>();
      connection->Fd = std::make_unique<FileDescriptor>(fd);
      // Only the user's own processes are served.
      ucred peer{};
      socklen_t length = sizeof(peer);
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) continue;
      connection->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      Connection* raw = connection.get();
      QObject::connect(raw->Notifier.get(), &QSocketNotifier::activated, &FContext, [this, raw] { Read(raw); });
      FConnections.push_back(std::move(connection));
    }
  }

  void Read(Connection* connection) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::recv(connection->Fd->Get(), chunk, sizeof(chunk), 0);
      if (n > 0) {
        connection->Buffer.append(chunk, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      Close(connection);  // end of file or error before a whole request
      return;
    }
    if (connection->Buffer.size() < qsizetype(sizeof(RequestHeader))) return;
    Request request;
    std::memcpy(&request.Header, connection->Buffer.constData(), sizeof(RequestHeader));
    if (std::memcmp(request.Header.Magic, kMagic, sizeof(kMagic)) != 0 || request.Header.ClassBytes > kMaxTextBytes ||
        request.Header.TitleBytes > kMaxTextBytes) {
      Close(connection);
      return;
    }
    const qsizetype total = qsizetype(sizeof(RequestHeader)) + request.Header.ClassBytes + request.Header.TitleBytes;
    if (connection->Buffer.size() < total) return;
    request.ClassName = connection->Buffer.mid(sizeof(RequestHeader), request.Header.ClassBytes);
    request.Title =
        connection->Buffer.mid(sizeof(RequestHeader) + request.Header.ClassBytes, request.Header.TitleBytes);
    connection->Notifier->setEnabled(false);
    const Reply reply = Answer(FWindow, request);
    WriteAll(connection->Fd->Get(), reinterpret_cast<const char*>(&reply), sizeof(reply));
    Close(connection);
  }

  // The notifier may be the one whose signal is running: it goes later, from the loop.
  void Close(Connection* connection) {
    connection->Notifier->setEnabled(false);
    connection->Notifier.release()->deleteLater();
    FConnections.remove_if([&](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
  }

  QString FPath;
  LocalWindow FWindow;
  QObject FContext;
  std::unique_ptr<FileDescriptor> FListener;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::list<std::unique_ptr<Connection>> FConnections;
};

// flock on a file that is never removed: removing it would let a later claim lock a new file
// while an older one still holds the old.
class FileInstanceLock final : public InstanceLock {
 public:
  explicit FileInstanceLock(int fd) : FFd(fd) {}
  int Fd() const { return FFd.Get(); }

 private:
  FileDescriptor FFd;
};

class SocketWindowDirectory final : public IWindowDirectory {
 public:
  SocketWindowDirectory(QString folder, std::chrono::milliseconds answerTimeout)
      : FFolder(std::move(folder)), FAnswerTimeout(answerTimeout) {
    if (!FFolder.endsWith(u'/')) FFolder += u'/';
  }

  std::unique_ptr<WindowPublication> Publish(const QString& className, const QString& title,
                                             WindowMessageHandler handler) override {
    if (!EnsurePrivateFolder()) throw std::runtime_error("window directory is not private to the user");
    static std::atomic<int> serial{0};
    const QString path = FFolder + Digest(className, title) + u'-' + QString::number(::getpid()) + u'-' +
                         QString::number(++serial) + QStringLiteral(".sock");
    return std::make_unique<SocketPublication>(
        path, LocalWindow{std::this_thread::get_id(), className.toUtf8(), title.toUtf8(), std::move(handler)});
  }

  std::unique_ptr<InstanceLock> TryLock(const QString& className, const QString& title) override {
    if (!EnsurePrivateFolder()) throw std::runtime_error("window directory is not private to the user");
    const QByteArray path = QFile::encodeName(FFolder + Digest(className, title) + QStringLiteral(".lock"));
    auto lock =
        std::make_unique<FileInstanceLock>(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    const int fd = lock->Fd();
    if (fd < 0) throw std::runtime_error("cannot open the instance lock");
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return nullptr;
      if (errno != EINTR) throw std::runtime_error("cannot take the instance lock");
    }
    return lock;
  }

  std::optional<QString> FindWindow(const QString& className, const QString& title) override {
    if (className.isEmpty() || title.isEmpty() || !IsPrivateFolder()) return std::nullopt;
    const QDir folder(FFolder);
    const QStringList names =
        folder.entryList({Digest(className, title) + QStringLiteral("-*.sock")}, QDir::System, QDir::Name);
    const Request probe = MakeRequest(kProbe, className, title);
    // One that answers wins over one that does not.
    bool unanswered = false;
    for (const QString& name : names) {
      try {
        const auto reply = Exchange(FFolder + name, probe);
        if (reply && reply->Status == kHandled) return FFolder + name;
      } catch (const WindowNotAnswering&) {
        unanswered = true;
      }
    }
    if (unanswered) throw WindowNotAnswering("a window published under these texts does not answer");
    return std::nullopt;
  }

  std::optional<intptr_t> SendMessage(const QString& window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) override {
    if (!IsPrivateFolder()) return std::nullopt;
    const auto reply = Exchange(window, MakeRequest(kMessage, {}, {}, message, wParam, lParam));
    if (!reply || reply->Status != kHandled) return std::nullopt;
    return intptr_t(reply->Result);
  }

 private:
  bool EnsurePrivateFolder() {
    QDir().mkpath(QFileInfo(FFolder.chopped(1)).absolutePath());
    ::mkdir(QFile::encodeName(FFolder).constData(), 0700);
    return IsPrivateFolder();
  }

  // Ours alone: a real folder, owned by the user, closed to everyone else.
  bool IsPrivateFolder() const {
    struct stat info {};
    if (::lstat(QFile::encodeName(FFolder).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
  }

  // The owner's reply; nothing when the window is gone. Throws WindowNotAnswering when the
  // owner does not answer in time.
  std::optional<Reply> Exchange(const QString& path, const Request& request) {
    if (const LocalWindow* local = Locals().OnThisThread(path)) return Answer(*local, request);
    sockaddr_un address{};
    if (!FillAddress(path, address)) return std::nullopt;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0) return std::nullopt;
    const Deadline deadline = std::chrono::steady_clock::now() + FAnswerTimeout;
    while (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      // A full backlog: the owner accepts nothing.
      if (error == EAGAIN) {
        if (std::chrono::steady_clock::now() >= deadline)
          throw WindowNotAnswering("the window's owner accepts nothing");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      // A window whose process has gone leaves its socket behind.
      const pid_t owner = OwnerOf(QFileInfo(path).fileName());
      if (error == ECONNREFUSED && owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
        ::unlink(QFile::encodeName(path).constData());
      }
      return std::nullopt;
    }
    QByteArray bytes = Serialize(request);
    Reply reply{};
    const auto send = [](int socket, char* data, size_t size) { return ::send(socket, data, size, MSG_NOSIGNAL); };
    const auto receive = [](int socket, char* data, size_t size) { return ::recv(socket, data, size, 0); };
    if (!TransferAll(fd.Get(), bytes.data(), size_t(bytes.size()), POLLOUT, deadline, send) ||
        !TransferAll(fd.Get(), reinterpret_cast<char*>(&reply), sizeof(reply), POLLIN, deadline, receive)) {
      return std::nullopt;
    }
    return reply;
  }

  QString FFolder;
  const std::chrono::milliseconds FAnswerTimeout;
};

}  // namespace

std::shared_ptr<IWindowDirectory> WindowDirectoryAt(const QString& folder, std::chrono::milliseconds answerTimeout) {
  return std::make_shared<SocketWindowDirectory>(folder, answerTimeout);
}

std::shared_ptr<IWindowDirectory> UserWindowDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return WindowDirectoryAt(runtime + QStringLiteral("/ybc-windows/"));
  return WindowDirectoryAt(QDir::tempPath() + QStringLiteral("/ybc-windows-") + QString::number(::getuid()) + u'/');
}

}  // namespace platform
