/*
 * Combines several boolean watches into one that is true while any part is true. Each part's
 * factory gets a callback bound to its index. onChange fires only when the combined value changes,
 * and that value starts at false.
 */
#include <algorithm>
#include <vector>

#include "platform/desktop_session.h"

namespace platform {

namespace {

class TAnyWatch final : public Watch {
 public:
  TAnyWatch(const std::vector<std::function<std::unique_ptr<Watch>(std::function<void(bool)>)>>& parts,
            std::function<void(bool)> onChange)
      : FStates(parts.size(), false), FOnChange(std::move(onChange)) {
    for (size_t i = 0; i < parts.size(); ++i) {
      // A factory that returns nil leaves its part false for good. A part that reports during its
      // own construction is already counted, since the states are sized beforehand.
      if (auto watch = parts[i]([this, i](bool state) { Set(i, state); })) FWatches.push_back(std::move(watch));
    }
  }

 private:
  void Set(size_t part, bool state) {
    FStates[part] = state;
    const bool any = std::find(FStates.begin(), FStates.end(), true) != FStates.end();
    if (any == FAny) return;
    FAny = any;
    const auto onChange = FOnChange;
    onChange(any);
  }

  std::vector<bool> FStates;
  bool FAny = false;
  std::function<void(bool)> FOnChange;
  std::vector<std::unique_ptr<Watch>> FWatches;
};

}  // namespace

std::unique_ptr<Watch> WatchAny(
    const std::vector<std::function<std::unique_ptr<Watch>(std::function<void(bool)>)>>& parts,
    std::function<void(bool)> onChange) {
  return std::make_unique<TAnyWatch>(parts, std::move(onChange));
}

}  // namespace platform
