// The Debian package as a user gets it: built by CPack from this build's install rules,
// checked by lintian, unpacked into a scratch root and started from there on a test desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <chrono>
#include <iostream>
#include <memory>
#include <set>

#include "child_process.h"
#include "core_application.h"
#include "test_desktop.h"

namespace ybc::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFolder = "/usr/lib/yboffice";

struct TCommandResult {
  bool Finished = false;
  int Status = -1;
  QString Output;  // standard output and error
};

// Runs a program to its end, killed when it runs past the limit.
TCommandResult RunCommand(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  TCommandResult result;
  result.Finished = process.waitForFinished(int(limit.count()));
  if (!result.Finished) process.kill();
  process.waitForFinished(5000);
  result.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.Output = QString::fromUtf8(process.readAll());
  return result;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The package, built once for all tests and unpacked into the scratch root.
struct TPackage {
  QString Deb;
  QString Root;
  QString Error;  // why there is no package
};

TPackage BuildPackage() {
  TPackage package;
  const QString scratch = qEnvironmentVariable("YBC_TEST_ROOT");
  const QString output = scratch + QStringLiteral("/package");
  const TCommandResult cpack =
      RunCommand(QStringLiteral(YBC_CPACK),
                 {QStringLiteral("--config"), QStringLiteral(YBC_CPACK_CONFIG), QStringLiteral("-B"), output}, 300s);
  const QStringList debs = QDir(output).entryList({QStringLiteral("*.deb")}, QDir::Files);
  if (cpack.Status != 0 || debs.size() != 1) {
    package.Error = QStringLiteral("cpack: ") + cpack.Output;
    return package;
  }
  package.Deb = output + u'/' + debs.first();
  package.Root = scratch + QStringLiteral("/root");
  const TCommandResult extract =
      RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package.Deb, package.Root}, 60s);
  if (extract.Status != 0) package.Error = QStringLiteral("dpkg-deb -x: ") + extract.Output;
  return package;
}

const TPackage& Package() {
  static const TPackage package = BuildPackage();
  return package;
}

// The names in a Depends-style field, without versions and alternatives.
std::set<QString> PackageNames(const QString& field) {
  std::set<QString> names;
  for (const QString& entry : field.split(u',', Qt::SkipEmptyParts)) {
    names.insert(entry.trimmed().section(u' ', 0, 0).section(u'|', 0, 0).trimmed());
  }
  return names;
}

QString ControlField(const QString& name) {
  return RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), Package().Deb, name}, 30s).Output.trimmed();
}

// Where a link of the package points once installed, and so which file of the system it is.
QString InstalledLinkTarget(const QString& link) {
  const QString target = QFileInfo(Package().Root + link).symLinkTarget();
  // symLinkTarget resolves against the scratch root; the installed link lies below "/".
  return target.startsWith(Package().Root) ? target.mid(Package().Root.size()) : target;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Package().Error.isEmpty()) << Package().Error.toStdString(); }
};

