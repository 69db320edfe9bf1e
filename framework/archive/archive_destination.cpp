/*
 * Creates archive items only beneath one held-open folder. ItemParts turns an item path into
 * checked parts. CreateFolder and CreateFile pass those parts to OpenChain, which walks down from
 * a copy of the root descriptor one folder at a time with mkdirat and openat and never follows a
 * symbolic link. A link on the way gives an empty descriptor instead of an error, and other system
 * failures throw std::system_error with errno.
 */
#include "archive/archive_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <system_error>

namespace sevenzip {

namespace {

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// AT_SYMLINK_NOFOLLOW makes fstatat describe the entry itself, so this is true only for a link. A
// missing entry gives false.
bool IsLink(int folder, const QByteArray& name) {
  struct stat status {};
  return fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

TArchiveDestination::TArchiveDestination(const QString& folder) {
  if (!QDir().mkpath(folder)) throw std::runtime_error("the destination folder cannot be created");
  FRoot = TFileDescriptor(open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!FRoot) Fail("the destination folder cannot be opened");
}

std::optional<QStringList> TArchiveDestination::ItemParts(const QString& path) {
  // Example: "a/./b\\c" gives a, b, c, while "/etc", "\\x" and "C:x" give none.
  if (path.isEmpty() || path[0] == u'/' || path[0] == u'\\') return std::nullopt;
  if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) return std::nullopt;
  QStringList parts;
  for (const QString& part : path.split(QRegularExpression(QStringLiteral(R"([/\\])")))) {
    if (part.isEmpty() || part == u".") continue;
    if (part == u".." || part.contains(QChar(0))) return std::nullopt;
    parts.append(part);
  }
  // A path made only of separators and dots, such as "./", is refused.
  if (parts.isEmpty()) return std::nullopt;
  return parts;
}

TFileDescriptor TArchiveDestination::OpenChain(const QStringList& parts, qsizetype count) {
  // The chain is walked on a duplicate, so replacing current never closes FRoot.
  TFileDescriptor current(fcntl(FRoot.Get(), F_DUPFD_CLOEXEC, 0));
  if (!current) Fail("the destination folder cannot be used");
  for (qsizetype i = 0; i < count; ++i) {
    const QByteArray name = QFile::encodeName(parts[i]);
    // An existing entry is accepted here, and the openat below decides whether it is a folder.
    if (mkdirat(current.Get(), name.constData(), 0777) != 0 && errno != EEXIST) Fail("a folder cannot be created");
    TFileDescriptor next(openat(current.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) {
      if (IsLink(current.Get(), name)) return TFileDescriptor();
      Fail("a folder cannot be opened");
    }
    current = std::move(next);
  }
  return current;
}

bool TArchiveDestination::CreateFolder(const QStringList& parts) { return bool(OpenChain(parts, parts.size())); }

TFileDescriptor TArchiveDestination::CreateFile(const QStringList& parts, mode_t mode) {
  // Expects at least one part, as ItemParts ensures. The last part names the file and the rest its
  // folders.
  const TFileDescriptor folder = OpenChain(parts, parts.size() - 1);
  if (!folder) return TFileDescriptor();
  const QByteArray name = QFile::encodeName(parts.last());
  // Unlinking first and then creating with O_EXCL and O_NOFOLLOW means a link of that name is
  // removed, never written through.
  if (unlinkat(folder.Get(), name.constData(), 0) != 0 && errno != ENOENT) Fail("a file cannot be replaced");
  TFileDescriptor file(
      openat(folder.Get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file) Fail("a file cannot be created");
  return file;
}

}  // namespace sevenzip
