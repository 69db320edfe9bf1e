#include "rest/rest_remind_form.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "core/office_controller.h"
#include "core/remind_text.h"
#include "rest/countdown.h"
#include "rest/rest_form.h"
#include "skin/desktop_area.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "skin/skin_update.h"

namespace {

const QString kClassName = QStringLiteral("TYBCOfficeRestRemindForm");
constexpr int kRaiseEveryMs = 200;
constexpr uint16_t kWaitSeconds = 600;
// About as fast as the rise of two pixels a millisecond it stands for, and smooth.
constexpr int kSlideMsPerPixel = 2;

std::vector<TYBCOfficeRestRemindForm*>& LivePopups() {
  static std::vector<TYBCOfficeRestRemindForm*> popups;
  return popups;
}

YBCHandle NextHandle() {
  static YBCHandle last = 0;
  return ++last;
}

// Closes the popup however the call it guards ends.
class TCloseAfterwards {
 public:
  explicit TCloseAfterwards(QWidget* window) : FWindow(window) {}
  ~TCloseAfterwards() { FWindow->close(); }
  TCloseAfterwards(const TCloseAfterwards&) = delete;
  TCloseAfterwards& operator=(const TCloseAfterwards&) = delete;

 private:
  QWidget* FWindow;
};

}  // namespace

TYBCOfficeRestRemindForm::TYBCOfficeRestRemindForm(office::IOfficeController& controller)
    : TYBCSkinForm(kClassName, nullptr,
                   Qt::Tool | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      FController(controller),
      FHandle(NextHandle()),
      FSlide(this, "pos") {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("休息提醒"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  LivePopups().push_back(this);
  FTimer.setInterval(kRaiseEveryMs);
  // Other windows that stay on top cannot cover it for long.
  connect(&FTimer, &QTimer::timeout, this, [this] { RaiseUnlessAMenuIsOpen(); });
  connect(&FSlide, &QPropertyAnimation::finished, this, [this] { SlideFinished(); });

  TYBCSkinManager* manager = SkinManager();
  {
    TYBCSkinUpdate update(manager);
    new TYBCSkinBackground(manager, QStringLiteral("Background"));
    FCloseButton = new TYBCSkinButton(manager, QStringLiteral("CloseButton"));
    FCloseButton->OnClick = [this](TYBCSkinImage*) { Wait(); };
    FProgressBar = new TYBCOfficeCountdown(manager, QStringLiteral("ProgressBar"));
    FProgressBar->OnFinished = [this] { Rest(); };
    FRest = new TYBCSkinButton(manager, QStringLiteral("Rest"));
    FRest->setCursor(Qt::PointingHandCursor);
    FRest->OnClick = [this](TYBCSkinImage*) {
      FProgressBar->StopCountdown();
      Rest();
    };
    FWait = new TYBCSkinHyperlinkLabel(manager, QStringLiteral("Wait"), QColor(255, 0, 0), QColor(241, 85, 0),
                                       QString(), QStringLiteral("十分钟后提醒"));
    FWait->OnClick = [this](TYBCSkinLabel*) { Wait(); };
    FHint = new TYBCSkinLabel(manager, QStringLiteral("Hint"), office::WorkTimeSentence(FController.WorkSeconds()));
    FHint->SetFontColor(QColor(87, 66, 3));
    FHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FHint->move(width() / 2 - FHint->width() / 2, FHint->y());
  }
  manager->EnableLayered();
}

TYBCOfficeRestRemindForm::~TYBCOfficeRestRemindForm() { std::erase(LivePopups(), this); }

TYBCOfficeRestRemindForm* TYBCOfficeRestRemindForm::Find(YBCHandle handle) {
  for (TYBCOfficeRestRemindForm* popup : LivePopups()) {
    if (popup->FHandle == handle) return popup;
  }
  return nullptr;
}

QScreen* TYBCOfficeRestRemindForm::PointerScreen() const {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QPoint TYBCOfficeRestRemindForm::SlideStart() const {
  const QScreen* screen = PointerScreen();
  if (screen == nullptr) return {};
  const QRect area = WorkAreaOf(screen);
  return {area.x() + area.width() - width() - 1, screen->geometry().y() + screen->geometry().height()};
}

QPoint TYBCOfficeRestRemindForm::SlideEnd() const {
  const QScreen* screen = PointerScreen();
  if (screen == nullptr) return {};
  const QRect area = WorkAreaOf(screen);
  return {area.x() + area.width() - width() - 1, area.y() + area.height() - height()};
}

void TYBCOfficeRestRemindForm::ShowSliding() {
  const QPoint start = SlideStart();
  const QPoint end = SlideEnd();
  move(start);
  show();
  FSlide.setStartValue(start);
  FSlide.setEndValue(end);
  FSlide.setDuration(std::max(1, (start.y() - end.y()) * kSlideMsPerPixel));
  FSlide.start();
}

void TYBCOfficeRestRemindForm::SlideFinished() {
  FProgressBar->StartCountdown();
  show();
  RaiseUnlessAMenuIsOpen();
  FTimer.start();
}

void TYBCOfficeRestRemindForm::RaiseUnlessAMenuIsOpen() {
  // A menu the user opened (the tray's, say, to postpone the rest) stays above the popup.
  if (QApplication::activePopupWidget() != nullptr) return;
  raise();
}

void TYBCOfficeRestRemindForm::Rest() {
  FTimer.stop();
  // The popup stays until the rest screen is up, so that the screen never shows the bare
  // desktop in between: the rest screen takes its picture of the desktop with the popup in it
  // (blurred and darkened, it is a faint patch in a corner), and the popup goes once the rest
  // screen is on the screen: exposed, not only asked to show, which under a window manager on a
  // busy machine comes later.
  qApp->installEventFilter(this);
  const TCloseAfterwards closing(this);
  // Shows the rest screen modally; the popup waits hidden until the rest is over.
  FController.StartRest(true);
}

bool TYBCOfficeRestRemindForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && dynamic_cast<TYBCOfficeRestForm*>(watched) != nullptr) {
    qApp->removeEventFilter(this);
    FRestScreen = static_cast<QWidget*>(watched)->windowHandle();
    if (FRestScreen == nullptr || FRestScreen->isExposed()) {
      hide();
    } else {
      FRestScreen->installEventFilter(this);
    }
  } else if (event->type() == QEvent::Expose && watched == FRestScreen && FRestScreen->isExposed()) {
    FRestScreen->removeEventFilter(this);
    hide();
  }
  return TYBCSkinForm::eventFilter(watched, event);
}

void TYBCOfficeRestRemindForm::Wait() {
  FProgressBar->StopCountdown();
  const TCloseAfterwards closing(this);
  FController.PostponeRest(kWaitSeconds);
}
