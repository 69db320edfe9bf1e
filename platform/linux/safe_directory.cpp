/*
 * Creates folders and files below one root without passing through symbolic links, working on open
 * descriptors rather than on paths. OpenSafeDirectory creates and opens the root. Every later call
 * walks from a duplicate of that descriptor, one name at a time, with the *at calls, so each step
 * is relative to the folder just opened. Failures other than a link throw std::system_error
 * carrying errno.
 */
#include "platform/safe_directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "platform/linux/descriptor_file.h"
#include "platform/linux/file_descriptor.h"

namespace platform {

namespace {

// errno must still hold the failing call's code when this runs, so nothing may come between that
// call and Fail.
[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

bool IsLink(int folder, const QByteArray& name) {
  struct stat status {};
  return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

class DescriptorDirectory final : public SafeDirectory {
 public:
  explicit DescriptorDirectory(FileDescriptor root) : FRoot(std::move(root)) {}

  // An empty list yields the root itself.
  bool CreateFolder(const QStringList& parts) override { return bool(OpenChain(parts, parts.size())); }

  std::unique_ptr<File> CreateFile(const QStringList& parts, uint32_t permissions) override {
    // parts must not be empty: the folder is made of all parts but the last.
    const FileDescriptor folder = OpenChain(parts, parts.size() - 1);
    if (!folder) return nullptr;
    const QByteArray name = QFile::encodeName(parts.last());
    // Any existing entry of that name, a link included, is removed first, so O_EXCL then creates a
    // fresh file. A missing entry is fine.
    if (::unlinkat(folder.Get(), name.constData(), 0) != 0 && errno != ENOENT) Fail("a file cannot be replaced");
    FileDescriptor file(::openat(folder.Get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 mode_t(permissions)));
    if (!file) Fail("a file cannot be created");
    return MakeDescriptorFile(std::move(file));
  }

 private:
  // The folder made of the first count parts, created where missing; not open when one of
  // them is a symbolic link.
  FileDescriptor OpenChain(const QStringList& parts, qsizetype count) {
    // A duplicate, so replacing current further down never closes FRoot.
    FileDescriptor current(::fcntl(FRoot.Get(), F_DUPFD_CLOEXEC, 0));
    if (!current) Fail("the folder cannot be used");
    for (qsizetype i = 0; i < count; ++i) {
      const QByteArray name = QFile::encodeName(parts[i]);
      // 0777 is narrowed by the umask. An existing entry of any kind passes here and is checked by
      // the open below.
      if (::mkdirat(current.Get(), name.constData(), 0777) != 0 && errno != EEXIST) Fail("a folder cannot be created");
      FileDescriptor next(::openat(current.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next) {
        // Only a link gives the empty result that callers treat as refusal; any other failure to
        // open, such as a plain file of that name, throws.
        if (IsLink(current.Get(), name)) return FileDescriptor();
        Fail("a folder cannot be opened");
      }
      current = std::move(next);
    }
    return current;
  }

  FileDescriptor FRoot;
};

}  // namespace

std::unique_ptr<SafeDirectory> OpenSafeDirectory(const QString& folder) {
  if (!QDir().mkpath(folder)) throw std::runtime_error("the folder cannot be created");
  // The root path itself may pass through links; only the parts given later are opened with
  // O_NOFOLLOW.
  FileDescriptor root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) Fail("the folder cannot be opened");
  return std::make_unique<DescriptorDirectory>(std::move(root));
}

}  // namespace platform
