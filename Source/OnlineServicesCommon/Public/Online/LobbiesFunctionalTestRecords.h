// FFunctionalTestLobbies: the operation record of the lobby scenario that the
// lobby component starts from its "FunctionalTest" command. It takes nothing
// and returns nothing: the outcome is success or the error that ended the run.
#pragma once

#include "Core/CoreTypes.h"

namespace QZ::Online
{
struct FFunctionalTestLobbies
{
    static constexpr const TCHAR* Name = TEXT("FunctionalTest");

    struct Params
    {
    };
    struct Result
    {
    };
};
} // namespace QZ::Online
