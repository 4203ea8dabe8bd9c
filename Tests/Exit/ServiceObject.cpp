// A service object kept in a global and never released: it is destroyed during
// exit, after the core's ticker and console chain were first used by main.
#include "Core/Frame.h"
#include "Support/TestServices.h"

namespace
{
TSharedPtr<QzTest::FTestServices> GServices;
} // namespace

int main()
{
    GServices = QzTest::FTestServices::Make();
    GServices->Init();
    RunCoreFrame(0.016f);
    RunCoreFrame(0.016f);
    return 0;
}
