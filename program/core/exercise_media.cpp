/*
 * Finds the three exercise media files under the program folder's "Exercise" folder, leaving a
 * path empty when nothing matches.
 */
#include "core/exercise_media.h"

#include <QDir>
#include <QFileInfo>

namespace office {

namespace {

// Readable files only, sorted by name, so the alphabetically first match of a wildcard wins.
QString FirstFile(const QDir& folder, const QString& pattern) {
  const QFileInfoList found = folder.entryInfoList({pattern}, QDir::Files | QDir::Readable, QDir::Name);
  return found.isEmpty() ? QString() : found.first().absoluteFilePath();
}

}  // namespace

TExerciseMedia FindExerciseMedia(const QString& programFolder) {
  // Plain concatenation: programFolder must already end with "/".
  const QDir folder(programFolder + QStringLiteral("Exercise"));
  return {FirstFile(folder, QStringLiteral("Eye.mp3")), FirstFile(folder, QStringLiteral("Neck.*")),
          FirstFile(folder, QStringLiteral("Hand.*"))};
}

}  // namespace office
