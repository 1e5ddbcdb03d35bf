#pragma once
// Makes archiving fail: every name an archive could take during the next
// seconds (YYYYmmddHHMMSS.db and its suffixed forms _1 to _999) is taken.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

inline void TakeEveryArchiveName(const std::filesystem::path& profiles, int seconds)
{
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s <= seconds; ++s) {
        const std::time_t at = now + s;
        std::tm local{};
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        for (int n = 0; n < 1000; ++n) {
            const std::string name = std::string(stamp) + (n > 0 ? "_" + std::to_string(n) : "") + ".db";
            std::ofstream(profiles / name).put('\0');
        }
    }
}
