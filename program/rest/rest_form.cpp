/*
 * Runs the rest screen. The constructor captures and darkens every screen, builds the skin parts,
 * starts a timer that ticks once per FContext.SecondMs, and takes the hotkey block, screen-saver
 * suspension and front-keeping hooks from the context. ArrangeScreens keeps this window on the
 * primary screen and a cover on each other screen, and runs again whenever screens are added or
 * removed or change geometry or primary. Each tick moves FRemaining down and FElapsed up, unlocks
 * StopRest after the first minute and finishes the rest when time runs out with no exercise
 * showing. Leaving through closeEvent or the return of ShowModal releases every hold once and
 * counts an exercise that ran long enough.
 */
#include "rest/rest_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "core/office_controller.h"
#include "core/remind_text.h"
#include "platform/error_throttle.h"
#include "rest/private_font.h"
#include "rest/rest_cover_form.h"
#include "rest/rest_look.h"
#include "skin/picture_control.h"
#include "skin/skin_button.h"
#include "skin/skin_update.h"

namespace {

const QString kClassName = QStringLiteral("TYBCOfficeRestForm");
// How long FRegainFront waits after the screen loses activation before KeepInFront takes it back.
constexpr int kRegainFrontMs = 200;
// The white frame's width around the exercise films.
constexpr int kFilmFrame = 16;

// Builds a label that passes mouse events through and draws no background, so it lies over the
// screen picture; it starts as "00:00" sized to that text, so callers that change the text call
// adjustSize again where the width matters.
QLabel* MakeLabel(QWidget* window, const char* name, const QString& family, int pixels, bool bold, QColor color) {
  auto* label = new QLabel(QStringLiteral("00:00"), window);
  label->setObjectName(QLatin1String(name));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAutoFillBackground(false);
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, color);
  label->setPalette(colours);
  label->adjustSize();
  return label;
}

TYBCSkinButton* MakeButton(TYBCSkinManager* manager, const char* name, std::function<void()> click) {
  auto* button = new TYBCSkinButton(manager, QLatin1String(name));
  button->setCursor(Qt::PointingHandCursor);
  // The skin's OnClick passes the clicked image; the wrapper drops it and runs the callback, which
  // is moved into the lambda.
  button->OnClick = [click = std::move(click)](TYBCSkinImage*) { click(); };
  return button;
}

}  // namespace

// Calls the prohibit function with true on construction and with false on destruction; an empty
// function makes both steps do nothing.
class TYBCOfficeRestForm::THotkeyBlock {
 public:
  explicit THotkeyBlock(std::function<void(bool)> prohibit) : FProhibit(std::move(prohibit)) {
    if (FProhibit) FProhibit(true);
  }
  ~THotkeyBlock() {
    // The keyboard must come free whatever else fails.
    try {
      if (FProhibit) FProhibit(false);
    } catch (...) {
      platform::ReportPassedOver("伏案宝", "releasing the keyboard");
    }
  }
  // Copying is deleted so that prohibit(false) runs once for each block.
  THotkeyBlock(const THotkeyBlock&) = delete;
  THotkeyBlock& operator=(const THotkeyBlock&) = delete;

 private:
  std::function<void(bool)> FProhibit;
};

