/*
 * Wraps a libxml2 HTML tree. The constructor parses the text leniently and lists the img, link,
 * script, a and style elements in document order. Each getter and setter runs inside Guard and
 * reads or writes those nodes by collection and index. Style rules are found again by reparsing
 * the style text with the CSS scanner on every call. Html serializes the tree, using
 * TAddressHolder so that address values come out as they were set, and SaveToFile writes that
 * result. The stored node pointers stay valid only while FDoc lives, and the lists are built once.
 */
#include "web/html_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <functional>
#include <stdexcept>

#include "base/parameters.h"
#include "base/text.h"
#include "web/css_rules.h"

namespace ybc {

namespace {

// libxml2 keeps all text as UTF-8, whatever the page's declared charset.
QString Utf8(const xmlChar* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

QString Attribute(xmlNodePtr node, const char* name) {
  // xmlGetProp returns a copy that must be freed, or null when the attribute is missing; null
  // gives an empty string.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  QString result = value ? Utf8(value) : QString();
  xmlFree(value);
  return result;
}

QString Content(xmlNodePtr node) {
  // For a style element, the content is the concatenated text of its children, which is the CSS.
  xmlChar* value = xmlNodeGetContent(node);
  QString result = value ? Utf8(value) : QString();
  xmlFree(value);
  return result;
}

// Elements are visited depth first, each before its children and siblings in order, so the lists
// follow document order.
void Walk(xmlNodePtr node, const std::function<void(xmlNodePtr)>& visit) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) visit(node);
    Walk(node->children, visit);
  }
}

bool Named(const xmlChar* name, const char* expected) {
  return xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(expected)) == 0;
}

// The attributes whose values libxml2's HTML writer percent-escapes.
bool EscapedOnOutput(xmlNodePtr element, xmlAttrPtr attribute) {
  if (attribute->ns != nullptr || element->ns != nullptr) return false;
  return Named(attribute->name, "href") || Named(attribute->name, "src") || Named(attribute->name, "action") ||
         (Named(attribute->name, "name") && Named(element->name, "a"));
}

// An attribute value as HTML writes it between double quotes.
QByteArray QuotedValue(const QByteArray& value) {
  // Each character is escaped once, so nothing is escaped twice. Example: a"b&c is written as
  // "a&quot;b&amp;c".
  QByteArray quoted;
  quoted.reserve(value.size() + 2);
  quoted += '"';
  for (const char c : value) {
    if (c == '&')
      quoted += "&amp;";
    else if (c == '"')
      quoted += "&quot;";
    else if (c == '<')
      quoted += "&lt;";
    else if (c == '>')
      quoted += "&gt;";
    else
      quoted += c;
  }
  quoted += '"';
  return quoted;
}

// libxml2's HTML writer percent-escapes addresses ("..\x.png" becomes "..%5Cx.png"), which
// changes what a browser reads. While it writes, each such value is replaced by a numbered
// placeholder that escaping leaves alone; Restore puts the values back, as they are, into
// the written text, and the document gets its own values back when this object goes.
class TAddressHolder {
 public:
  // FTag is a quote, "ybc", a random base-36 number and "x". Each placeholder is FTag without its
  // quote, then the index, then "x". Written inside quotes, placeholder 3 reads "ybc…x3x". Restore
  // therefore matches only at the start of an attribute value.
  explicit TAddressHolder(xmlDocPtr doc)
      : FTag('"' + QByteArray("ybc") + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + 'x') {
    Walk(doc->children, [&](xmlNodePtr element) {
      for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        if (!EscapedOnOutput(element, attribute)) continue;
        // The current value is saved already quoted, so Restore can insert it as is, with only &,
        // ", < and > escaped and no percent-escaping.
        xmlChar* value = xmlNodeListGetString(doc, attribute->children, 1);
        FHeld.push_back({attribute, attribute->children, attribute->last,
                         QuotedValue(QByteArray(reinterpret_cast<const char*>(value ? value : BAD_CAST "")))});
        xmlFree(value);
        const QByteArray placeholder = FTag.mid(1) + QByteArray::number(FHeld.size() - 1) + 'x';
        xmlNodePtr text = xmlNewDocText(doc, reinterpret_cast<const xmlChar*>(placeholder.constData()));
        // The original value nodes are kept aside in Held rather than freed, and the new text node
        // takes their place. The tree must not be freed or edited while the holder lives, which
        // Html ensures by holding it inside one call.
        text->parent = reinterpret_cast<xmlNodePtr>(attribute);
        attribute->children = attribute->last = text;
      }
    });
  }
  TAddressHolder(const TAddressHolder&) = delete;
  TAddressHolder& operator=(const TAddressHolder&) = delete;
  ~TAddressHolder() {
    for (const Held& held : FHeld) {
      // Only the placeholder text node is freed; the saved nodes are then reattached.
      xmlFreeNode(held.Attribute->children);
      held.Attribute->children = held.Children;
      held.Attribute->last = held.Last;
    }
  }

  // The written text with every placeholder, quotes included, replaced by its quoted value.
  QByteArray Restore(const QByteArray& written) const {
    QByteArray result;
    result.reserve(written.size());
    qsizetype from = 0;
    qsizetype at = 0;
    while ((at = written.indexOf(FTag, from)) >= 0) {
      const qsizetype digits = at + FTag.size();
      const qsizetype end = written.indexOf("x\"", digits);
      bool number = false;
      // When no closing x" follows, index is -1. When non-digits sit between the tag and x",
      // number stays false.
      const qsizetype index = end < 0 ? -1 : written.mid(digits, end - digits).toLongLong(&number);
      result += written.mid(from, at - from);
      // A match that is not one of this holder's placeholders is copied verbatim, and the search
      // resumes after the tag.
      if (!number || index < 0 || size_t(index) >= FHeld.size()) {
        result += FTag;
        from = digits;
        continue;
      }
      result += FHeld[size_t(index)].Value;
      // Skips the closing x" so that the placeholder's quotes are not written twice.
      from = end + 2;
    }
    result += written.mid(from);
    return result;
  }

 private:
  // Children and Last are the attribute's original value nodes, which are restored on destruction.
  struct Held {
    xmlAttrPtr Attribute;
    xmlNodePtr Children;
    xmlNodePtr Last;
    QByteArray Value;  // quoted, as it is written
  };
  const QByteArray FTag;  // an opening quote and a prefix no page holds
  std::vector<Held> FHeld;
};

}  // namespace

