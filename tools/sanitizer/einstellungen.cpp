// Default settings that the sanitizer run-time libraries ask the program for at start-up.
// Settings in ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still take precedence.

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Memory that the libraries below the program keep until it ends is listed in this file.
const char* __lsan_default_options() {
    return "suppressions=" LSAN_UNTERDRUECKUNGEN;
}
}
