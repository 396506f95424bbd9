#include "game/analytics/StaticVariableClass.h"

// Everything lives in the header as compile-time constants; this unit keeps the
// one-header-one-source layout and checks that the header stands on its own.
