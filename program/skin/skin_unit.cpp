/*
 * Holds the one skin unit of the process behind a function-local pointer. SkinUnit starts it
 * lazily from the program's own path. Start replaces it and, in a GUI application, sets the window
 * icon from the package. The unit's constructor reroutes the "宋体" family to the text face and the
 * CJK fallbacks, which GeneralFont also appends to the system font.
 */
#include "skin/skin_unit.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "skin/skin_manager.h"

namespace {

const QStringList kChineseFaces{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};

// The text face first, when there is one: the glyphs of every text the program draws.
QStringList WithTextFace(const TYBCSkinFace& face, const QStringList& faces) {
  return face.Family().isEmpty() ? faces : QStringList{face.Family()} + faces;
}

}  // namespace

// FConfig is built on FCache, so FCache must stay declared before FConfig in the class.
TYBCSkinUnit::TYBCSkinUnit(const QString& packagePath) : FConfig(FCache, packagePath) {
  const QString simSun = QStringLiteral("宋体");
  // Removing the family's substitutions first keeps a restarted unit from adding its list on top
  // of the previous one.
  QFont::removeSubstitutions(simSun);
  QFont::insertSubstitutions(simSun, WithTextFace(FFace, QStringList{QStringLiteral("SimSun")} + kChineseFaces));
}

void TYBCSkinUnit::EnsureAppEvents() {
  if (FAppEvents == nullptr) FAppEvents = std::make_unique<TYBCAppEvents>();
}

namespace ybc {

namespace {

std::unique_ptr<TYBCSkinUnit>& Current() {
  static std::unique_ptr<TYBCSkinUnit> unit;
  return unit;
}

void Start(const QString& packagePath) {
  static bool endsWithApplication = false;
  // The old unit is destroyed before the new one is built.
  EndSkinUnit();
  Current() = std::make_unique<TYBCSkinUnit>(packagePath);
  // Every window, a dialog too, shows the program's icon in the task bar rather than a generic one.
  QImage icon;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
      TYBCSkinManager::LoadSkinPicture(&icon, QStringLiteral("AppIcon"))) {
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
  // The end routine is added once per process, however often a unit restarts.
  if (!endsWithApplication && QCoreApplication::instance() != nullptr) {
    qAddPostRoutine(EndSkinUnit);
    endsWithApplication = true;
  }
}

}  // namespace

TYBCSkinUnit& SkinUnit() {
  if (Current() == nullptr) StartSkinUnit(QCoreApplication::applicationFilePath());
  return *Current();
}

void StartSkinUnit(const QString& programPath) { Start(TYBCSkinPackage::PathForProgram(programPath)); }

void StartSkinUnitWithPackage(const QString& packagePath) { Start(packagePath); }

void EndSkinUnit() { Current().reset(); }

QFont GeneralFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setFamilies(QStringList{font.family()} + WithTextFace(SkinUnit().Face(), kChineseFaces));
  return font;
}

}  // namespace ybc
