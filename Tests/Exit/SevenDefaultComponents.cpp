// A service object with the seven default components, kept in a global with
// one of its interfaces (which shares its count) and never released. Main has
// called an operation, raised a console line and written to the log, so the
// core's services were all in use before exit.
#include "Core/Exec.h"
#include "Core/Frame.h"
#include "Core/OutputDevice.h"
#include "Exit/ExitSupport.h"
#include "Online/LobbiesCommon.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/DefaultComponents.h"
#include "Support/LogCapture.h"

namespace
{
using namespace QZ::Online;

QzTest::FLogCapture GLines;
TSharedPtr<QzTest::FTestServices> GServices;
TSharedPtr<IAuth> GAuth;
} // namespace

int main()
{
    GServices = QzTest::FTestServices::Make(FString(TEXT("Exit")),
                                            [](QzTest::FTestServices& Services)
                                            {
                                                QzTest::AddDefaultComponents(Services);
                                                Services.AddComponent<FLobbiesCommon>(Services);
                                            });
    GServices->Init();
    GAuth = GServices->GetAuthInterface();
    QzExit::Expect(GAuth != nullptr && GServices->GetLobbiesInterface() != nullptr,
                   "a default component is missing");

    bool bAnswered = false;
    GAuth->Logout(FAuthLogout::Params{})
        .OnComplete([&bAnswered](const TOnlineResult<FAuthLogout>& Result)
                    { bAnswered = Result.IsError() && Result.GetErrorValue() == Errors::NotImplemented(); });
    QzExit::Expect(bAnswered, "Logout did not answer \"not implemented\"");

    FOutputDeviceNull Ar;
    const FString Line =
        FString::Printf(TEXT("OnlineServices Index=%u Auth Logout Null:1"), GServices->GetInstanceIndex());
    QzExit::Expect(FSelfRegisteringExec::StaticExec(nullptr, *Line, Ar), "the console line was not handled");
    QzExit::Expect(!GLines.GetLines().empty(), "the console result was not logged");

    RunCoreFrame(0.016f);
    return 0;
}
