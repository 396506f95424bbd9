// Linked into test programs that open the display or the audio device. The X, D-Bus and
// Mesa libraries leak from modules they unload before exit, which LeakSanitizer can neither
// attribute nor suppress by name; AddressSanitizer's other checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
