#include "game/ads/EnableDisableIconAd.h"

// No behaviour: activation and deactivation do nothing.
