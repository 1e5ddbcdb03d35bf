// Sanitizer options built into every test program, so that a test behaves the
// same under ctest and when its executable is run by hand.
extern "C" const char* __lsan_default_options()
{
    // Qt and fontconfig keep allocations for the life of the process.
    return "suppressions=" KOLM_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
