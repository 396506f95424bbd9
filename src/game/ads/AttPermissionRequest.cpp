#include "game/ads/AttPermissionRequest.h"

// No behaviour on creation.