TYBCOfficeRestForm::TYBCOfficeRestForm(const office::TRestWindowsContext& context,
                                       office::IOfficeController& controller)
    : TYBCModalSkinForm(kClassName, nullptr, Qt::WindowStaysOnTopHint),
      FContext(context),
      FController(controller),
      FMedia(office::FindExerciseMedia(context.ProgramFolder)) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("休息"));
  // std::max keeps the interval at 1 ms or more even when SecondMs is zero or negative; with
  // SecondMs = 1000 the timer fires once a second.
  FRestTimer.setInterval(std::max(1, FContext.SecondMs));
  connect(&FRestTimer, &QTimer::timeout, this, [this] { RestTimerTimer(); });
  FRestTimer.start();

  // The file name is appended directly, so ProgramFolder must end with a separator.
  FCountFont = std::make_unique<TYBCPrivateFont>(FContext.ProgramFolder + QStringLiteral("LcdD.ttf"));
  FCountFamily = FCountFont->Family(QStringLiteral("LcdD"));
  // Every screen is taken before any window of ours is up.
  for (QScreen* screen : QGuiApplication::screens()) DimmedPictureOf(screen);
  FScreen = QGuiApplication::primaryScreen();
  // With no primary screen the window keeps its default geometry until ArrangeScreens finds one.
  if (FScreen != nullptr) setGeometry(FScreen->geometry());

  // Sibling widgets stack in creation order, later above earlier, and the screen picture also
  // lowers itself, so everything built after it lies on top.
  FScreenImage = office::MakeScreenImage(this);
  FInfoLabel = office::MakeCountLabel(this, FCountFamily);
  FFlashPlayer = new TYBCAnimationPlayer(this);
  FFlashPlayer->setObjectName(QStringLiteral("FlashPlayer"));
  FFlashPlayer->hide();
  FInfoLabelSmall = MakeLabel(this, "InfoLabelSmall", QStringLiteral("宋体"), 12, true, Qt::white);
  FInfoLabelSmall->setAlignment(Qt::AlignCenter);
  FInfoLabelSmall->hide();
  // The one-minute count shows in the seven-segment face from the start.
  FStopRestLabel = MakeLabel(this, "StopRestLabel", FCountFamily, 24, false, QColor(93, 94, 94));
  FStopRestLabel->setText(QStringLiteral("01:00"));
  FSoundNote = MakeLabel(this, "SoundNote", QStringLiteral("宋体"), 14, false, QColor(0xE0, 0xE6, 0xD8));
  FSoundNote->setText(QStringLiteral("没有可用的声音设备，听不到眼保健操的讲解。"));
  FSoundNote->adjustSize();
  FSoundNote->hide();
  FFlashMirror = new QWidget(this);
  FFlashMirror->setObjectName(QStringLiteral("FlashMirror"));
  FFlashMirror->setAutoFillBackground(true);
  QPalette white = FFlashMirror->palette();
  white.setColor(QPalette::Window, Qt::white);
  FFlashMirror->setPalette(white);
  FFlashMirror->hide();
  BuildElements();

  // When the eye audio runs its full length it ends the exercise view the same way the StopPlay
  // button does.
  FEyeAudio.OnFinished = [this] { StopPlay(); };
  FEyeAudio.OnFailed = [this] {
    FStopPlayButton->hide();
    FSoundNote->hide();
  };
  FHotkeyBlock = std::make_unique<THotkeyBlock>(FContext.ProhibitHotkey);
  // The context's hooks are optional: an empty one leaves its member null, and ReleaseAll's reset
  // of a null member does nothing.
  if (FContext.SuspendScreenSaver) FScreenSaver = FContext.SuspendScreenSaver();
  FRegainFront.setSingleShot(true);
  FRegainFront.setInterval(kRegainFrontMs);
  connect(&FRegainFront, &QTimer::timeout, this, [this] { KeepInFront(); });
  // Each time the context reports newly mapped windows, KeepInFront puts the screen and its covers
  // back on top.
  if (FContext.WatchWindowsMapped) FMappedWatch = FContext.WatchWindowsMapped([this] { KeepInFront(); });
  if (FContext.HoldFront) FFrontHold = FContext.HoldFront();

  // A screen added later gets the same geometry watch that the existing screens get below, then
  // the layout is redone at once.
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { ArrangeScreens(); });
    ArrangeScreens();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { ArrangeScreens(); });
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { ArrangeScreens(); });
  for (QScreen* screen : QGuiApplication::screens()) {
    connect(screen, &QScreen::geometryChanged, this, [this] { ArrangeScreens(); });
  }
  // This first arrangement creates the covers; they are not shown yet because this window is not
  // visible, and showEvent shows them.
  ArrangeScreens();
}

