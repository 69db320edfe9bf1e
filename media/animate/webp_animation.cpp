#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>
#include <QSaveFile>

namespace {

// Owners of libwebp's picture and output buffers for the scope of one call.
struct Picture {
  WebPPicture picture;
  Picture() { WebPPictureInit(&picture); }
  ~Picture() { WebPPictureFree(&picture); }
};

struct Output {
  WebPData data;
  Output() { WebPDataInit(&data); }
  ~Output() { WebPDataClear(&data); }
};

}  // namespace

WebpAnimationWriter::WebpAnimationWriter(QSize size, int quality) : size_(size), quality_(quality) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) {
    error_ = QStringLiteral("libwebp version mismatch");
    return;
  }
  options.anim_params.loop_count = 0;
  options.anim_params.bgcolor = 0xFFFFFFFF;
  // A lossy frame that stores only a changed part leaves faint traces of what moved away; a
  // whole frame at least every 40 wipes them (five seconds of film).
  options.kmin = 20;
  options.kmax = 40;
  encoder_ = WebPAnimEncoderNew(size.width(), size.height(), &options);
  if (encoder_ == nullptr) error_ = QStringLiteral("cannot create the animation encoder");
}

WebpAnimationWriter::~WebpAnimationWriter() {
  if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
}

bool WebpAnimationWriter::Add(const QImage& frame, int timestampMs) {
  if (encoder_ == nullptr) return false;
  if (frame.size() != size_) {
    error_ = QStringLiteral("frame size differs from the animation's");
    return false;
  }
  WebPConfig config;
  // Our frames are flat drawings with sharp edges and text.
  if (!WebPConfigPreset(&config, WEBP_PRESET_DRAWING, static_cast<float>(quality_))) {
    error_ = QStringLiteral("libwebp version mismatch");
    return false;
  }
  const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
  Picture picture;
  picture.picture.use_argb = 1;
  picture.picture.width = rgba.width();
  picture.picture.height = rgba.height();
  if (!WebPPictureImportRGBA(&picture.picture, rgba.constBits(), static_cast<int>(rgba.bytesPerLine())) ||
      !WebPAnimEncoderAdd(encoder_, &picture.picture, timestampMs, &config)) {
    error_ = QString::fromUtf8(WebPAnimEncoderGetError(encoder_));
    return false;
  }
  return true;
}

bool WebpAnimationWriter::Finish(int endMs, const QString& path) {
  if (encoder_ == nullptr) return false;
  Output output;
  if (!WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) || !WebPAnimEncoderAssemble(encoder_, &output.data)) {
    error_ = QString::fromUtf8(WebPAnimEncoderGetError(encoder_));
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(output.data.bytes), static_cast<qint64>(output.data.size)) !=
          static_cast<qint64>(output.data.size) ||
      !file.commit()) {
    error_ = QStringLiteral("cannot write ") + path;
    return false;
  }
  return true;
}
