#include "engine/ui/EventList.h"

// The hooks are one line each and live in the header.
