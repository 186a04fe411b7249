#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace sarvane::testing
{

/** A German locale (decimal comma) for the whole C library while it lives, as a host with a window
    sets its user's locale; the locale before it is set back afterwards. Where the system lacks one
    the test fails saying so: scripts/setup.sh generates de_DE.UTF-8. */
class ScopedGermanLocale
{
public:
    ScopedGermanLocale()
    {
        const char* current = std::setlocale (LC_ALL, nullptr);
        previous = current != nullptr ? current : "C";
        // The first name is glibc's; the others are the C runtime's names on Windows.
        for (const char* name : { "de_DE.UTF-8", "German_Germany.1252", "de-DE", "German" })
        {
            if (std::setlocale (LC_ALL, name) != nullptr)
            {
                active = std::strcmp (std::localeconv()->decimal_point, ",") == 0;
                if (!active)
                    ADD_FAILURE() << "the locale " << name << " does not write a decimal comma";
                return;
            }
        }
        ADD_FAILURE() << "no German locale (de_DE.UTF-8, German_Germany.1252, de-DE or German) is installed: on Linux, scripts/setup.sh generates de_DE.UTF-8";
    }

    ~ScopedGermanLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    ScopedGermanLocale (const ScopedGermanLocale&) = delete;
    ScopedGermanLocale& operator= (const ScopedGermanLocale&) = delete;

    /** True while the German locale is set. */
    bool isActive() const noexcept { return active; }

private:
    std::string previous;
    bool active = false;
};

} // namespace sarvane::testing
