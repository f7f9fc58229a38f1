/*
 * Builds the shop's public site and script addresses from the settings URL and a folder, both
 * through one joining routine.
 */
#include "shop/siteaddress.h"

#include "platform/text.h"

namespace mx {

namespace {

QString joinAddress(const QString& url, const QString& folder)
{
    QString address = trimBlanks(url);
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    QString sub = trimBlanks(folder);
    if (sub.endsWith(QLatin1Char('/')))
        sub.chop(1);
    if (sub.startsWith(QLatin1Char('/')))
        sub.remove(0, 1);
    if (sub.isEmpty())
        return address;
    return address + QLatin1Char('/') + sub;
}

} // namespace

QString SiteURL(const QString& url, const QString& folder)
{
    return joinAddress(url, folder);
}

QString ScriptURL(const QString& url, const QString& cgiFolder)
{
    return joinAddress(url, cgiFolder);
}

} // namespace mx
