// A rest from the tray controller's side: the model opens the popup, the popup the rest
// screen, and what the screen ends with is what the statistics record.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "rest/countdown.h"
#include "rest/remind_form.h"
#include "rest/rest_form.h"
#include "rest/rest_remind_form.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "tray_fixture.h"

namespace office::test {
namespace {

// One minute in milliseconds, the unit both the test clock and the RestTime statistic use.
constexpr uint32_t kMinute = 60 * 1000;

// Sends the press and the release to the control's centre through sendEvent, so the click is
// handled at once without an event loop; the press reports the left button as held and the release
// reports none, as a real click does.
void Click(QWidget* control) {
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
  }
}

class RestFlowTest : public TrayTest {
 protected:
  static std::vector<TYBCOfficeRestRemindForm*> Popups() {
    std::vector<TYBCOfficeRestRemindForm*> popups;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* popup = dynamic_cast<TYBCOfficeRestRemindForm*>(widget)) popups.push_back(popup);
    }
    return popups;
  }
  // Returns -1 when the controller yields no statistics row, so a missing row is never mistaken
  // for a count of zero.
  int64_t Statistic(const char16_t* name) {
    ybc::ComPtr<IYBCData> row;
    if (!Form->Controller().QueryStatistics(QString(), row) || !row) return -1;
    int64_t value = 0;
    ybc::Check(row->GetInt64(ybc::BStr(name), &value));
    return value;
  }
  // Runs the script once the rest screen is up, seconds counted by the test's clock too.
  void WhenTheRestScreenIsUp(std::function<void(TYBCOfficeRestForm&)> script) {
    // With a zero delay, the script runs as soon as an event loop spins, which here is the rest
    // screen's modal loop, so the screen is the active modal widget by then.
    QTimer::singleShot(0, &Scope, [this, script = std::move(script)] {
      auto* screen = dynamic_cast<TYBCOfficeRestForm*>(QApplication::activeModalWidget());
      ASSERT_NE(screen, nullptr) << "no rest screen";
      RestScreenSeen = true;
      script(*screen);
    });
  }
  // Each second advances the shared clock before the screen's timer handler runs, so the screen
  // and the model agree on the elapsed time; for example, 300 calls make the five-minute rest.
  void Seconds(TYBCOfficeRestForm& screen, int count) {
    for (int i = 0; i < count; ++i) {
      Ticks.Advance(1000);
      screen.RestTimerTimer();
    }
  }
  bool RestScreenSeen = false;
  // Scripts that no modal loop ran go with the test.
  QObject Scope;
};

TEST_F(RestFlowTest, ADueRestOpensThePopupWhoseCountdownStartsTheRestRecordedWhenTheUserIsBack) {
  TestTaken();
  Make();
  // This first tick comes before any time has passed, so no rest is due and none must start.
  Form->Model().TimerTick();
  EXPECT_FALSE(Form->Model().SoftwareResting());
  Ticks.Advance(60 * kMinute);
  Form->Model().TimerTick();
  ASSERT_EQ(Popups().size(), 1u) << "no popup";
  TYBCOfficeRestRemindForm* popup = Popups().front();
  EXPECT_EQ(popup->Hint()->text(), QStringLiteral("您已经连续工作 1 小时了，请注意休息。"));
  // A further tick while the popup is open must not add a second popup.
  Form->Model().TimerTick();
  EXPECT_EQ(Popups().size(), 1u) << "one popup at a time";

  WhenTheRestScreenIsUp([this](TYBCOfficeRestForm& screen) {
    EXPECT_TRUE(Form->Model().SoftwareResting());
    EXPECT_EQ(screen.Remaining(), 5 * 60);
    EXPECT_EQ(Hotkeys, std::vector<bool>{true});
    Seconds(screen, 5 * 60);
  });
  // The script above runs inside the rest screen's modal loop, so by the time these ticks return,
  // the screen has already come and gone.
  popup->ProgressBar()->StartCountdown();
  for (int step = 0; step < 150; ++step) popup->ProgressBar()->CountdownTick();
  EXPECT_TRUE(RestScreenSeen);
  // The hotkeys were switched on when the screen opened and off when it closed, which gives two
  // entries in that order.
  EXPECT_EQ(Hotkeys, (std::vector<bool>{true, false}));
  // The countdown ran out: the rest goes on until the user comes back.
  EXPECT_TRUE(Form->Model().SoftwareResting());
  Form->Model().FlushStatistics(false);
  EXPECT_EQ(Statistic(u"RestSoftware"), 0) << "no input since the screen closed";
  Ticks.Advance(2 * kMinute);
  Form->Model().FlushStatistics(false);
  EXPECT_EQ(Statistic(u"RestSoftware"), 1);
  // Seven minutes is made of the five the screen counted plus the two the clock moved after it
  // closed.
  EXPECT_EQ(Statistic(u"RestTime"), 7 * kMinute) << "from the screen's start to the user's return";
  EXPECT_FALSE(Form->Model().SoftwareResting());
  // Closed popups are removed only through deferred deletion, so those posted events must be
  // processed before the popups are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Popups().empty());
}

