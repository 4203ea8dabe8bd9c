#include "Online/OnlineDestructionSignal.h"

#include "Core/Check.h"

namespace QZ::Online
{
FDestructionSignal::FWatch::FWatch(FDestructionSignal& InSignal) : Signal(&InSignal), Next(InSignal.Watches)
{
    InSignal.Watches = this;
}

FDestructionSignal::FWatch::~FWatch()
{
    if (Signal)
    {
        // Watches end innermost first.
        QZ_CHECK(Signal->Watches == this);
        Signal->Watches = Next;
    }
}

FDestructionSignal::~FDestructionSignal()
{
    for (FWatch* Watch = Watches; Watch; Watch = Watch->Next)
    {
        Watch->Signal = nullptr;
    }
}
} // namespace QZ::Online
