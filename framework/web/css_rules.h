// Just enough CSS reading to find and replace the background images of style rules.
#pragma once

#include <QList>
#include <QString>

namespace ybc {

struct CssSpan {
  qsizetype Start = -1;
  qsizetype Length = 0;
  bool Valid() const { return Start >= 0; }
};

// The declaration blocks of the rules in a style sheet text (innermost braces, so rules inside
// @media blocks count too), in text order, each as the span between its braces.
QList<CssSpan> CssRuleBlocks(const QString& css);

// The url(...) token of a block's background-image (or background) declaration.
CssSpan CssBackgroundUrl(const QString& css, const CssSpan& block);

}  // namespace ybc