// "推迟休息" from the tray while the popup counts down: the popup goes with its countdown, so
// no rest starts at its end and the postponement holds.
TEST_F(RestFlowTest, PostponingFromTheTrayClosesTheCountingPopup) {
  TestTaken();
  Make();
  Ticks.Advance(60 * kMinute);
  Form->Model().TimerTick();
  ASSERT_EQ(Popups().size(), 1u);
  TYBCOfficeRestRemindForm* popup = Popups().front();
  popup->ProgressBar()->StartCountdown();
  // 75 ticks leave the popup in the middle of its countdown when the postponement comes.
  for (int step = 0; step < 75; ++step) popup->ProgressBar()->CountdownTick();
  Form->mnuTrayRestDelayClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Popups().empty()) << "the popup is gone";
  EXPECT_TRUE(Hotkeys.empty()) << "no rest screen";
  EXPECT_FALSE(Form->Model().SoftwareResting());
  // A tick after the postponement must not reopen the popup, because the rest has moved back by an
  // interval.
  Form->Model().TimerTick();
  EXPECT_TRUE(Popups().empty()) << "postponed by an interval";
}

TEST_F(RestFlowTest, StopRestAfterTheFirstMinuteRecordsTheRestAtOnce) {
  TestTaken();
  // Writing this flag lets "rest now" open the screen without a confirmation, as checked after the
  // click.
  ybc::Check(Config->WriteBool(ybc::BStr(u"伏案宝"), ybc::BStr(u"马上休息不再提醒"), YBC_TRUE));
  Make();
  WhenTheRestScreenIsUp([this](TYBCOfficeRestForm& screen) {
    // After sixty seconds the stop button is enabled, and a stop at exactly that point makes the
    // recorded RestTime one minute.
    Seconds(screen, 60);
    EXPECT_TRUE(screen.StopRestButton()->isEnabled());
    Click(screen.StopRestButton());
  });
  Form->mnuTrayRestNowClick();
  EXPECT_TRUE(RestScreenSeen) << "no confirmation asked";
  EXPECT_FALSE(Form->Model().SoftwareResting());
  EXPECT_EQ(Statistic(u"RestSoftware"), 1);
  EXPECT_EQ(Statistic(u"RestTime"), kMinute);
}

TEST_F(RestFlowTest, RestNowAsksFirstAndACancelledDialogStartsNothing) {
  TestTaken();
  Make();
  // This runs inside the confirmation's modal loop and closes the dialog with its close button,
  // which must start no rest.
  QTimer::singleShot(0, &Scope, [] {
    auto* dialog = dynamic_cast<TYBCOfficeRemindForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no confirmation";
    Click(dialog->CloseButton());
  });
  Form->mnuTrayRestNowClick();
  EXPECT_FALSE(Form->Model().SoftwareResting());
  EXPECT_TRUE(Hotkeys.empty()) << "no rest screen";
}

}  // namespace
}  // namespace office::test
