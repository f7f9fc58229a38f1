#include "platform/settings.h"

#include <QSettings>
#include <QStringList>

namespace mx {

namespace {

// The settings file of an application of the family is $XDG_CONFIG_HOME/Mercatix/<app>.ini,
// ours Mercatix.ini. Qt shares one parsed copy of it between QSettings objects of the process,
// so opening one per call is cheap.
QSettings openStore(const QString& app = QStringLiteral("Mercatix"))
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), app);
}

// The stored spelling of key inside the current group, or key itself when none matches.
QString storedKey(const QSettings& s, const QString& key)
{
    if (s.contains(key))
        return key;
    const QStringList keys = s.childKeys();
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return key;
}

// The stored spelling of a section, so that "appini" and "AppIni" are one section.
QString storedGroup(const QSettings& s, const QString& section)
{
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

QString readSetting(QSettings& s, const QString& section, const QString& key)
{
    s.beginGroup(storedGroup(s, section));
    const QVariant v = s.value(storedKey(s, key));
    // A hand-edited value with a bare comma reads back as a list: keep it as the text it was.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

QString GetSetting(const QString& section, const QString& key)
{
    QSettings s = openStore();
    return readSetting(s, section, key);
}

QString impostazioneProgramma(const QString& app, const QString& section, const QString& key)
{
    QSettings s = openStore(app);
    return readSetting(s, section, key);
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings s = openStore();
    s.beginGroup(storedGroup(s, section));
    s.setValue(storedKey(s, key), value);
}

void DeleteSetting(const QString& section, const QString& key)
{
    QSettings s = openStore();
    s.beginGroup(storedGroup(s, section));
    s.remove(storedKey(s, key));
}

QString settingWithDefault(const QString& section, const QString& key, const QString& def)
{
    const QString v = GetSetting(section, key);
    if (!v.isEmpty())
        return v;
    SaveSetting(section, key, def);
    return def;
}

} // namespace mx
