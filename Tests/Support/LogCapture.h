// Test helpers that capture what the system writes.
//
// FLogCapture adds itself to the log system for its lifetime and keeps every
// line written meanwhile, with its category and verbosity. FConsoleCapture is
// an output device for console replies (the Ar of Exec), keeping its lines.
#pragma once

#include "Core/Logging.h"
#include "Core/OutputDevice.h"
#include "Core/String.h"

#include <mutex>
#include <vector>

namespace QzTest
{
struct FCapturedLine
{
    FString Category;
    ELogLevel Verbosity;
    FString Text;
};

class FLogCapture final : public FOutputDevice
{
public:
    FLogCapture() { FLogSystem::AddOutputDevice(this); }
    ~FLogCapture() override { FLogSystem::RemoveOutputDevice(this); }
    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

    void Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category) override
    {
        std::lock_guard Lock(Mutex);
        Lines.push_back(FCapturedLine{Category.ToString(), Verbosity, FString(Text)});
    }

    std::vector<FCapturedLine> GetLines() const
    {
        std::lock_guard Lock(Mutex);
        return Lines;
    }
    // The texts of the lines of one category, in order.
    std::vector<FString> GetTexts(const TCHAR* Category) const
    {
        std::lock_guard Lock(Mutex);
        std::vector<FString> Texts;
        for (const FCapturedLine& Line : Lines)
        {
            if (Line.Category == Category)
            {
                Texts.push_back(Line.Text);
            }
        }
        return Texts;
    }
    // Whether any line (of any category) contains Fragment, case-sensitively.
    bool Contains(const FString& Fragment) const
    {
        std::lock_guard Lock(Mutex);
        for (const FCapturedLine& Line : Lines)
        {
            if (Line.Text.Contains(Fragment, ECase::Sensitive))
            {
                return true;
            }
        }
        return false;
    }
    void Clear()
    {
        std::lock_guard Lock(Mutex);
        Lines.clear();
    }

private:
    mutable std::mutex Mutex;
    std::vector<FCapturedLine> Lines;
};

class FConsoleCapture final : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, ELogLevel /*Verbosity*/, const FName& /*Category*/) override
    {
        Lines.push_back(FString(Text));
    }
    std::vector<FString> Lines;
};
} // namespace QzTest
