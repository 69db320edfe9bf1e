/*
 * Holds the skin catalogue as one constant table of entries, each naming a window class, an
 * element of it and the element's kind; label entries add a text and an RGB colour, and two of
 * them a further number and a flag. The lookups below derive from a kind the picture keys, number
 * keys and colour keys its skin section holds, and whether it has a state sheet. Entries are
 * grouped by window class, one group per window.
 */
#include "skin/skin_catalogue.h"

namespace {

using enum TYBCSkinElementKind;

constexpr QRgb kBrown = 0x543D01;  // RGB(84,61,1): the text colour of the pages

// clang-format off
constexpr TYBCSkinCatalogueEntry kCatalogue[] = {
  {"TYBCOfficeMainForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMainForm", "StatusBar", HiddenImage, nullptr, 0},
  {"TYBCOfficeMainForm", "CloseButton", CloseToHideButton, nullptr, 0},
  {"TYBCOfficeMainForm", "MenuButton", Button, nullptr, 0},
  {"TYBCOfficeMainForm", "Caption", Label, "伏案宝", 0x5C4000, 15, true},
  {"TYBCOfficeMainForm", "Link", HyperlinkLabel, "澄石工作室", 0xB6A161},
  {"TYBCOfficeMainForm", "Mirror", Mirror, nullptr, 0},

  {"TYBCOfficeRemindForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeRemindForm", "CloseButton", CloseButton, nullptr, 0},
  {"TYBCOfficeRemindForm", "Execute", Button, nullptr, 0},
  {"TYBCOfficeRemindForm", "NeverRemind", CheckBox, nullptr, 0},

  {"TYBCOfficeRestRemindForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeRestRemindForm", "CloseButton", Button, nullptr, 0},
  {"TYBCOfficeRestRemindForm", "ProgressBar", Countdown, nullptr, 0},
  {"TYBCOfficeRestRemindForm", "Rest", Button, nullptr, 0},
  {"TYBCOfficeRestRemindForm", "Wait", HyperlinkLabel, "十分钟后提醒", 0xF15500},
  {"TYBCOfficeRestRemindForm", "Hint", Label, "您已经连续工作 1 小时 5 分钟了，请注意休息。", 0x574203},

  {"TYBCOfficeRestForm", "StopRest", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "ExEye", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "ExNeck", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "ExHand", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "StopPlay", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "StopFlash", Button, nullptr, 0},
  {"TYBCOfficeRestForm", "Countdown", Image, nullptr, 0},
  {"TYBCOfficeRestForm", "RestStop", Image, nullptr, 0},
  {"TYBCOfficeRestForm", "RestTime", Image, nullptr, 0},

  {"TYBCOfficeMirrorReportForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorReportForm", "Range", HyperlinkLabel, "今天(2024年3月8日)", kBrown},
  {"TYBCOfficeMirrorReportForm", "Know", Button, nullptr, 0},
  {"TYBCOfficeMirrorReportForm", "Advise1", Label, "最近两周您平均每天使用电脑 7 小时，请适当减少。", kBrown},
  {"TYBCOfficeMirrorReportForm", "Advise2", Label, "您每小时的休息次数偏少。", kBrown},
  {"TYBCOfficeMirrorReportForm", "Advise3", Label, "鼠标使用较多，注意活动手腕。", kBrown},
  {"TYBCOfficeMirrorReportForm", "Advise4", Label, "坚持做眼保健操和颈部操。", kBrown},
  {"TYBCOfficeMirrorReportForm", "ComputerTime", Label, "电脑使用时间：6 小时 12 分钟", kBrown},
  {"TYBCOfficeMirrorReportForm", "OperationTime", Label, "实际操作时间：4 小时 40 分钟", kBrown},
  {"TYBCOfficeMirrorReportForm", "KeyStroke", Label, "键盘敲击：12 846 次", kBrown},
  {"TYBCOfficeMirrorReportForm", "Mouse", Label, "鼠标点击：3 915 次", kBrown},
  {"TYBCOfficeMirrorReportForm", "MouseMove", Label, "鼠标移动：1.8 公里", kBrown},
  {"TYBCOfficeMirrorReportForm", "Rest", Label, "休息：5 次", kBrown},
  {"TYBCOfficeMirrorReportForm", "RestTime", Label, "休息时间：25 分钟", kBrown},
  {"TYBCOfficeMirrorReportForm", "Exercise", Label, "保健操：2 次", kBrown},
  // the chart and the export of ranges longer than a day
  {"TYBCOfficeMirrorReportForm", "Chart", Chart, nullptr, 0},
  {"TYBCOfficeMirrorReportForm", "Export", HyperlinkLabel, "导出…", kBrown},

  {"TYBCOfficeMirrorInitForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorInitForm", "Run", Button, nullptr, 0},
  {"TYBCOfficeMirrorInitForm", "Test", Button, nullptr, 0},

  {"TYBCOfficeMirrorMainForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorMainForm", "RestNow", Button, nullptr, 0},
  {"TYBCOfficeMirrorMainForm", "RestNowInverted", LinkedImage, nullptr, 0},
  {"TYBCOfficeMirrorMainForm", "Time", Label, "14:35", 0x537600, 48, true},
  {"TYBCOfficeMirrorMainForm", "AdjustPlan", HyperlinkLabel, "调整方案", 0xB6A161},

  {"TYBCOfficeMirrorAdjustPlanForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorAdjustPlanForm", "Execute", Button, nullptr, 0},
  {"TYBCOfficeMirrorAdjustPlanForm", "Default", Button, nullptr, 0},
  {"TYBCOfficeMirrorAdjustPlanForm", "FNaturalEnabled", CheckBox, nullptr, 0},

  {"TYBCOfficeMirrorTest1Form", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Title", Label, "1. 您每天使用电脑的时间大约是？", kBrown},
  {"TYBCOfficeMirrorTest1Form", "Answer1", Tab, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Answer2", Tab, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Answer3", Tab, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Answer4", Tab, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Answer5", Tab, nullptr, 0},
  {"TYBCOfficeMirrorTest1Form", "Next", Button, nullptr, 0},

  {"TYBCOfficeMirrorTest2Form", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorTest2Form", "Title", Label, "2. 您的颈部是否有以下感觉？", kBrown},
  {"TYBCOfficeMirrorTest2Form", "Answer1", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest2Form", "Answer2", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest2Form", "Answer3", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest2Form", "Answer4", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest2Form", "Next", Button, nullptr, 0},

  {"TYBCOfficeMirrorTest3Form", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorTest3Form", "Title", Label, "3. 您的手和手腕是否有以下感觉？", kBrown},
  {"TYBCOfficeMirrorTest3Form", "Answer1", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest3Form", "Answer2", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest3Form", "Answer3", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest3Form", "Answer4", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest3Form", "Next", Button, nullptr, 0},

  {"TYBCOfficeMirrorTest4Form", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorTest4Form", "Title", Label, "4. 您的眼睛是否有以下感觉？", kBrown},
  {"TYBCOfficeMirrorTest4Form", "Answer1", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest4Form", "Answer2", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest4Form", "Answer3", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest4Form", "Answer4", CheckBox, nullptr, 0},
  {"TYBCOfficeMirrorTest4Form", "Next", Button, nullptr, 0},

  {"TYBCOfficeMirrorTestResultForm", "Background", Backdrop, nullptr, 0},
  {"TYBCOfficeMirrorTestResultForm", "DERate", TestBar, nullptr, 0},
  {"TYBCOfficeMirrorTestResultForm", "CSRate", TestBar, nullptr, 0},
  {"TYBCOfficeMirrorTestResultForm", "MHRate", TestBar, nullptr, 0},
  {"TYBCOfficeMirrorTestResultForm", "Advise1", Label, "每工作 1 小时休息 5 分钟。", 0x564200},
  {"TYBCOfficeMirrorTestResultForm", "Advise2", Label, "多眨眼，休息时多看看远处。", 0x564200},
  {"TYBCOfficeMirrorTestResultForm", "Advise3", Label, "避免同一姿势保持太久，经常活动颈部。", 0x564200},
  {"TYBCOfficeMirrorTestResultForm", "Advise4", Label, "连续性使用鼠标时，注意间隔休息。", 0x564200},
  {"TYBCOfficeMirrorTestResultForm", "Execute", Button, nullptr, 0},
  {"TYBCOfficeMirrorTestResultForm", "Adjust", Button, nullptr, 0},

  {"TYBCOfficeMonitorCalibrateForm", "CloseButton", CloseButton, nullptr, 0},
  {"TYBCOfficeMonitorCalibrateForm", "Next", Button, nullptr, 0},
  {"TYBCOfficeMonitorCalibrateForm", "Done", Button, nullptr, 0},
};
// clang-format on

QStringList NumberedImages(int count) {
  // Always starts with the bare key, and numbering continues at 2: count 1 gives {Image}, count 4
  // gives {Image, Image2, Image3, Image4}, and any count below 2 still gives {Image}.
  QStringList keys{QStringLiteral("Image")};
  for (int i = 2; i <= count; ++i) keys.append(QStringLiteral("Image%1").arg(i));
  return keys;
}

}  // namespace

namespace ybc {

// The span wraps the static array, so it stays valid for the whole run and its size is the table's
// entry count.
std::span<const TYBCSkinCatalogueEntry> SkinCatalogue() { return kCatalogue; }

// Lists each window class once, in order of first appearance: the result begins
// TYBCOfficeMainForm, TYBCOfficeRemindForm, TYBCOfficeRestRemindForm. The contains check drops
// repeats, so entries of one class need not lie together.
QStringList SkinCatalogueWindowClasses() {
  QStringList classes;
  for (const TYBCSkinCatalogueEntry& entry : kCatalogue) {
    // fromLatin1 reads the name byte for byte; every class name in the table is plain ASCII.
    const QString name = QString::fromLatin1(entry.WindowClass);
    if (!classes.contains(name)) classes.append(name);
  }
  return classes;
}

// One picture for backdrops, plain and hidden images and the chart; four for the button-like kinds
// and tabs; six for check boxes, eight for the countdown and ten for the test bar. Text-only kinds
// and mirrors have none. Example: Tab gives Image, Image2, Image3, Image4.
QStringList SkinPictureKeys(TYBCSkinElementKind kind) {
  switch (kind) {
    case Backdrop:
    case Image:
    case HiddenImage:
    case Chart:
      return NumberedImages(1);
    // LinkedImage shares the button's four keys, because a button applies its own state key to its
    // linked picture as well.
    case LinkedImage:
    case Button:
    case CloseButton:
    case CloseToHideButton:
    case Tab:
      return NumberedImages(4);
    case CheckBox:
      return NumberedImages(6);
    case Countdown:
      return NumberedImages(8);
    case TestBar:
      return NumberedImages(10);
    case Label:
    case HyperlinkLabel:
    case Mirror:
      return {};
  }
  // Reached only by a value that no case names, which then has no pictures.
  return {};
}

QStringList SkinNumberKeys(TYBCSkinElementKind kind) {
  // The four Pos keys open every list that has them; Countdown appends two text points, giving
  // PosLeft, PosTop, PosRight, PosBottom, TextX, TextY, TextX2 and TextY2.
  QStringList fillArea{QStringLiteral("PosLeft"), QStringLiteral("PosTop"), QStringLiteral("PosRight"),
                       QStringLiteral("PosBottom")};
  switch (kind) {
    case Countdown:
      return fillArea + QStringList{QStringLiteral("TextX"), QStringLiteral("TextY"), QStringLiteral("TextX2"),
                                    QStringLiteral("TextY2")};
    // TestBar and Chart take the four fill-area keys alone.
    case TestBar:
    case Chart:
      return fillArea;
    // Text elements and mirrors carry only Width and Height.
    case Label:
    case HyperlinkLabel:
    case Mirror:
      return {QStringLiteral("Width"), QStringLiteral("Height")};
    // Every other kind, the buttons and plain images among them, has no number keys.
    default:
      return {};
  }
}

QStringList SkinColorKeys(TYBCSkinElementKind kind) {
  // Only Chart has colour keys, five of them, next to its one picture and four Pos numbers; any
  // other kind gets an empty list.
  if (kind != Chart) return {};
  return {QStringLiteral("BarColor"), QStringLiteral("RestColor"), QStringLiteral("GridColor"),
          QStringLiteral("TextColor"), QStringLiteral("TodayColor")};
}

// True exactly for the kinds with four or six picture keys (the buttons, linked images, tabs and
// check boxes), and false for the rest.
bool HasStateSheet(TYBCSkinElementKind kind) {
  switch (kind) {
    case Button:
    case CloseButton:
    case CloseToHideButton:
    case LinkedImage:
    case Tab:
    case CheckBox:
      return true;
    default:
      return false;
  }
}

}  // namespace ybc
