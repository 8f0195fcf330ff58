// The sanitizers' settings for every fuzz target, before any option given
// in ASAN_OPTIONS or UBSAN_OPTIONS.
//
// AddressSanitizer: freed blocks wait in a quarantine of 16 MB instead of
// 256. That is far more than one input frees, so a use after free within an
// input is still caught, while the fuzzer no longer walks a quarter of a
// gigabyte of fresh pages (each GIF input takes a new 70 KB picture, for
// instance); it ran a third faster.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// UndefinedBehaviorSanitizer: where the fault happened, not only what.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
