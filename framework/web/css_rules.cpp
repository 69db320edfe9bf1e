/*
 * One scanner that skips comments and quoted strings serves both functions. CssRuleBlocks matches
 * braces to find the innermost blocks. CssBackgroundUrl splits one block at semicolons outside
 * parentheses and picks the url( token of a background declaration. Spans are offsets into the
 * text passed in, so any edit to that text makes earlier spans stale.
 */
#include "web/css_rules.h"

namespace ybc {

namespace {

// Calls visit(position) for every character outside comments and strings.
template <class Visit>
void ScanCode(const QString& css, qsizetype from, qsizetype to, Visit visit) {
  // quote is null outside a string; otherwise it holds the quote character that will end the
  // string.
  QChar quote;
  for (qsizetype i = from; i < to; ++i) {
    const QChar c = css[i];
    if (!quote.isNull()) {
      // Inside a string, a backslash skips the next character, so the quote in "a\"b" does not end
      // the string.
      if (c == u'\\')
        ++i;
      else if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == u'/' && i + 1 < to && css[i + 1] == u'*') {
      const qsizetype end = css.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? to : end + 1;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    visit(i);
  }
}

}  // namespace

QList<CssSpan> CssRuleBlocks(const QString& css) {
  QList<CssSpan> blocks;
  QList<qsizetype> open;
  ScanCode(css, 0, css.size(), [&](qsizetype i) {
    if (css[i] == u'{') {
      open.append(i);
    } else if (css[i] == u'}' && !open.isEmpty()) {
      // An unmatched "}" is ignored, and a "{" that is never closed yields no block. An outer
      // block closes after its inner ones, so its start lies before the last stored start and it
      // is skipped. Example: "@media x{a{b}}" keeps {11,1} and drops the block starting at 9.
      const qsizetype start = open.takeLast() + 1;
      // Only innermost blocks hold declarations.
      if (blocks.isEmpty() || blocks.last().Start < start) blocks.append({start, i - start});
    }
  });
  return blocks;
}

CssSpan CssBackgroundUrl(const QString& css, const CssSpan& block) {
  const qsizetype end = block.Start + block.Length;
  qsizetype declaration = block.Start;
  CssSpan found;
  // Inspects one declaration: the name is the text before its first colon, trimmed and lowercased.
  auto inspect = [&](qsizetype from, qsizetype to) {
    const qsizetype colon = css.indexOf(u':', from);
    if (colon < 0 || colon >= to) return;
    const QString name = css.mid(from, colon - from).trimmed().toLower();
    if (name != u"background-image" && name != u"background") return;
    const qsizetype url = css.indexOf(QStringLiteral("url("), colon, Qt::CaseInsensitive);
    if (url < 0 || url >= to) return;
    qsizetype close = -1;
    // The closing ")" is searched for outside strings, so url(")") is not cut short at the quoted
    // parenthesis.
    ScanCode(css, url + 4, to, [&](qsizetype i) {
      if (close < 0 && css[i] == u')') close = i;
    });
    // Each background-image overwrites the earlier result, while background is taken only when
    // nothing was found yet. So the last background-image wins, otherwise the first background
    // wins. The span runs from "url(" through ")".
    if (close >= 0 && (!found.Valid() || name == u"background-image")) found = {url, close + 1 - url};
  };
  // Counting parentheses keeps the ";" inside url(data:image/png;base64,...) from splitting a
  // declaration.
  int depth = 0;
  ScanCode(css, block.Start, end, [&](qsizetype i) {
    if (css[i] == u'(')
      ++depth;
    else if (css[i] == u')')
      --depth;
    else if (css[i] == u';' && depth == 0) {
      inspect(declaration, i);
      declaration = i + 1;
    }
  });
  // The last declaration needs no trailing semicolon.
  inspect(declaration, end);
  return found;
}

}  // namespace ybc
