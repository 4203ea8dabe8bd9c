/*
 * Creates the locale on the first call, thread-safely through static initialisation, and checks
 * that newlocale succeeded.
 */
#include "CLocale.h"

#include "Core/Check.h"

namespace QzCoreDetail
{
locale_t GetCLocale()
{
    static const locale_t Locale = []
    {
        const locale_t Made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        QZ_CHECK(Made != static_cast<locale_t>(0));
        return Made;
    }();
    return Locale;
}
} // namespace QzCoreDetail
