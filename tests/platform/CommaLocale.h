#pragma once
// Runs a test body under a locale whose decimal separator is a comma, as a
// user's desktop may set it, to show that our number texts do not follow it.
#include <locale.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A locale whose decimal separator is a comma: an installed one, or one compiled
// from the system's locale sources into a scratch folder.
inline locale_t MakeCommaLocale(std::filesystem::path& scratch)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (locale_t loc = newlocale(LC_ALL_MASK, name, nullptr))
            return loc;
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
        return nullptr;
    scratch = std::filesystem::temp_directory_path() / ("kolm-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + (scratch / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(scratch / "de_DE.UTF-8" / "LC_NUMERIC"))
        return nullptr;
    setenv("LOCPATH", scratch.c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
    // glibc never frees the search list it builds from LOCPATH.
    __lsan_disable();
#endif
    locale_t loc = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
    unsetenv("LOCPATH");
    return loc;
}

// Makes the comma locale current for the calling thread while it lives.
class CommaLocale {
public:
    CommaLocale() : m_locale(MakeCommaLocale(m_scratch))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~CommaLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
        if (!m_scratch.empty())
            std::filesystem::remove_all(m_scratch);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when the locale is current and really writes a decimal comma.
    bool Active() const { return m_locale && localeconv()->decimal_point == std::string(","); }

private:
    std::filesystem::path m_scratch;
    locale_t m_locale;
    locale_t m_previous = nullptr;
};
