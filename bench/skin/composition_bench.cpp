// One composition of a layered window of 400 x 500 pixels with 20 elements: the backdrop,
// 15 pictures (buttons, tabs, check boxes, an icon, all with alpha) and 4 labels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "skin/skin_image.h"
#include "skin/skin_label.h"
#include "skin/skin_unit.h"

namespace {

QImage RoundedPicture(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 10, 10);
  painter.fillPath(path, color);
  return image;
}

struct Window {
  QWidget Form;
  TYBCSkinManager Manager{&Form, QStringLiteral("BenchForm")};

  Window() {
    // No package: the pictures are set directly, as the skin would set them.
    auto* backdrop = new TYBCSkinBackground(&Manager, QStringLiteral("Background"));
    backdrop->SetPicture(RoundedPicture(QSize(400, 500), QColor(252, 248, 238)));
    const struct {
      QSize Size;
      int Count;
    } kinds[] = {{{100, 32}, 4}, {{340, 36}, 5}, {{340, 28}, 4}, {{24, 24}, 1}, {{48, 48}, 1}};
    int y = 10;
    int n = 0;
    for (const auto& kind : kinds) {
      for (int i = 0; i < kind.Count; ++i, ++n) {
        auto* element = new TYBCSkinImage(&Manager, QStringLiteral("E%1").arg(n));
        element->SetPicture(RoundedPicture(kind.Size, QColor::fromHsv((n * 40) % 360, 120, 220, 230)));
        element->move(20 + (n % 2) * 10, y);
        y += 30;
      }
    }
    for (int i = 0; i < 4; ++i) {
      auto* label = new TYBCSkinLabel(&Manager, QString(), QStringLiteral("每工作 1 小时休息 5 分钟。"));
      label->move(30, 400 + i * 20);
    }
  }
};

void BM_ComposeLayeredWindow(benchmark::State& state) {
  Window window;
  for (auto _ : state) {
    QImage image = window.Manager.BuildLayeredImage();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel("400x500, 20 elements");
}
// CPU time of the whole process: Qt may hand parts of a drawing to worker threads, and on a
// busy machine the wall time mostly measures waiting for a core.
BENCHMARK(BM_ComposeLayeredWindow)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ybc::StartSkinUnitWithPackage(QString());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ybc::EndSkinUnit();
  return 0;
}
