#include "game/ads/OnEnableDisable.h"

// Everything is inline; this file keeps the one-header-one-source layout.
