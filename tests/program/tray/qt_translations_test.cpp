// Qt's own texts in the program's Chinese, whatever the session's language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "tray/qt_translations.h"

namespace office::test {
namespace {

// Each session locale should map to the locale whose Qt texts get loaded: Taiwan and Hong Kong
// give zh_TW, and English, the C locale, German, mainland and Singapore sessions all give zh_CN.
TEST(QtTranslations, EverySessionGetsChineseAndAChineseSessionItsOwnVariant) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "zh_CN"}, {"C", "zh_CN"},     {"de_DE", "zh_CN"}, {"zh_CN", "zh_CN"},
      {"zh_SG", "zh_CN"}, {"zh_TW", "zh_TW"}, {"zh_HK", "zh_TW"},
  };
  for (const auto& [session, texts] : cases) {
    EXPECT_EQ(QtTextLocale(QLocale(QLatin1String(session))).name(), QLatin1String(texts)) << session;
  }
  // Macao is built from language, script and country instead of a name string, so a
  // traditional-script session is also covered when it is known only by its script.
  EXPECT_EQ(QtTextLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Macao)).name(),
            QStringLiteral("zh_TW"));
}

TEST(QtTranslations, AnEnglishSessionsFileDialogAndButtonsSpeakChinese) {
  // At this point the lookup must still return the source text, so the Chinese texts checked below
  // can only come from InstallQtTranslations.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel")) << "before";
  const QString file = InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
  // An empty path means no Qt translation file was found, so the test stops here instead of
  // failing every lookup below.
  ASSERT_FALSE(file.isEmpty()) << "Qt's translations are missing (qt6-translations-l10n)";
  EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("qt_zh_CN.qm"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("保存"));
  // This only checks that the file dialog's label changed, without pinning its Chinese wording.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
}

}  // namespace
}  // namespace office::test
