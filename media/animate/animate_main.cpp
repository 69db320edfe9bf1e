// ybc_media_animate: draws an exercise film frame by frame and writes it as an animated WebP.
//
//   ybc_media_animate --font FAMILY [--stills DIR] neck|hand OUT.webp
//
// --stills also writes a PNG every five seconds of the film, to look at without a player.

#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

#include "film_painter.h"
#include "hand_exercise.h"
#include "neck_exercise.h"
#include "webp_animation.h"

namespace {

// Eight frames a second suit slow stretches and keep the films small.
constexpr int kFrameMs = 125;
constexpr int kStillEveryMs = 5000;
// Lossy frames at this quality keep each film near a megabyte with clean edges and text.
constexpr int kQuality = 65;

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes an exercise film as an animated WebP."));
  parser.addHelpOption();
  const QCommandLineOption fontOption(QStringLiteral("font"), QStringLiteral("Font family of the captions."),
                                      QStringLiteral("family"));
  const QCommandLineOption stillsOption(QStringLiteral("stills"), QStringLiteral("Folder for PNG stills."),
                                        QStringLiteral("dir"));
  parser.addOptions({fontOption, stillsOption});
  parser.addPositionalArgument(QStringLiteral("exercise"), QStringLiteral("neck or hand"));
  parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The .webp file to write."));
  parser.process(app);

  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() != 2 || !parser.isSet(fontOption) ||
      (arguments[0] != QLatin1String("neck") && arguments[0] != QLatin1String("hand"))) {
    std::fprintf(stderr, "usage: ybc_media_animate --font FAMILY [--stills DIR] neck|hand OUT.webp\n");
    return 2;
  }
  // Without the font, Qt would silently draw the captions with another face or none.
  if (!QFontDatabase::families().contains(parser.value(fontOption))) {
    std::fprintf(stderr, "ybc_media_animate: font \"%s\" is not installed\n", qPrintable(parser.value(fontOption)));
    return 1;
  }
  const Exercise exercise = arguments[0] == QLatin1String("neck") ? NeckExercise() : HandExercise();
  const FilmPainter painter(parser.value(fontOption));
  const QString stills = parser.value(stillsOption);
  if (!stills.isEmpty() && !QDir().mkpath(stills)) {
    std::fprintf(stderr, "ybc_media_animate: cannot create %s\n", qPrintable(stills));
    return 1;
  }

  WebpAnimationWriter writer(FilmPainter::kFrameSize, kQuality);
  const int duration = exercise.DurationMs();
  for (int ms = 0; ms < duration; ms += kFrameMs) {
    const QImage frame = painter.Frame(exercise, ms);
    if (!writer.Add(frame, ms)) {
      std::fprintf(stderr, "ybc_media_animate: frame at %d ms: %s\n", ms, qPrintable(writer.Error()));
      return 1;
    }
    if (!stills.isEmpty() && ms % kStillEveryMs == 0) {
      const QString still =
          QDir(stills).filePath(QStringLiteral("%1-%2.png").arg(arguments[0]).arg(ms / 1000, 3, 10, QLatin1Char('0')));
      if (!frame.save(still)) {
        std::fprintf(stderr, "ybc_media_animate: cannot write %s\n", qPrintable(still));
        return 1;
      }
    }
  }
  const QString out = arguments[1];
  if (!QDir().mkpath(QFileInfo(out).absolutePath()) || !writer.Finish(duration, out)) {
    std::fprintf(stderr, "ybc_media_animate: %s: %s\n", qPrintable(out), qPrintable(writer.Error()));
    return 1;
  }
  return 0;
}
