#include "engine/ui/Graphic.h"

// Plain data shared by Image and Text.
