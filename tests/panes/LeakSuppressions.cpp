// The leak checker's suppressions for this executable, read from tests/lsan.supp:
// fontconfig and Qt keep allocations for the life of the process once widgets
// have drawn text.
#include <fstream>
#include <sstream>
#include <string>

extern "C" const char* __lsan_default_suppressions()
{
    static const std::string text = [] {
        std::ifstream in(std::string(KOLM_SOURCE_DIR) + "/tests/lsan.supp");
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return text.c_str();
}
