#include "engine/ui/Text.h"

// Plain data; the canvas walk reads it. The source file keeps the one-pair-per-class rule.
