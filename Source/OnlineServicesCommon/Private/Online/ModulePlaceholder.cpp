// Holds the library together until its first unit lands.
namespace QZ::Online
{
int OnlineServicesCommonModulePlaceholder = 0;
} // namespace QZ::Online
