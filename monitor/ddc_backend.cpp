/*
 * Finds displays through libddcutil, loaded with dlopen at run time, and reads or writes their
 * brightness as VCP feature 0x10. Create checks for I2C device nodes, loads the library, binds the
 * six functions it uses and takes the display list once; any failure yields no backend. TLibrary
 * owns the library handle and the list and frees both in its destructor. Each read or write opens
 * the display for that one call through TOpenDisplay, which closes it again on leaving scope.
 */
#include "monitor/ddc_backend.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>

#include <ddcutil_c_api.h>

namespace ybc::monitor {

namespace {

constexpr DDCA_Vcp_Feature_Code kBrightnessFeature = 0x10;

// Any /dev entry whose name begins with "i2c-" counts. An unreadable /dev sets error and gives an
// empty iteration, so the answer is false.
bool HasI2cDevices() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    if (std::string_view(entry.path().filename().native()).starts_with("i2c-")) return true;
  }
  return false;
}

}  // namespace

// The loaded library, its functions and the list of detected displays.
struct TDdcBackend::TLibrary {
  TLibrary() = default;
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  // The list is freed before dlclose because FreeList is code inside the library; after dlclose
  // that pointer would dangle.
  ~TLibrary() {
    if (Displays != nullptr && FreeList != nullptr) FreeList(Displays);
    if (Handle != nullptr) dlclose(Handle);
  }

  // dlsym's untyped result is cast to the member's declared function type; false when the symbol
  // is absent.
  template <class F>
  bool Bind(F*& function, const char* name) {
    function = reinterpret_cast<F*>(dlsym(Handle, name));
    return function != nullptr;
  }

  // An open display, closed again when it goes out of scope.
  class TOpenDisplay {
   public:
    TOpenDisplay(const TLibrary& library, YBCMonitorHandle monitor) : FLibrary(library) {
      // An index past the detected count leaves FHandle null, so info[] is never read out of range
      // and callers see failure.
      if (library.Displays == nullptr || monitor >= YBCMonitorHandle(library.Displays->ct)) return;
      if (library.Open(library.Displays->info[monitor].dref, false, &FHandle) != 0) FHandle = nullptr;
    }
    TOpenDisplay(const TOpenDisplay&) = delete;
    TOpenDisplay& operator=(const TOpenDisplay&) = delete;
    ~TOpenDisplay() {
      if (FHandle != nullptr) FLibrary.Close(FHandle);
    }
    DDCA_Display_Handle Get() const { return FHandle; }

   private:
    // Held by reference, so the TLibrary must outlive every open display.
    const TLibrary& FLibrary;
    DDCA_Display_Handle FHandle = nullptr;
  };

  std::optional<TBrightness> Read(YBCMonitorHandle monitor) const {
    const TOpenDisplay display(*this, monitor);
    if (display.Get() == nullptr) return std::nullopt;
    DDCA_Non_Table_Vcp_Value value{};
    if (GetValue(display.Get(), kBrightnessFeature, &value) != 0) return std::nullopt;
    // Each value is rebuilt from its high and low bytes: mh=0, ml=100 gives 100. A current of
    // sh=0, sl=120 is then capped to 100. The minimum is always 0.
    const uint32_t maximum = uint32_t(value.mh) << 8 | value.ml;
    const uint32_t current = uint32_t(value.sh) << 8 | value.sl;
    return TBrightness{0, current > maximum ? maximum : current, maximum};
  }

  void* Handle = nullptr;
  decltype(&ddca_get_display_info_list2) GetList = nullptr;
  decltype(&ddca_free_display_info_list) FreeList = nullptr;
  decltype(&ddca_open_display2) Open = nullptr;
  decltype(&ddca_close_display) Close = nullptr;
  decltype(&ddca_get_non_table_vcp_value) GetValue = nullptr;
  decltype(&ddca_set_non_table_vcp_value) SetValue = nullptr;
  DDCA_Display_Info_List* Displays = nullptr;
};

std::unique_ptr<TDdcBackend> TDdcBackend::Create() {
  if (!HasI2cDevices()) return nullptr;
  auto library = std::make_unique<TLibrary>();
  // RTLD_NOW resolves every symbol at load, so missing dependencies fail here rather than
  // mid-call; RTLD_LOCAL keeps its symbols out of the global namespace.
  library->Handle = dlopen("libddcutil.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library->Handle == nullptr) return nullptr;
  if (!library->Bind(library->GetList, "ddca_get_display_info_list2") ||
      !library->Bind(library->FreeList, "ddca_free_display_info_list") ||
      !library->Bind(library->Open, "ddca_open_display2") || !library->Bind(library->Close, "ddca_close_display") ||
      !library->Bind(library->GetValue, "ddca_get_non_table_vcp_value") ||
      !library->Bind(library->SetValue, "ddca_set_non_table_vcp_value")) {
    return nullptr;
  }
  // Refusing a null or empty list here lets the methods below use Displays without checking it.
  if (library->GetList(false, &library->Displays) != 0 || library->Displays == nullptr || library->Displays->ct <= 0) {
    return nullptr;
  }
  return std::unique_ptr<TDdcBackend>(new TDdcBackend(std::move(library)));
}

TDdcBackend::TDdcBackend(std::unique_ptr<TLibrary> library) : FLibrary(std::move(library)) {}

TDdcBackend::~TDdcBackend() = default;

std::optional<TYBCMonitorCaps> TDdcBackend::Capabilities(YBCMonitorHandle monitor) {
  if (monitor >= YBCMonitorHandle(FLibrary->Displays->ct)) return std::nullopt;
  // Every detected index is supported; settable only when a brightness read succeeds right now.
  return TYBCMonitorCaps{1, FLibrary->Read(monitor) ? 1u : 0u};
}

std::optional<TBrightness> TDdcBackend::Brightness(YBCMonitorHandle monitor) { return FLibrary->Read(monitor); }

// Reads first to learn the maximum, so that the requested value can be clamped.
bool TDdcBackend::SetBrightness(YBCMonitorHandle monitor, uint32_t value) {
  const auto range = FLibrary->Read(monitor);
  if (!range) return false;
  const uint32_t target = Clamp(value, *range);
  // The display is opened again because Read's handle was closed when it returned. The target is
  // sent as two bytes: 300 becomes 1 and 44.
  const TLibrary::TOpenDisplay display(*FLibrary, monitor);
  return display.Get() != nullptr &&
         FLibrary->SetValue(display.Get(), kBrightnessFeature, uint8_t(target >> 8), uint8_t(target & 0xFF)) == 0;
}

}  // namespace ybc::monitor
