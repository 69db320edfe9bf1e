/*
 * Gives the user's autostart folder: $XDG_CONFIG_HOME/autostart/, or $HOME/.config/autostart/ when
 * that is unset or relative; empty without HOME.
 */
#include "platform/startup_folder.h"

#include <QDir>

namespace platform {

QString StartupFolder() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || QDir::isRelativePath(config)) {
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) return {};
    config = home + QStringLiteral("/.config");
  }
  return QDir::cleanPath(config) + QStringLiteral("/autostart/");
}

}  // namespace platform