// ReleaseAll may already have run from closeEvent; running it again is harmless because timers
// stop twice, resetting a null pointer does nothing and CloseAudio checks IsOpen.
TYBCOfficeRestForm::~TYBCOfficeRestForm() { ReleaseAll(); }

void TYBCOfficeRestForm::BuildElements() {
  TYBCSkinManager* manager = SkinManager();
  TYBCSkinUpdate update(manager);
  FStopRestButton = MakeButton(manager, "StopRest", [this] { StopRest(); });
  // StopRest stays disabled until RestTimerTimer enables it after the first minute.
  FStopRestButton->setEnabled(false);
  FExEyeButton = MakeButton(manager, "ExEye", [this] { ExEye(); });
  // Each exercise button shows only when its media was found.
  FExEyeButton->setVisible(!FMedia.Eye.isEmpty());
  FExNeckButton = MakeButton(manager, "ExNeck", [this] { ExNeck(); });
  FExNeckButton->setVisible(!FMedia.Neck.isEmpty());
  FExHandButton = MakeButton(manager, "ExHand", [this] { ExHand(); });
  FExHandButton->setVisible(!FMedia.Hand.isEmpty());
  manager->AddDragExclusion(FScreenImage);
  FStopPlayButton = MakeButton(manager, "StopPlay", [this] { StopPlay(); });
  FStopPlayButton->hide();
  FCountdownImage = new TYBCSkinImage(manager, QStringLiteral("Countdown"));
  FRestStopImage = new TYBCSkinImage(manager, QStringLiteral("RestStop"));
  // Raised so the minute count lies above the hourglass picture built just before it.
  FStopRestLabel->raise();
  FRestTimeImage = new TYBCSkinImage(manager, QStringLiteral("RestTime"));
  FStopFlashButton = MakeButton(manager, "StopFlash", [this] { StopFlash(); });
  FStopFlashButton->hide();
  // Raised above the RestTime picture that it sits on.
  FInfoLabelSmall->raise();
}

void TYBCOfficeRestForm::PlaceElements() {
  // Elements the skin places from the right or bottom edge follow the window's size.
  for (TYBCSkinImage* element :
       {static_cast<TYBCSkinImage*>(FStopRestButton), static_cast<TYBCSkinImage*>(FExEyeButton),
        static_cast<TYBCSkinImage*>(FExNeckButton), static_cast<TYBCSkinImage*>(FExHandButton), FRestStopImage}) {
    element->UpdateSkin(true);
  }
  const int w = width();
  const int h = height();
  FScreenImage->setGeometry(rect());
  // The count, its picture above and the exercises below share one centre line.
  std::vector<TYBCSkinButton*> exercises;
  std::vector<int> widths;
  for (TYBCSkinButton* button : {FExEyeButton, FExNeckButton, FExHandButton}) {
    // Hidden buttons take no room, so one or two visible exercises are still centred as a row.
    if (button->isHidden()) continue;
    exercises.push_back(button);
    widths.push_back(button->width());
  }
  const std::vector<int> lefts = office::CentredRowLefts(w, widths, office::kExerciseGap);
  // Only x changes; each button keeps the y that the skin gave it.
  for (size_t i = 0; i < exercises.size(); ++i) exercises[i]->move(lefts[i], exercises[i]->y());
  // The eye button's skin y serves as the row's top whether or not the button is shown.
  const int exercisesTop = FExEyeButton->y();
  FStopPlayButton->move((w - FStopPlayButton->width()) / 2, (h - FStopPlayButton->height()) / 2);
  // The note sits 16 pixels below the centred StopPlay button.
  FSoundNote->move((w - FSoundNote->width()) / 2, FStopPlayButton->y() + FStopPlayButton->height() + 16);
  FCountdownImage->move((w - FCountdownImage->width()) / 2, h / 2 - FCountdownImage->height() - 8);
  PlaceStopRestCount();
  FRestTimeImage->move((w - FRestTimeImage->width()) / 2,
                       exercisesTop - office::kExerciseGap - FRestTimeImage->height());
  // PlaceFilm runs last because it reads RestTime's new y.
  PlaceFilm();
}