TEST_F(PackageTest, HoldsWhatShipsAndNothingElse) {
  const TCommandResult listing = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), Package().Deb}, 30s);
  ASSERT_EQ(listing.Status, 0) << listing.Output.toStdString();
  std::set<QString> files;
  for (const QString& line : listing.Output.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(u'd')) continue;
    // "-rw-r--r-- root/root 123 2026-01-01 10:00 ./usr/bin/x" or "... ./a -> b"
    files.insert(line.section(QStringLiteral(" ./"), 1).section(QStringLiteral(" -> "), 0, 0).prepend(u'/'));
  }
  std::set<QString> expected = {
      QStringLiteral("/usr/bin/yboffice"),
      QStringLiteral("/usr/lib/yboffice/YBOffice"),
      QStringLiteral("/usr/lib/yboffice/libYBCFramework.so"),
      QStringLiteral("/usr/lib/yboffice/libYBCFrameworkNet.so"),
      QStringLiteral("/usr/lib/yboffice/libYBOfficeHook.so"),
      QStringLiteral("/usr/lib/yboffice/libYBOfficeMonitor.so"),
      QStringLiteral("/usr/lib/yboffice/libYBOfficeSound.so"),
      QStringLiteral("/usr/lib/yboffice/YBOfficeSkin.rcc"),
      QStringLiteral("/usr/lib/yboffice/Exercise/Eye.mp3"),
      QStringLiteral("/usr/lib/yboffice/Exercise/Neck.webp"),
      QStringLiteral("/usr/lib/yboffice/Exercise/Hand.webp"),
      QStringLiteral("/usr/lib/yboffice/LcdD.ttf"),
      QStringLiteral("/usr/lib/yboffice/Sounds/Chime.wav"),
      QStringLiteral("/usr/share/dbus-1/interfaces/example.chengshi.YBOffice.xml"),
      QStringLiteral("/usr/share/applications/example.chengshi.YBOffice.desktop"),
      QStringLiteral("/usr/share/metainfo/example.chengshi.YBOffice.metainfo.xml"),
      QStringLiteral("/usr/share/man/man1/yboffice.1.gz"),
      QStringLiteral("/usr/share/doc/yboffice/copyright"),
      QStringLiteral("/usr/share/doc/yboffice/changelog.gz"),
  };
  for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
    const QString folder = QStringLiteral("/usr/share/icons/hicolor/") + QLatin1String(size);
    expected.insert(folder + QStringLiteral("/apps/example.chengshi.YBOffice.png"));
    expected.insert(folder + QStringLiteral("/status/example.chengshi.YBOffice-tray.png"));
  }
  expected.insert(QStringLiteral("/usr/share/icons/hicolor/scalable/apps/example.chengshi.YBOffice.svg"));
  expected.insert(QStringLiteral("/usr/share/icons/hicolor/scalable/status/example.chengshi.YBOffice-tray.svg"));
  EXPECT_EQ(files, expected);

  // What the program reads beside itself is what the build made.
  for (const char* name : {"YBOfficeSkin.rcc", "Exercise/Eye.mp3", "Exercise/Neck.webp", "Exercise/Hand.webp"}) {
    const QByteArray shipped = FileBytes(Package().Root + QLatin1String(kFolder) + u'/' + QLatin1String(name));
    EXPECT_FALSE(shipped.isEmpty()) << name;
    EXPECT_EQ(shipped, FileBytes(QStringLiteral(YBC_BUILD_DIR "/bin/") + QLatin1String(name))) << name;
  }
  EXPECT_TRUE(QFileInfo(Package().Root + QStringLiteral("/usr/bin/yboffice")).isExecutable());
}

TEST_F(PackageTest, DeclaresWhatItNeedsAtRunTime) {
  const std::set<QString> depends = PackageNames(ControlField(QStringLiteral("Depends")));
  // Linked (found by dpkg-shlibdeps) and loaded at run time (plugins, engine, decoder, fonts).
  for (const char* name :
       {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6multimedia6", "libqt6svg6", "qt6-image-formats-plugins",
        "libsqlite3-0", "libcurl4", "libxml2", "libssl3", "libwayland-client0", "libsystemd0", "libpulse0",
        "p7zip-full", "gstreamer1.0-plugins-good", "fonts-wqy-microhei"}) {
    EXPECT_TRUE(depends.count(QLatin1String(name))) << name;
  }
  EXPECT_TRUE(PackageNames(ControlField(QStringLiteral("Recommends"))).count(QStringLiteral("libddcutil4")));
  EXPECT_EQ(ControlField(QStringLiteral("Package")), QStringLiteral("yboffice"));

  // The countdown font is a link into the package that provides it, which is a dependency.
  const QString font = InstalledLinkTarget(QLatin1String(kFolder) + QStringLiteral("/LcdD.ttf"));
  const TCommandResult owner = RunCommand(QStringLiteral("dpkg"), {QStringLiteral("-S"), font}, 30s);
  ASSERT_EQ(owner.Status, 0) << font.toStdString() << ": " << owner.Output.toStdString();
  const QString ownerName = owner.Output.section(u':', 0, 0).trimmed();
  EXPECT_TRUE(depends.count(ownerName)) << ownerName.toStdString();
}

