// The startup entry writer and the install folder setting.
#include "platform/install.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

namespace {

using platform::CreateShortcut;
using platform::WriteInstallValue;

// The expected lines follow the desktop entry rules. A plain path stays bare, and a path with a
// space is double-quoted. Inside quotes, $, the backquote and the double quote each get a
// backslash, which string escaping then doubles. A percent sign becomes %%, and an argument with a
// space is quoted on its own.
TEST(Install, ExecLinesAreQuotedForTheDesktop) {
  const QString folder = qEnvironmentVariable("TMPDIR") + QStringLiteral("/entries/");
  struct TCase {
    QString Target;
    QStringList Arguments;
    QString Exec;
  };
  const TCase cases[] = {
      {QStringLiteral("/usr/bin/YBOffice"), {}, QStringLiteral("Exec=/usr/bin/YBOffice")},
      {QStringLiteral("/opt/a b/YBOffice"), {}, QStringLiteral("Exec=\"/opt/a b/YBOffice\"")},
      {QStringLiteral("/opt/$HOME`x`/\"q\"/YBOffice"),
       {},
       QStringLiteral("Exec=\"/opt/\\\\$HOME\\\\`x\\\\`/\\\\\"q\\\\\"/YBOffice\"")},
      {QStringLiteral("/opt/100%/YBOffice"),
       {QStringLiteral("--x y")},
       QStringLiteral("Exec=/opt/100%%/YBOffice \"--x y\"")},
  };
  for (const auto& c : cases) {
    // Every case writes the same non-ASCII file name, so each check reads only that case's entry.
    const QString link = folder + QStringLiteral("伏案宝.desktop");
    ASSERT_TRUE(CreateShortcut(link, c.Target, c.Arguments, QStringLiteral("d"))) << c.Target.toStdString();
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Exec line must match a whole line of the entry.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    EXPECT_TRUE(lines.contains(c.Exec)) << lines.join(u'|').toStdString();
  }
  // A target holding a newline is refused, and so is a relative path; neither writes a file, as
  // the last check confirms.
  EXPECT_FALSE(CreateShortcut(folder + QStringLiteral("x.desktop"), QStringLiteral("/a\nExec=/bin/evil"), {}, {}));
  EXPECT_FALSE(CreateShortcut(folder + QStringLiteral("x.desktop"), QStringLiteral("relative/YBOffice"), {}, {}));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("x.desktop")));
}

TEST(Install, InstallFolderIsKeptInTheUsersSettings) {
  // The first argument becomes the settings group and the second the key, read back below as
  // "group/key".
  WriteInstallValue(QStringLiteral("伏案宝"), QStringLiteral("Install"), QStringLiteral("/opt/伏案宝"));
  // With no application name, QSettings keeps the user's native settings in the organization's
  // .conf file under XDG_CONFIG_HOME, which the last check looks for.
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("澄石工作室"));
  EXPECT_EQ(settings.value(QStringLiteral("伏案宝/Install")).toString(), QStringLiteral("/opt/伏案宝"));
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/澄石工作室.conf")));
}

}  // namespace
