// The rest reminder popup (frmYBCOfficeRestRemind): slides up into the lower right corner of
// the work area of the screen holding the pointer, says how long the user has worked, counts
// down seven and a half seconds and then starts the rest, unless the user asks to be reminded
// again in ten minutes. It stays on top, below a menu of the program the user opened, and frees
// itself when it closes.
#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWindow>

#include "abi/ybc_types.h"
#include "core/office_controller.h"
#include "skin/skin_form.h"

class TYBCOfficeCountdown;
class TYBCSkinButton;
class TYBCSkinHyperlinkLabel;
class TYBCSkinLabel;

class TYBCOfficeRestRemindForm final : public TYBCSkinForm {
 public:
  // Starts or postpones the rest through the controller.
  explicit TYBCOfficeRestRemindForm(office::IOfficeController& controller);
  ~TYBCOfficeRestRemindForm() override;

  // The handle the activity and rest model knows it by.
  YBCHandle Handle() const { return FHandle; }
  // The popup with that handle while it exists.
  static TYBCOfficeRestRemindForm* Find(YBCHandle handle);

  // Shows the popup below the work area and lets it rise into its corner; the countdown
  // starts when it is there. Returns at once.
  void ShowSliding();
  // Where the popup rises from and to on the screen holding the pointer.
  QPoint SlideStart() const;
  QPoint SlideEnd() const;

  // "Rest" or the end of the countdown: the rest starts now.
  void Rest();
  // "十分钟后提醒" or "CloseButton": the rest waits ten minutes.
  void Wait();

  TYBCOfficeCountdown* ProgressBar() const { return FProgressBar; }
  TYBCSkinButton* RestButton() const { return FRest; }
  TYBCSkinButton* CloseButton() const { return FCloseButton; }
  TYBCSkinHyperlinkLabel* WaitLink() const { return FWait; }
  TYBCSkinLabel* Hint() const { return FHint; }
  const QPropertyAnimation& Slide() const { return FSlide; }
  const QTimer& Timer() const { return FTimer; }

 protected:
  // Hides the popup once the rest screen it started is exposed.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScreen* PointerScreen() const;
  void SlideFinished();
  void RaiseUnlessAMenuIsOpen();

  office::IOfficeController& FController;
  YBCHandle FHandle;
  QTimer FTimer;
  QPropertyAnimation FSlide;
  TYBCSkinButton* FCloseButton = nullptr;
  TYBCOfficeCountdown* FProgressBar = nullptr;
  TYBCSkinButton* FRest = nullptr;
  TYBCSkinHyperlinkLabel* FWait = nullptr;
  TYBCSkinLabel* FHint = nullptr;
  // The rest screen's window while the popup waits for it to be exposed.
  QPointer<QWindow> FRestScreen;
};