TEST_F(PackageTest, BinariesFindTheirLibrariesBesideThemselvesAndNameNoBuildFolder) {
  const QString folder = Package().Root + QLatin1String(kFolder);
  for (const char* name : {"YBOffice", "libYBCFramework.so", "libYBCFrameworkNet.so", "libYBOfficeHook.so",
                           "libYBOfficeMonitor.so", "libYBOfficeSound.so"}) {
    const TCommandResult dynamic =
        RunCommand(QStringLiteral("readelf"), {QStringLiteral("-d"), folder + u'/' + QLatin1String(name)}, 30s);
    ASSERT_EQ(dynamic.Status, 0) << name << ": " << dynamic.Output.toStdString();
    QStringList searchPaths;
    for (const QString& line : dynamic.Output.split(u'\n')) {
      if (line.contains(QStringLiteral("(RPATH)")) || line.contains(QStringLiteral("(RUNPATH)"))) {
        searchPaths << line.section(u'[', 1).section(u']', 0, 0);
      }
    }
    EXPECT_EQ(searchPaths, QStringList{QStringLiteral("$ORIGIN")}) << name;
  }
  QDirIterator files(Package().Root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    EXPECT_FALSE(FileBytes(file).contains(YBC_BUILD_DIR)) << file.toStdString();
  }
}

TEST_F(PackageTest, LintianReportsNoErrors) {
  // With its notes shown too, where the hardening tags are.
  const TCommandResult lintian =
      RunCommand(QStringLiteral(YBC_LINTIAN), {QStringLiteral("--display-info"), Package().Deb}, 300s);
  ASSERT_TRUE(lintian.Finished);
  std::cout << "lintian:\n" << lintian.Output.toStdString() << std::endl;
  for (const QString& line : lintian.Output.split(u'\n')) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
    // A debug build is not hardened; a release build must be.
    if (YBC_HARDENED) {
      EXPECT_FALSE(line.contains(QStringLiteral(" hardening-"))) << line.toStdString();
    }
  }
  // Status 2 is lintian's own failure; errors in the package give 1 and show above.
  EXPECT_NE(lintian.Status, 2) << lintian.Output.toStdString();
}

// Position-independent, relocations read-only and bound at start, the stack protector and
// the fortified C library calls in every binary that ships.
TEST_F(PackageTest, ReleaseBinariesAreHardened) {
  if (!YBC_HARDENED) GTEST_SKIP() << "only release builds are hardened";
  const QString folder = Package().Root + QLatin1String(kFolder);
  for (const char* name : {"YBOffice", "libYBCFramework.so", "libYBCFrameworkNet.so", "libYBOfficeHook.so",
                           "libYBOfficeMonitor.so", "libYBOfficeSound.so"}) {
    const TCommandResult elf =
        RunCommand(QStringLiteral("readelf"),
                   {QStringLiteral("-W"), QStringLiteral("-h"), QStringLiteral("-l"), QStringLiteral("-d"),
                    QStringLiteral("--dyn-syms"), folder + u'/' + QLatin1String(name)},
                   30s);
    ASSERT_EQ(elf.Status, 0) << name << ": " << elf.Output.toStdString();
    const QString& text = elf.Output;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Type:\\s+DYN"))))
        << name << ": not position-independent";
    EXPECT_TRUE(text.contains(QStringLiteral("GNU_RELRO"))) << name << ": no read-only relocations";
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\((FLAGS|FLAGS_1)\\).*\\b(BIND_NOW|NOW)\\b"))))
        << name << ": relocations not bound at start";
    EXPECT_TRUE(text.contains(QStringLiteral("__stack_chk_fail"))) << name << ": no stack protector";
    // A binary that calls none of the C library's fortifiable functions (the sound library
    // calls only Qt) has nothing to fortify.
    const bool fortifiable = text.contains(QRegularExpression(QStringLiteral(
        "UND (memcpy|memmove|memset|strcpy|strncpy|strcat|stpcpy|sprintf|snprintf|vsnprintf|printf|fprintf|read|fgets|"
        "realpath|getcwd|poll)@")));
    if (fortifiable) {
      EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("__\\w+_chk\\b")))) << name << ": no fortified calls";
    }
  }
}

