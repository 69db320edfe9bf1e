// Qt's own texts (the file dialog, the buttons of a message box) in the program's language.
#pragma once

#include <QLocale>
#include <QString>

namespace office {

// The locale of Qt's texts for a session: the program speaks Chinese only, so a Chinese
// session keeps its own variant (Traditional in Taiwan or Hong Kong) and any other session,
// English or the C locale too, gets Simplified Chinese.
QLocale QtTextLocale(const QLocale& session);

// Loads Qt's translations for that locale from Qt's translations folder (Debian package
// qt6-translations-l10n) into the application; the file loaded, empty when there is none
// and Qt's texts stay English.
QString InstallQtTranslations(const QLocale& session = QLocale::system());

}  // namespace office
