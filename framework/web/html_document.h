// A web page loaded for saving: an HTML document parsed with libxml2 and never run.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "abi/ybc_html.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

// libxml2's own names for its document and node types.
struct _xmlDoc;   // NOLINT(bugprone-reserved-identifier)
struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)

namespace ybc {

class TYBCHtmlDocument final : public TYBCInterfacedObject<IYBCHtmlDocument> {
 public:
  // Parses text as the page found at url. Scripts are never run: the document stays as loaded.
  TYBCHtmlDocument(const QString& text, const QString& url, const QString& charset);
  ~TYBCHtmlDocument() override;

  YBCResult YBC_CALL GetUrl(YBCBStr* url) override;
  YBCResult YBC_CALL GetCharset(YBCBStr* charset) override;
  YBCResult YBC_CALL GetElementCount(int32_t collection, int32_t* count) override;
  YBCResult YBC_CALL GetElementAddress(int32_t collection, int32_t index, YBCBStr* address) override;
  YBCResult YBC_CALL SetElementAddress(int32_t collection, int32_t index, YBCBStr address) override;
  YBCResult YBC_CALL GetStyleSheetCount(int32_t* count) override;
  YBCResult YBC_CALL GetStyleRuleCount(int32_t sheet, int32_t* count) override;
  YBCResult YBC_CALL GetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr* value) override;
  YBCResult YBC_CALL SetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr value) override;
  YBCResult YBC_CALL SaveToFile(YBCBStr path, YBCBool* ok) override;

  // The document serialised as UTF-8 HTML.
  QByteArray Html() const;

 private:
  struct Element {
    _xmlNode* Node;
    const char* Attribute;
  };
  const std::vector<Element>& Collection(int32_t collection) const;
  _xmlNode* StyleSheet(int32_t sheet) const;

  struct DocDeleter {
    void operator()(_xmlDoc* doc) const;
  };
  std::unique_ptr<_xmlDoc, DocDeleter> FDoc;
  QString FUrl;
  QString FCharset;
  std::vector<Element> FImages, FLinks, FScripts, FAnchors;
  std::vector<_xmlNode*> FStyles;
};

// The character set a page declares in its meta elements, lower-cased, or empty.
QString DeclaredCharset(const QString& html);

}  // namespace ybc