TEST_F(PackageTest, TheCountdownFontIsTheSevenSegmentFace) {
  const QString font = InstalledLinkTarget(QLatin1String(kFolder) + QStringLiteral("/LcdD.ttf"));
  const int id = QFontDatabase::addApplicationFont(font);
  ASSERT_NE(id, -1) << font.toStdString();
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("DSEG7 Classic")});
  QFontDatabase::removeApplicationFont(id);
}

// The installed program on a desktop with a tray, started through the launcher in the scratch
// root. The one file the package links to outside itself, the font of fonts-dseg, is put where
// that package installs it, so the scratch root holds the program as a system would.
class InstalledProgramTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    const QString font = InstalledLinkTarget(QLatin1String(kFolder) + QStringLiteral("/LcdD.ttf"));
    const QString placed = Package().Root + font;
    if (!QFile::exists(placed)) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(placed).absolutePath()));
      ASSERT_TRUE(QFile::copy(font, placed)) << font.toStdString();
    }
    TestDesktopOptions options;
    options.Compositor = true;
    std::string error;
    Desktop = TestDesktop::Start(options, &error);
    ASSERT_NE(Desktop, nullptr) << error;
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents"));
  }
  void TearDown() override {
    Program.reset();
    Desktop.reset();
  }

  QString Launcher() const { return Package().Root + QStringLiteral("/usr/bin/yboffice"); }
  // The launcher with the desktop's display but Qt's platform left at isolated.sh's
  // "offscreen": the launcher itself must choose X11 when there is a display.
  std::optional<ChildProcess> RunLauncher(const std::vector<std::string>& arguments = {}) const {
    std::vector<std::string> args{Launcher().toStdString()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    for (const std::string& entry : Desktop->Environment()) {
      if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return ChildProcess::Start(args, env);
  }
  void Start() {
    Program = RunLauncher();
    ASSERT_TRUE(Program) << "the launcher did not start";
    Icon = Desktop->FindTrayIcon(Program->Pid(), 15s);
    ASSERT_TRUE(Icon) << "the tray icon did not dock; seen: "
                      << SaveScreenshot(Desktop->Screenshot(), "package_no_tray");
  }
  void Quit() {
    auto quit = RunLauncher({"--quit"});
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->Wait(10s), 0);
    EXPECT_EQ(Program->Wait(10s), 0);
  }
  std::optional<uintptr_t> Balloon(std::chrono::milliseconds limit) const {
    WindowMatch match;
    match.Pid = Program->Pid();
    match.Type = QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP");
    return Desktop->FindWindow(match, limit);
  }
  // The files the running program has mapped: its libraries and its skin package.
  QString MappedFiles() const {
    return QString::fromUtf8(FileBytes(QStringLiteral("/proc/%1/maps").arg(Program->Pid())));
  }

  std::unique_ptr<TestDesktop> Desktop;
  std::optional<ChildProcess> Program;
  std::optional<uintptr_t> Icon;
};

// The welcome window after the compositor has drawn it: two looks in a row agree.
QImage Settled(const TestDesktop& desktop, uintptr_t window) {
  const auto seen = [&] { return desktop.Screenshot().copy(*desktop.WindowGeometry(window)); };
  QImage last = seen();
  PumpUntil(
      [&] {
        QImage now = seen();
        const bool settled = now == last && now.pixel(now.width() / 2, now.height() / 2) != now.pixel(0, 0);
        last = std::move(now);
        return settled;
      },
      5s);
  return last;
}

