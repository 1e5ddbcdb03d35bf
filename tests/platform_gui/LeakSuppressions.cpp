// Qt and fontconfig keep allocations for the life of the process; the leak
// checker reads the project's suppressions even when run without LSAN_OPTIONS.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" KOLM_SOURCE_DIR "/tests/lsan.supp";
}
