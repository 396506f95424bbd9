#include "game/analytics/ByteBrewEventTags.h"

// The tags are compile-time constants in the header; this unit keeps the
// one-header-one-source layout and checks that the header stands on its own.
