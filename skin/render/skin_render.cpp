// ybc_skin_render: renders the skin's SVG pictures into PNG files (one SVG user unit is one
// pixel at 96 pixels per inch) and writes the resource list that packs them with the skin's
// configuration text.
//
//   ybc_skin_render --out DIR [--ini FILE --qrc FILE] [--font FAMILY] PICTURE.svg...
//
// A picture that does not parse, has no size or draws with warnings fails the run, so broken
// artwork never reaches a package.

#include <QBuffer>
#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

// The message handler and RenderPicture share this list. It is cleared before each picture, so it
// holds only that picture's warnings.
QStringList g_svgWarnings;

// Qt SVG reports unsupported or malformed content as warnings and draws what it can.
void CollectSvgWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Only warnings and worse from categories starting with "qt.svg" are kept. Everything else, and
  // a message with no category, is printed to standard error.
  if (type != QtDebugMsg && type != QtInfoMsg &&
      QByteArray(context.category ? context.category : "").startsWith("qt.svg")) {
    g_svgWarnings.append(message);
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool WriteIfChanged(const QString& path, const QByteArray& data) {
  QFile existing(path);
  // Equal content leaves the file and its modification time untouched. A missing or unreadable
  // file falls through to a fresh write.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data) return true;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // never leaves a half-written file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(data);
  return file.commit();
}

bool RenderPicture(const QString& svgPath, const QDir& out, QString* error) {
  g_svgWarnings.clear();
  QSvgRenderer renderer;
  if (!renderer.load(svgPath)) {
    *error = QStringLiteral("cannot read");
    return false;
  }
  // An SVG whose width or height comes out as zero gives an empty size and is refused.
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) {
    *error = QStringLiteral("has no width and height");
    return false;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Any warnings raised while loading or drawing land in g_svgWarnings through the installed
  // handler.
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  if (!g_svgWarnings.isEmpty()) {
    *error = g_svgWarnings.join(QStringLiteral("; "));
    return false;
  }
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The premultiplied drawing buffer is turned into straight alpha before it is encoded as PNG.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
      *error = QStringLiteral("cannot encode PNG");
      return false;
    }
  }
  // The PNG keeps everything but the last suffix of the SVG's name, so "a.b.svg" becomes
  // "a.b.png".
  const QString target = out.filePath(QFileInfo(svgPath).completeBaseName() + QStringLiteral(".png"));
  if (!WriteIfChanged(target, png)) {
    *error = QStringLiteral("cannot write ") + target;
    return false;
  }
  return true;
}

// Resource list: the configuration text as /SKIN/SKIN, every picture as /SKIN/<name>.
QByteArray ResourceList(const QString& ini, const QStringList& svgs, const QDir& out) {
  QByteArray text;
  QTextStream stream(&text);
  stream << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/SKIN\">\n";
  // Paths are escaped because they are written into XML text.
  stream << "  <file alias=\"SKIN\">" << QFileInfo(ini).absoluteFilePath().toHtmlEscaped() << "</file>\n";
  for (const QString& svg : svgs) {
    const QString name = QFileInfo(svg).completeBaseName();
    stream << "  <file alias=\"" << name.toHtmlEscaped() << "\">"
           << out.absoluteFilePath(name + QStringLiteral(".png")).toHtmlEscaped() << "</file>\n";
  }
  stream << "</qresource>\n</RCC>\n";
  // QTextStream buffers its output, so without the flush the returned array could be incomplete.
  stream.flush();
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The offscreen platform lets the tool run with no display, and a platform the caller set is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders the skin's SVG pictures to PNG."));
  parser.addHelpOption();
  const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                     QStringLiteral("dir"));
  const QCommandLineOption iniOption(QStringLiteral("ini"), QStringLiteral("The skin's configuration text."),
                                     QStringLiteral("file"));
  const QCommandLineOption qrcOption(QStringLiteral("qrc"), QStringLiteral("Resource list to write."),
                                     QStringLiteral("file"));
  const QCommandLineOption fontOption(QStringLiteral("font"), QStringLiteral("Font family the pictures need."),
                                      QStringLiteral("family"));
  parser.addOptions({outOption, iniOption, qrcOption, fontOption});
  parser.addPositionalArgument(QStringLiteral("pictures"), QStringLiteral("SVG files."), QStringLiteral("*.svg"));
  parser.process(app);

  const QStringList svgs = parser.positionalArguments();
  // The resource list needs the configuration text, so --qrc and --ini must be given together or
  // not at all. A usage error exits with 2.
  if (!parser.isSet(outOption) || svgs.isEmpty() || parser.isSet(qrcOption) != parser.isSet(iniOption)) {
    std::fprintf(stderr, "usage: ybc_skin_render --out DIR [--ini FILE --qrc FILE] [--font FAMILY] PICTURE.svg...\n");
    return 2;
  }
  // Without the font, Qt would silently draw the captions with another face or none.
  if (parser.isSet(fontOption) && !QFontDatabase::families().contains(parser.value(fontOption))) {
    std::fprintf(stderr, "ybc_skin_render: font \"%s\" is not installed\n", qPrintable(parser.value(fontOption)));
    return 1;
  }
  const QDir out(parser.value(outOption));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "ybc_skin_render: cannot create %s\n", qPrintable(out.path()));
    return 1;
  }
  qInstallMessageHandler(CollectSvgWarnings);
  int failures = 0;
  // Every picture is tried even after a failure, so one run reports all broken pictures.
  for (const QString& svg : svgs) {
    QString error;
    if (!RenderPicture(svg, out, &error)) {
      std::fprintf(stderr, "ybc_skin_render: %s: %s\n", qPrintable(svg), qPrintable(error));
      ++failures;
    }
  }
  qInstallMessageHandler(nullptr);
  // Any failed picture stops the run before the resource list is written.
  if (failures) return 1;
  if (parser.isSet(qrcOption) &&
      !WriteIfChanged(parser.value(qrcOption), ResourceList(parser.value(iniOption), svgs, out))) {
    std::fprintf(stderr, "ybc_skin_render: cannot write %s\n", qPrintable(parser.value(qrcOption)));
    return 1;
  }
  return 0;
}