TEST_F(InstalledProgramTest, FindsItsSkinMediaAndLibrariesInItsFolderAndStartsThroughTheLauncherAtLogon) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const QString folder = Package().Root + QLatin1String(kFolder);
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(Program->Pid())).symLinkTarget(),
            folder + QStringLiteral("/YBOffice"));

  WindowMatch match;
  match.Name = QStringLiteral("伏案宝");
  match.Pid = Program->Pid();
  match.TopLevel = true;
  match.OverrideRedirect = false;
  const auto window = Desktop->FindWindow(match);
  ASSERT_TRUE(window) << "the welcome page did not show";
  QImage seen = Settled(*Desktop, *window);
  SaveScreenshot(seen, "package_welcome_window");
  QImage reference(QStringLiteral(YBC_WELCOME_REFERENCE));
  ASSERT_FALSE(reference.isNull());
  const ImageDifference difference =
      CompareImages(seen.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32), 16);
  EXPECT_TRUE(difference.Within(0.005)) << difference.DifferingShare * 100 << "% of the pixels differ";

  // The skin comes from the package file, not from the copy built into the program, and the
  // libraries from the folder, through the RUNPATH.
  const QString maps = MappedFiles();
  for (const char* name : {"YBOfficeSkin.rcc", "libYBCFramework.so", "libYBOfficeHook.so", "libYBOfficeMonitor.so"}) {
    EXPECT_TRUE(maps.contains(folder + u'/' + QLatin1String(name))) << name;
  }
  EXPECT_FALSE(maps.contains(QStringLiteral(YBC_BUILD_DIR)));
  // The network library is loaded by the first network task, minutes after start, the sound
  // library and the sound server's client by the first sound or call question.
  for (const char* name : {"/libYBCFrameworkNet.so", "/libYBOfficeSound.so", "libQt6Multimedia.so", "libpulse.so"}) {
    EXPECT_FALSE(maps.contains(QLatin1String(name))) << name;
  }

  EXPECT_FALSE(Balloon(3s)) << "the exercise media were not found; seen: "
                            << SaveScreenshot(Desktop->Screenshot(), "package_media_balloon");
  const QSettings install(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("澄石工作室"));
  EXPECT_EQ(install.value(QStringLiteral("伏案宝/Install")).toString(), folder);

  // Opening the tray menu writes the startup entry.
  const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/伏案宝.desktop");
  const QRect icon = *Desktop->WindowGeometry(*Icon);
  Desktop->Xdotool({"mousemove", std::to_string(icon.center().x()), std::to_string(icon.center().y()), "click", "1"});
  ASSERT_TRUE(PumpUntil([&] { return QFile::exists(entry); }, 30s)) << "no startup entry";
  Desktop->Xdotool({"key", "Escape"});
  const QStringList lines = QString::fromUtf8(FileBytes(entry)).split(u'\n');
  EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + Launcher())) << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Icon=example.chengshi.YBOffice"))) << lines.join(u'|').toStdString();

  Quit();
}

TEST_F(InstalledProgramTest, WithoutItsExerciseMediaTheInstalledProgramSaysSo) {
  const QString media = Package().Root + QLatin1String(kFolder) + QStringLiteral("/Exercise");
  const QString away = media + QStringLiteral(".away");
  ASSERT_TRUE(QDir().rename(media, away));
  struct TRestore {
    QString From, To;
    ~TRestore() { QDir().rename(From, To); }
  } restore{away, media};
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(Balloon(5s)) << "no balloon about the missing exercise media";
  PumpFor(1500ms);  // drawn by the compositor
  SaveScreenshot(Desktop->Screenshot(), "package_no_media_balloon");
  Quit();
}

}  // namespace
}  // namespace ybc::test

int main(int argc, char** argv) {
  // Offscreen (isolated.sh): the test reads the package's font; its windows are the program's.
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
