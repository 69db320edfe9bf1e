// The key setting alone in its own file, so that a test build of the library can link
// another key in its place.
#include "update/publisher_key.h"
#include "ybc_publisher_key.h"

ybc::TYBCPublisherKey ybc::BuildPublisherKey() { return TYBCPublisherKey(QByteArray(kYBCPublisherKeyText)); }
