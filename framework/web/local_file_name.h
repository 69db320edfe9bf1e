// Where a web address is stored below a folder when pages are saved for offline viewing.
#pragma once

#include <QString>

namespace ybc {

// The local file for an http:// address inside folder (which ends with "/"), or empty when the
// address has no local name or its name would not lie inside folder.
QString LocalFileName(const QString& url, const QString& folder);

}  // namespace ybc