void TYBCOfficeRestForm::PlaceFilm() {
  // The film's area: three quarters of the width, as high as the panel below leaves it room.
  const int w = width();
  const int h = height();
  const int areaWidth = w * 3 / 4;
  // The area leaves the band from RestTime's top down, an equal band at the top, and 32 more
  // pixels free: with h = 1080 and RestTime at y = 880, areaHeight = 1080 - 400 - 32 = 648, placed
  // from y = 216; with w = 1920 it is 1440 wide from x = 240.
  const int areaHeight = h - (h - FRestTimeImage->y()) * 2 - 32;
  const QRect area((w - areaWidth) / 2, (h - areaHeight) / 2, areaWidth, areaHeight);
  // The film at the size it is shown in a white frame of even width, the close button on the
  // frame's corner.
  const QRect inner = area.adjusted(kFilmFrame, kFilmFrame, -kFilmFrame, -kFilmFrame);
  QSize shown = TYBCAnimationPlayer::ShownSize(FFlashPlayer->FrameSize(), inner.size());
  // When ShownSize returns an empty size, the film takes the whole inner area.
  if (shown.isEmpty()) shown = inner.size();
  const QRect film(inner.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
  const QRect frame = film.adjusted(-kFilmFrame, -kFilmFrame, kFilmFrame, kFilmFrame);
  FFlashMirror->setGeometry(frame);
  FFlashPlayer->setGeometry(film);
  // The close button is centred on the frame's top-right corner; right() is the last column inside
  // the frame, so right() + 1 is its outer edge.
  FStopFlashButton->move(frame.right() + 1 - FStopFlashButton->width() / 2,
                         frame.top() - FStopFlashButton->height() / 2);
}

void TYBCOfficeRestForm::PlaceStopRestCount() {
  const int w = width();
  const int stopWidth = FStopRestButton->width();
  // The hourglass goes with the minute's count: no lone hourglass once the button opens.
  FRestStopImage->setVisible(!FStopRestLabel->isHidden());
  if (FStopRestLabel->isHidden()) return;
  FStopRestLabel->adjustSize();
  // Laid out leftwards from the StopRest button: the count 8 pixels to its left, then the
  // hourglass 8 pixels further. With w = 1920, button 100, label 70 and hourglass 30, the label is
  // at x = 1742 and the hourglass at 1704.
  FRestStopImage->move(w - stopWidth - FStopRestLabel->width() - FRestStopImage->width() - 16, FRestStopImage->y());
  // The count sits 2 pixels above the hourglass's top.
  FStopRestLabel->move(w - stopWidth - FStopRestLabel->width() - 8, FRestStopImage->y() - 2);
}

QImage TYBCOfficeRestForm::DimmedPictureOf(QScreen* screen) {
  const QSize size = screen->geometry().size();
  auto found = FPictures.find(screen);
  // A cached picture is reused while the screen's size is unchanged; a new size triggers a new
  // capture.
  if (found != FPictures.end() && found->second.size() == size) return found->second;
  // Without a CaptureScreen hook, an empty image goes to DimmedPicture together with the screen's
  // size.
  const QImage capture = FContext.CaptureScreen ? FContext.CaptureScreen(screen) : QImage();
  return FPictures[screen] = office::DimmedPicture(capture, size);
}

void TYBCOfficeRestForm::ArrangeScreens() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  // Pictures of screens that are gone are dropped first.
  std::erase_if(FPictures, [&](const auto& entry) { return !screens.contains(entry.first); });
  // A screen that has become primary also loses its cover, because this window now lies on it.
  std::erase_if(FCovers, [&](const auto& entry) { return !screens.contains(entry.first) || entry.first == primary; });
  if (primary != nullptr) {
    FScreen = primary;
    // CoverScreen moves the window only when its geometry differs, but the picture and placement
    // are refreshed every time.
    CoverScreen(primary);
    FScreenImage->SetPicture(DimmedPictureOf(primary));
    PlaceElements();
  }
  for (QScreen* screen : screens) {
    if (screen == primary) continue;
    auto& cover = FCovers[screen];
    // operator[] inserts an empty slot for a new screen. The new cover takes the current count and
    // is shown only if the rest screen already is; otherwise showEvent shows it later.
    if (cover == nullptr) {
      cover = std::make_unique<TYBCOfficeRestCoverForm>(screen, DimmedPictureOf(screen), FCountFamily);
      cover->ShowCount(FRemaining);
      if (isVisible()) cover->ShowOnTop();
    } else {
      cover->Cover(DimmedPictureOf(screen));
    }
  }
}

