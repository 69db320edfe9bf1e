/*
 * QtTextLocale picks the Chinese variant, and InstallQtTranslations loads Qt's catalogue for it
 * into a translator owned by the application, returning the file it loaded.
 */
#include "tray/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace office {

QLocale QtTextLocale(const QLocale& session) {
  if (session.language() != QLocale::Chinese) return QLocale(QLocale::Chinese, QLocale::China);
  // A session such as zh_TW with no explicit script still counts as Traditional through its
  // territory.
  const bool traditional = session.script() == QLocale::TraditionalChineseScript ||
                           session.territory() == QLocale::Taiwan || session.territory() == QLocale::HongKong;
  return traditional ? QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                     : QLocale(QLocale::Chinese, QLocale::China);
}

QString InstallQtTranslations(const QLocale& session) {
  // "qt" is the catalogue that names every module's file (qtbase, qtmultimedia, ...).
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QtTextLocale(session), QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // On failure the translator is freed at once rather than left as an unused child of the
    // application.
    delete translator;
    return {};
  }
  return translator->filePath();
}

}  // namespace office
