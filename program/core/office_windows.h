// The windows of a rest as the activity and rest model and the controller open them: the
// reminder popup, the rest screen, the rest-now confirmation and the short break's card.
#pragma once

#include <cstdint>
#include <functional>

#include "abi/ybc_types.h"

namespace office {

// The rest screen's result when the user ended the rest with its stop button.
constexpr int32_t kRestStoppedByUser = 11;

class IOfficeWindows {
 public:
  virtual ~IOfficeWindows() = default;

  // Creates the rest reminder popup, which frees itself when it closes; its window.
  virtual YBCHandle CreateRemindPopup() = 0;
  // Lets that popup slide in; messages are processed while it moves.
  virtual void ShowRemindPopupSliding(YBCHandle popup) = 0;
  // Whether the window still exists (the popup is gone once it closed).
  virtual bool WindowExists(YBCHandle window) const = 0;
  // Closes the popup, if it is still there.
  virtual void CloseRemindPopup(YBCHandle popup) = 0;
  // Shows the rest screen modally for the given seconds; its modal result.
  virtual int32_t ShowRestScreen(uint16_t seconds) = 0;
  // Whether the application shows a modal window now.
  virtual bool ModalWindowUp() const = 0;
  // Asks whether to rest now (unless the user said never to ask again); true to rest.
  virtual bool ConfirmRestNow() = 0;
  // Shows the short break's card on every screen for the given seconds, taking no focus;
  // returns at once. The card ends by itself or with a click on it, and then tells ended; a card
  // that goes with the windows or is replaced by the next one tells nothing.
  virtual void ShowShortBreak(uint16_t seconds, std::function<void()> ended) = 0;
};

}  // namespace office