void TYBCOfficeRestForm::CoverScreen(QScreen* screen) {
  if (geometry() == screen->geometry()) return;
  // A window manager keeps a full-screen window where it is: it leaves that state to move.
  const bool shownFullScreen = isVisible() && isFullScreen();
  if (shownFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
  setGeometry(screen->geometry());
  if (shownFullScreen) setWindowState(windowState() | Qt::WindowFullScreen);
}

std::vector<TYBCOfficeRestCoverForm*> TYBCOfficeRestForm::Covers() const {
  std::vector<TYBCOfficeRestCoverForm*> covers;
  for (QScreen* screen : QGuiApplication::screens()) {
    // Walking QGuiApplication::screens rather than the map gives the screen list's order; screens
    // without a cover, such as the primary, are skipped.
    if (auto found = FCovers.find(screen); found != FCovers.end()) covers.push_back(found->second.get());
  }
  return covers;
}

int TYBCOfficeRestForm::ShowRest(uint16_t seconds) {
  // uint16_t caps a rest at 65535 seconds.
  FRemaining = seconds;
  RefreshDisplay();
  // Full-screen state is set before the window is shown, so it comes up covering its screen.
  setWindowState(windowState() | Qt::WindowFullScreen);
  const int result = ShowModal();
  // The program ended during the rest, which ends every loop at once: the screen never
  // closed, and an exercise running then still counts.
  if (!FClosed) {
    FClosed = true;
    ReleaseAll();
    AddExerciseSafely();
  }
  return result;
}

void TYBCOfficeRestForm::RefreshDisplay() {
  // Either the big count with its picture or, during an exercise, the small elapsed time inside
  // RestTime's picture is shown, never both.
  FInfoLabel->setVisible(!FExercising);
  FCountdownImage->setVisible(!FExercising);
  FInfoLabelSmall->setVisible(FExercising);
  FRestTimeImage->setVisible(FExercising);
  if (!FExercising) {
    FInfoLabel->setText(office::MinuteSecondText(FRemaining));
    FInfoLabel->move((width() - FInfoLabel->width()) / 2, height() / 2);
  } else {
    FInfoLabelSmall->setText(office::MinuteSecondText(FElapsed));
    FInfoLabelSmall->adjustSize();
    // The small time is right-aligned 16 pixels inside the RestTime picture and centred on it
    // vertically.
    FInfoLabelSmall->move(FRestTimeImage->x() + FRestTimeImage->width() - FInfoLabelSmall->width() - 16,
                          FRestTimeImage->y() + (FRestTimeImage->height() - FInfoLabelSmall->height()) / 2);
  }
  // Covers always show the rest that remains, even while this screen shows the exercise's elapsed
  // time.
  for (auto& [screen, cover] : FCovers) cover->ShowCount(FRemaining);
}

void TYBCOfficeRestForm::RestTimerTimer() {
  // FElapsed starts at 1 and is incremented just below, so this runs only on the first tick; if
  // another window held the focus when the rest came up, the context's hook activates this one.
  if (FElapsed == 1 && !isActiveWindow() && FContext.ActivateWindow) FContext.ActivateWindow(winId());
  --FRemaining;
  ++FElapsed;
  // After the first tick FElapsed is 2 and the count reads 59 (61 - 2). At FElapsed = 61 the count
  // hides, and the StopRest button enables on that same tick because 61 > 60.
  const int oneMinuteLeft = 61 - FElapsed;
  FStopRestLabel->setVisible(oneMinuteLeft > 0);
  if (oneMinuteLeft > 0) FStopRestLabel->setText(office::MinuteSecondText(oneMinuteLeft));
  PlaceStopRestCount();
  FStopRestButton->setEnabled(FElapsed > 60);
  RefreshDisplay();
  // Windows that came up meanwhile do not stay above the other screens' covers.
  for (auto& [screen, cover] : FCovers) cover->raise();
  // During an exercise FRemaining can reach zero and go below it; the rest then ends when
  // EndExerciseView closes the exercise view.
  if (!FExercising && FRemaining <= 0) Finish();
}

bool TYBCOfficeRestForm::CheckExercise(int eyeLimit, int neckLimit, int handLimit) const {
  // A start of 0 means that exercise is not running; a real start is FElapsed, which is at least
  // 1. Eye with limit 240: started at 10, it counts from FElapsed = 251 on, since 251 - 10 = 241 >
  // 240.
  return (FEyeStart > 0 && FElapsed - FEyeStart > eyeLimit) || (FNeckStart > 0 && FElapsed - FNeckStart > neckLimit) ||
         (FHandStart > 0 && FElapsed - FHandStart > handLimit);
}

void TYBCOfficeRestForm::ExEye() {
  if (FExercising) {
    // Pressing a button while an exercise runs counts the running one if it passed its limit:
    // restarting the eye exercise needs 240 seconds, switching from neck or hand needs 120.
    if (CheckExercise(240, 120, 120)) FController.AddExercise();
  } else {
    FExercising = true;
  }
  // The eye exercise is audio only, so any film is taken down.
  ShowAnimation(QString());
  RefreshDisplay();
  // Unlike neck and hand, the eye start always resets to now, even when the eye exercise was
  // already running.
  FEyeStart = FElapsed;
  FNeckStart = 0;
  FHandStart = 0;
  // The audio is opened once and kept open; if opening fails, the method returns with FExercising
  // set and nothing playing.
  if (!FEyeAudio.IsOpen()) FEyeAudio.Open(FMedia.Eye);
  if (!FEyeAudio.IsOpen()) return;
  FEyeAudio.Play();
  FStopPlayButton->show();
  FStopPlayButton->raise();
  // It still runs its length, for the exercise's time, but the user must know it is silent.
  if (FContext.SoundOutputAvailable && !FContext.SoundOutputAvailable()) {
    FSoundNote->show();
    FSoundNote->raise();
  }
}

void TYBCOfficeRestForm::ExNeck() {
  if (FExercising) {
    if (CheckExercise(120, 240, 120)) FController.AddExercise();
  } else {
    FExercising = true;
  }
  RefreshDisplay();
  FEyeStart = 0;
  // A neck exercise already running keeps its start.
  if (FNeckStart == 0) FNeckStart = FElapsed;
  FHandStart = 0;
  // The eye audio closes so that only one exercise runs at a time.
  CloseAudio();
  ShowAnimation(FMedia.Neck);
}

void TYBCOfficeRestForm::ExHand() {
  if (FExercising) {
    if (CheckExercise(120, 120, 240)) FController.AddExercise();
  } else {
    FExercising = true;
  }
  RefreshDisplay();
  FEyeStart = 0;
  FNeckStart = 0;
  // As with neck, a hand exercise that is already running keeps its start.
  if (FHandStart == 0) FHandStart = FElapsed;
  CloseAudio();
  ShowAnimation(FMedia.Hand);
}

void TYBCOfficeRestForm::ShowAnimation(const QString& file) {
  // An empty file name takes down the film, its white frame and its close button.
  if (file.isEmpty()) {
    FFlashPlayer->SetMovie(QString());
    FFlashPlayer->hide();
    FStopFlashButton->hide();
    FFlashMirror->hide();
    return;
  }
  FFlashMirror->show();
  FStopFlashButton->show();
  FFlashPlayer->SetMovie(file);
  // PlaceFilm runs after SetMovie, so the new film's frame size decides the size it is shown at.
  PlaceFilm();
  FFlashPlayer->show();
  FFlashPlayer->raise();
  FStopFlashButton->raise();
}

void TYBCOfficeRestForm::CloseAudio() {
  FSoundNote->hide();
  if (!FEyeAudio.IsOpen()) return;
  FEyeAudio.Close();
  FStopPlayButton->hide();
}

void TYBCOfficeRestForm::StopFlash() {
  ShowAnimation(QString());
  EndExerciseView();
}

void TYBCOfficeRestForm::StopPlay() {
  CloseAudio();
  EndExerciseView();
}

void TYBCOfficeRestForm::EndExerciseView() {
  // If the rest ran out during the exercise, the screen closes now instead of going back to the
  // count.
  if (FRemaining <= 0) {
    Finish();
    return;
  }
  FExercising = false;
  RefreshDisplay();
}

void TYBCOfficeRestForm::StopRest() {
  // FCanClose is set first because closeEvent ignores every close request while it is false.
  FCanClose = true;
  SetModalResult(kStoppedByUser);
}

void TYBCOfficeRestForm::Finish() {
  FCanClose = true;
  close();
}

void TYBCOfficeRestForm::closeEvent(QCloseEvent* event) {
  // Close requests from anywhere are ignored until Finish or StopRest set FCanClose.
  if (!FCanClose) {
    event->ignore();
    return;
  }
  // Once: a second close request finds everything released and the exercise counted.
  if (!FClosed) {
    FClosed = true;
    ReleaseAll();
    AddExerciseSafely();
  }
  TYBCModalSkinForm::closeEvent(event);
}

void TYBCOfficeRestForm::AddExerciseSafely() {
  // The screen closes whatever the statistics do; a write that fails is the model's concern.
  try {
    // Here the 120-second limit applies to all three exercises.
    if (CheckExercise(120, 120, 120)) FController.AddExercise();
  } catch (...) {
    platform::ReportPassedOver("伏案宝", "counting the exercise");
  }
}

void TYBCOfficeRestForm::ReleaseAll() {
  // The timers stop first so no tick or regain fires during release; then the window watches, the
  // shortcut block, the audio and the screen-saver suspension end, and every step can safely run
  // again.
  FRestTimer.stop();
  FRegainFront.stop();
  FMappedWatch.reset();
  FFrontHold.reset();
  FHotkeyBlock.reset();
  CloseAudio();
  FScreenSaver.reset();
}

void TYBCOfficeRestForm::changeEvent(QEvent* event) {
  TYBCModalSkinForm::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    raise();
  } else if (!FClosed && isVisible()) {
    // FRegainFront is single-shot and restarts on each loss of activation; if activation returns
    // before it fires, KeepInFront finds the window active and only raises it and its covers.
    FRegainFront.start();
  }
}

void TYBCOfficeRestForm::KeepInFront() {
  // After the rest has closed or while the window is hidden, a late timer or watch callback does
  // nothing; otherwise the covers are raised after this window.
  if (FClosed || !isVisible()) return;
  raise();
  if (!isActiveWindow() && FContext.ActivateWindow) FContext.ActivateWindow(winId());
  for (auto& [screen, cover] : FCovers) cover->raise();
}

void TYBCOfficeRestForm::showEvent(QShowEvent* event) {
  TYBCModalSkinForm::showEvent(event);
  // The covers come up with the rest screen, above everything.
  for (auto& [screen, cover] : FCovers) cover->ShowOnTop();
}

void TYBCOfficeRestForm::resizeEvent(QResizeEvent* event) {
  TYBCModalSkinForm::resizeEvent(event);
  PlaceElements();
  // RefreshDisplay follows PlaceElements because the small time is placed relative to RestTime's
  // new position.
  RefreshDisplay();
}

void TYBCOfficeRestForm::hideEvent(QHideEvent* event) {
  TYBCModalSkinForm::hideEvent(event);
  // The covers hide with the rest screen, so none stays up after it is gone.
  for (auto& [screen, cover] : FCovers) cover->hide();
}
