// WebpAnimationWriter: collects frames into an animated WebP through libwebp's animation
// encoder, which stores only the changed part of each frame and merges unchanged frames.
#pragma once

#include <QImage>
#include <QString>

struct WebPAnimEncoder;

class WebpAnimationWriter {
 public:
  // quality 0-100 of the lossy frames.
  WebpAnimationWriter(QSize size, int quality);
  ~WebpAnimationWriter();
  WebpAnimationWriter(const WebpAnimationWriter&) = delete;
  WebpAnimationWriter& operator=(const WebpAnimationWriter&) = delete;

  // A frame shown from timestampMs until the next one; timestamps must grow.
  bool Add(const QImage& frame, int timestampMs);
  // Ends the last frame at endMs and writes the file (looping forever).
  bool Finish(int endMs, const QString& path);
  QString Error() const { return error_; }

 private:
  QSize size_;
  int quality_;
  WebPAnimEncoder* encoder_ = nullptr;
  QString error_;
};
