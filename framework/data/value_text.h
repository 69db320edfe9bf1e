// Number texts of data object values: floats in general format with 15 significant digits and
// a chosen decimal separator, and the decimal readings of texts.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace ybc {

// The decimal separator of the user's locale.
QString LocaleDecimalPoint();

// General format, up to 15 significant digits: "12.5", "1e+20", "-0.001".
QString FloatToText(double value, const QString& decimalPoint);

// A decimal number written with the given separator; surrounding blanks are allowed.
std::optional<double> TextToFloat(QStringView text, const QString& decimalPoint);

// A decimal integer within the 64-bit range; surrounding blanks are allowed.
std::optional<int64_t> TextToInt64(QStringView text);

// Truncation toward zero, held to the 64-bit range (NaN gives 0).
int64_t TruncateToInt64(double value);

}  // namespace ybc