void TYBCHtmlDocument::DocDeleter::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

QString DeclaredCharset(const QString& html) {
  // Because [^>]* spans the whole tag, this reads both <meta charset="x"> and content="text/html;
  // charset=ISO-8859-1", which gives "iso-8859-1".
  static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto match = meta.match(html);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

TYBCHtmlDocument::TYBCHtmlDocument(const QString& text, const QString& url, const QString& charset)
    : FUrl(url), FCharset(charset.isEmpty() ? DeclaredCharset(text) : charset.toLower()) {
  if (FCharset.isEmpty()) FCharset = QStringLiteral("utf-8");
  const QByteArray bytes = text.toUtf8();
  const QByteArray base = url.toUtf8();
  // The flags recover from broken markup, print no errors or warnings and forbid network access.
  // url becomes the document's base.
  FDoc.reset(htmlReadMemory(bytes.constData(), int(bytes.size()), base.constData(), "UTF-8",
                            HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  if (!FDoc) throw std::runtime_error("the page could not be parsed");
  Walk(FDoc->children, [this](xmlNodePtr node) {
    // Tag names are compared in lowercase. Each entry pairs a node with the name of the attribute
    // that holds its address.
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(node->name)).toLower();
    if (name == "img")
      FImages.push_back({node, "src"});
    else if (name == "link")
      FLinks.push_back({node, "href"});
    else if (name == "script")
      FScripts.push_back({node, "src"});
    else if (name == "a")
      FAnchors.push_back({node, "href"});
    else if (name == "style")
      FStyles.push_back(node);
  });
}

TYBCHtmlDocument::~TYBCHtmlDocument() = default;

// An unknown collection number throws out_of_range.
const std::vector<TYBCHtmlDocument::Element>& TYBCHtmlDocument::Collection(int32_t collection) const {
  switch (collection) {
    case YBC_HTML_IMAGES:
      return FImages;
    case YBC_HTML_LINKS:
      return FLinks;
    case YBC_HTML_SCRIPTS:
      return FScripts;
    case YBC_HTML_ANCHORS:
      return FAnchors;
    default:
      throw std::out_of_range("no such collection");
  }
}

_xmlNode* TYBCHtmlDocument::StyleSheet(int32_t sheet) const {
  if (sheet < 0 || size_t(sheet) >= FStyles.size()) throw std::out_of_range("no such style sheet");
  return FStyles[size_t(sheet)];
}

YBCResult TYBCHtmlDocument::GetUrl(YBCBStr* url) {
  return Guard([&] {
    ClearOut(url);
    *url = ToBStr(FUrl);
  });
}

YBCResult TYBCHtmlDocument::GetCharset(YBCBStr* charset) {
  return Guard([&] {
    ClearOut(charset);
    *charset = ToBStr(FCharset);
  });
}

YBCResult TYBCHtmlDocument::GetElementCount(int32_t collection, int32_t* count) {
  return Guard([&] {
    ClearOut(count);
    *count = int32_t(Collection(collection).size());
  });
}

YBCResult TYBCHtmlDocument::GetElementAddress(int32_t collection, int32_t index, YBCBStr* address) {
  return Guard([&] {
    ClearOut(address);
    const auto& elements = Collection(collection);
    if (index < 0 || size_t(index) >= elements.size()) throw std::out_of_range("no such element");
    // A missing or blank attribute returns before an address is set.
    const QString value = Attribute(elements[size_t(index)].Node, elements[size_t(index)].Attribute).trimmed();
    if (value.isEmpty()) return;
    QString resolved = QUrl(FUrl).resolved(QUrl(value)).toString();
    // A bare fragment keeps its "#", as a browser reports it.
    if (value.endsWith(u'#') && !resolved.endsWith(u'#')) resolved += u'#';
    *address = ToBStr(resolved);
  });
}

YBCResult TYBCHtmlDocument::SetElementAddress(int32_t collection, int32_t index, YBCBStr address) {
  return Guard([&] {
    const auto& elements = Collection(collection);
    if (index < 0 || size_t(index) >= elements.size()) throw std::out_of_range("no such element");
    const QByteArray value = FromBStr(address).toUtf8();
    // xmlSetProp replaces the attribute or adds it when missing, storing the text unresolved.
    xmlSetProp(elements[size_t(index)].Node, reinterpret_cast<const xmlChar*>(elements[size_t(index)].Attribute),
               reinterpret_cast<const xmlChar*>(value.constData()));
  });
}

YBCResult TYBCHtmlDocument::GetStyleSheetCount(int32_t* count) {
  return Guard([&] {
    ClearOut(count);
    *count = int32_t(FStyles.size());
  });
}

// The rules are counted by rescanning the style text on each call, so edits made by
// SetStyleRuleBackgroundImage are counted.
YBCResult TYBCHtmlDocument::GetStyleRuleCount(int32_t sheet, int32_t* count) {
  return Guard([&] {
    ClearOut(count);
    *count = int32_t(CssRuleBlocks(Content(StyleSheet(sheet))).size());
  });
}

YBCResult TYBCHtmlDocument::GetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr* value) {
  return Guard([&] {
    ClearOut(value);
    const QString css = Content(StyleSheet(sheet));
    const auto blocks = CssRuleBlocks(css);
    if (rule < 0 || rule >= blocks.size()) throw std::out_of_range("no such rule");
    const CssSpan url = CssBackgroundUrl(css, blocks[rule]);
    // The value includes "url(" and ")". A rule without a background url leaves value unset.
    if (url.Valid()) *value = ToBStr(css.mid(url.Start, url.Length));
  });
}

YBCResult TYBCHtmlDocument::SetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr value) {
  return Guard([&] {
    xmlNodePtr node = StyleSheet(sheet);
    QString css = Content(node);
    const auto blocks = CssRuleBlocks(css);
    if (rule < 0 || rule >= blocks.size()) throw std::out_of_range("no such rule");
    const CssSpan url = CssBackgroundUrl(css, blocks[rule]);
    const QString replacement = FromBStr(value);
    if (url.Valid()) {
      css.replace(url.Start, url.Length, replacement);
    } else {
      const qsizetype end = blocks[rule].Start + blocks[rule].Length;
      css.insert(end, QStringLiteral(";background-image:") + replacement);
    }
    // Style text is raw in HTML: set it as one text child, unescaped on output.
    const QByteArray bytes = css.toUtf8();
    // Setting null content removes the old children before the single new text node is added.
    xmlNodeSetContent(node, nullptr);
    xmlAddChild(node, xmlNewText(reinterpret_cast<const xmlChar*>(bytes.constData())));
  });
}

QByteArray TYBCHtmlDocument::Html() const {
  xmlChar* buffer = nullptr;
  int size = 0;
  // This changes the meta charset in the tree to UTF-8 for good, while GetCharset still reports
  // FCharset.
  htmlSetMetaEncoding(FDoc.get(), reinterpret_cast<const xmlChar*>("UTF-8"));
  const TAddressHolder addresses(FDoc.get());
  htmlDocDumpMemoryFormat(FDoc.get(), &buffer, &size, 0);
  const QByteArray written(reinterpret_cast<const char*>(buffer), size);
  xmlFree(buffer);
  // Restore needs the held values, so it runs before the holder's destructor hands the document
  // its values back.
  return addresses.Restore(written);
}

YBCResult TYBCHtmlDocument::SaveToFile(YBCBStr path, YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    // ok is true only when open, write and commit all succeed. QSaveFile replaces the file only on
    // commit.
    QSaveFile file(FromBStr(path));
    *ok = YBCFromBool(file.open(QIODevice::WriteOnly) && file.write(Html()) >= 0 && file.commit());
  });
}

}  // namespace ybc
