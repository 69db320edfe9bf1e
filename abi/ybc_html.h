// A loaded web page as the page-saving routine sees it: its address, character set, the
// collections it walks with settable addresses, and saving to a file.
#pragma once

#include "ybc_framework.h"

enum YBCHtmlCollection : int32_t {
  YBC_HTML_IMAGES = 1,   // img elements, address = src
  YBC_HTML_LINKS = 2,    // link elements, address = href
  YBC_HTML_SCRIPTS = 3,  // script elements, address = src
  YBC_HTML_ANCHORS = 4,  // a elements, address = href
};

struct IYBCHtmlDocument : IYBCInterface {
  virtual YBCResult YBC_CALL GetUrl(YBCBStr* url) = 0;
  virtual YBCResult YBC_CALL GetCharset(YBCBStr* charset) = 0;
  virtual YBCResult YBC_CALL GetElementCount(int32_t collection, int32_t* count) = 0;
  // The address resolved against the document's address, as a browser reports it; empty
  // when the element has none.
  virtual YBCResult YBC_CALL GetElementAddress(int32_t collection, int32_t index, YBCBStr* address) = 0;
  // Writes the attribute as given.
  virtual YBCResult YBC_CALL SetElementAddress(int32_t collection, int32_t index, YBCBStr address) = 0;
  // Embedded style sheets (style elements) and their rules, in document order.
  virtual YBCResult YBC_CALL GetStyleSheetCount(int32_t* count) = 0;
  virtual YBCResult YBC_CALL GetStyleRuleCount(int32_t sheet, int32_t* count) = 0;
  // The rule's background-image value as written (for example url("a.png")), or empty.
  virtual YBCResult YBC_CALL GetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL SetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr value) = 0;
  virtual YBCResult YBC_CALL SaveToFile(YBCBStr path, YBCBool* ok) = 0;
};
YBC_DECLARE_IID(IYBCHtmlDocument, 0x5C3E2A41, 0x7B19, 0x4D6E, 0x9A, 0x02, 0x3F, 0x88, 0x1C, 0x6D, 0x54, 0xB7);

// Answered by the internet service: loads documents without running anything in them.
struct IYBCHtmlLoader : IYBCInterface {
  // Fetches the page with the internet service and parses it.
  virtual YBCResult YBC_CALL LoadFromUrl(YBCBStr url, IYBCHtmlDocument** document) = 0;
  // Parses text as the page found at url.
  virtual YBCResult YBC_CALL LoadFromText(YBCBStr text, YBCBStr url, IYBCHtmlDocument** document) = 0;
};
YBC_DECLARE_IID(IYBCHtmlLoader, 0x8E4D19C2, 0x2F63, 0x4A7B, 0xB5, 0x5E, 0x61, 0x0A, 0xD3, 0x97, 0x2C, 0x48);
