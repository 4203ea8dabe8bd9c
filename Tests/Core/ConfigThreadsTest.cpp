/*
 * Three reader threads query one FConfigCache while the main thread reloads and forgets a second
 * file 500 times. Stable.ini is loaded before the readers start and left alone, so a failed or
 * different read of it counts as a failure. Changing.ini may be missing at any moment, so a read
 * of it counts only when it succeeds with a value that was never loaded.
 */
#include "Core/Config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Readers on several threads while another thread replaces and drops files.
TEST(ConfigThreadsTest, ReadsWhileFilesAreReplaced)
{
    FConfigCache Cache;
    Cache.LoadFromString(TEXT("Stable.ini"), TEXT("[S]\nKey=stable\n+List=a\n+List=b\n"));

    std::atomic<bool> bStop{false};
    std::atomic<int32> Failures{0};
    std::vector<std::thread> Readers;
    for (int32 Reader = 0; Reader < 3; ++Reader)
    {
        Readers.emplace_back(
            [&]
            {
                FString Value;
                TArray<FString> Values;
                while (!bStop.load())
                {
                    if (!Cache.GetString(TEXT("S"), TEXT("Key"), Value, TEXT("Stable.ini")) ||
                        Value != FString(TEXT("stable")) ||
                        Cache.GetArray(TEXT("S"), TEXT("List"), Values, TEXT("Stable.ini")) != 2)
                    {
                        ++Failures;
                    }
                    // Either the old or the new text; never a torn one.
                    if (Cache.GetString(TEXT("S"), TEXT("Key"), Value, TEXT("Changing.ini")) &&
                        Value != FString(TEXT("one")) && Value != FString(TEXT("two")))
                    {
                        ++Failures;
                    }
                }
            });
    }
    for (int32 Round = 0; Round < 500; ++Round)
    {
        Cache.LoadFromString(TEXT("Changing.ini"),
                             Round % 2 ? TEXT("[S]\nKey=one\n") : TEXT("[S]\nKey=two\n"));
        // Rounds 0, 7, 14 and so on up to 497 drop the file again, so readers also meet the gap
        // before the next load.
        if (Round % 7 == 0)
        {
            Cache.Forget(TEXT("Changing.ini"));
        }
    }
    // Must come before the joins, since the readers loop until they see it.
    bStop = true;
    for (std::thread& Reader : Readers)
    {
        Reader.join();
    }
    EXPECT_EQ(Failures.load(), 0);
}
} // namespace
