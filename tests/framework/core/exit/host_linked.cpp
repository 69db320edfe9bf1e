// A host linked with the library at load time: it uses every service and returns from main.
#include "use_services.h"

int main() { return ybc::test::UseEveryService(&YBCQueryInterface) ? 0 : 1; }
