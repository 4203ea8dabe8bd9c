// Tests that run under another process locale, as a game or host that calls
// setlocale(LC_ALL, "") puts the library in.
//
// FLocaleTest, the fixture, puts the "C" locale back at the end of every test,
// whatever the test set. A test switches with UseUtf8Locale (the "C.UTF-8"
// locale, under which towupper and iswspace know all of Unicode) or with
// UseDecimalCommaLocale (German, whose decimal point is ','), and skips when
// the machine cannot give it that locale.
#pragma once

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <string>

namespace QzTest
{
class FLocaleTest : public testing::Test
{
protected:
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        if (bLocalePathSet)
        {
            ::unsetenv("LOCPATH");
        }
    }

    // Sets the "C.UTF-8" locale; false when the C library has none.
    static bool UseUtf8Locale() { return std::setlocale(LC_ALL, "C.UTF-8") != nullptr; }

    // Sets a locale whose decimal point is ','; false when none can be had. Only
    // the "C" locales may be installed, so the German one is built from the C
    // library's locale sources with localedef into a folder of the test's own,
    // which LOCPATH then names.
    bool UseDecimalCommaLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        {
            Folder = std::make_unique<FTempFolder>("qz-locale");
            const std::string Path = Folder->GetPath().string();
            const std::string Command =
                "localedef -i de_DE -f UTF-8 '" + Path + "/de_DE.UTF-8' >/dev/null 2>&1";
            // localedef answers 1 for warnings, with the locale built all the same;
            // whether it can be loaded is what counts.
            static_cast<void>(std::system(Command.c_str()));
            ::setenv("LOCPATH", Path.c_str(), 1);
            bLocalePathSet = true;
            if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            {
                return false;
            }
        }
        return std::string(nl_langinfo(RADIXCHAR)) == ",";
    }

private:
    std::unique_ptr<FTempFolder> Folder;
    bool bLocalePathSet = false;
};
} // namespace QzTest
