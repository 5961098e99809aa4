/*
 * Holds a run's option values in a list parallel to the defaults table: a key is looked up in the
 * table, and the position found there reads or writes the live value. The free functions answer
 * from the table alone and accept an unknown key, while reading or writing a value goes through
 * indexOf, which throws LookupError for one. The typed getters convert whatever value() returns,
 * and setValue stores its argument without comparing it with the declared type.
 */
#include "core/compute/usersettings.h"

#include "core/base/errors.h"
#include "core/crs/geoid.h"

namespace qm {

// The list is filled during static initialisation, so a UserSettings has to be constructed after
// that to find its entries. An entry's position is its link to the live value, which is why the
// table is const.
const QList<SettingDefault> QLMSETTINGS{
    {QStringLiteral("DefaultGeoidModel"), SettingType::Integer, DEFAULT_GEOID_MODEL},
    {QStringLiteral("GeoidModel"), SettingType::Integer, DEFAULT_GEOID_MODEL},
    {QStringLiteral("Unit"), SettingType::Integer, 0},
    {QStringLiteral("DistanceDecimal"), SettingType::Integer, 3},
    // 9: a factor such as 0.9996 reads as itself, not as 1.000.
    {QStringLiteral("ScaleFactorDecimal"), SettingType::Integer, 9},
    {QStringLiteral("ElevationDecimal"), SettingType::Integer, 3},
    {QStringLiteral("AreaDecimal"), SettingType::Integer, 3},
    {QStringLiteral("GridCoordinatesDecimal"), SettingType::Integer, 3},
    {QStringLiteral("GeoAngleDMSDecimal"), SettingType::Integer, 5},
    {QStringLiteral("GeoAngleDMDecimal"), SettingType::Integer, 8},
    {QStringLiteral("GeoAngleDegreeDecimal"), SettingType::Integer, 10},
    {QStringLiteral("ConvergenceAngleDMSDecimal"), SettingType::Integer, 5},
    {QStringLiteral("ConvergenceAngleDMDecimal"), SettingType::Integer, 5},
    {QStringLiteral("ConvergenceAngleDegreeDecimal"), SettingType::Integer, 10},
    {QStringLiteral("GMDrawPin"), SettingType::Bool, true},
    {QStringLiteral("GMPin1Style"), SettingType::Integer, 10},
    {QStringLiteral("GMPin2Style"), SettingType::Integer, 10},
    {QStringLiteral("GMPin3Style"), SettingType::Integer, 10},
    {QStringLiteral("GMDrawLine"), SettingType::Bool, true},
    {QStringLiteral("GMDrawLineColor"), SettingType::Text, QStringLiteral("#ffff7f")},
    {QStringLiteral("GMDrawArea"), SettingType::Bool, true},
    {QStringLiteral("GMAreaColor"), SettingType::Text, QStringLiteral("#00ffff")},
    {QStringLiteral("GEDrawPin"), SettingType::Bool, true},
    {QStringLiteral("GEPin1Style"), SettingType::Integer, 10},
    {QStringLiteral("GEPin2Style"), SettingType::Integer, 10},
    {QStringLiteral("GEPin3Style"), SettingType::Integer, 10},
    {QStringLiteral("GEDrawLine"), SettingType::Bool, true},
    {QStringLiteral("GEDrawLineColor"), SettingType::Text, QStringLiteral("#ffff7f")},
    {QStringLiteral("GEDrawArea"), SettingType::Bool, true},
    {QStringLiteral("GEAreaColor"), SettingType::Text, QStringLiteral("#aa55ff")},
    {QStringLiteral("PinMarkerFiles"), SettingType::TextList, QString()},
    {QStringLiteral("UseDarkTheme"), SettingType::Bool, false},
};

// A linear, case-sensitive search; if a key stood in the table twice, the first entry would win.
static qsizetype defaultIndex(const QString& key)
{
    for (qsizetype i = 0; i < QLMSETTINGS.size(); ++i) {
        if (QLMSETTINGS[i].key == key)
            return i;
    }
    return -1;
}

// Reads the table and not a UserSettings object, so an earlier setValue has no effect on the
// answer.
QVariant settingDefault(const QString& key)
{
    const qsizetype i = defaultIndex(key);
    return i < 0 ? QVariant() : QLMSETTINGS[i].value;
}

// The Text fallback looks the same as a real text option; settingDefault tells them apart, being
// invalid for an unknown key.
SettingType settingType(const QString& key)
{
    const qsizetype i = defaultIndex(key);
    return i < 0 ? SettingType::Text : QLMSETTINGS[i].type;
}

UserSettings::UserSettings()
{
    resetToDefaults();
}

// Clearing before appending keeps both lists the same length, which indexOf relies on. The object
// itself stays in place, so references to it remain valid.
void UserSettings::resetToDefaults()
{
    m_values.clear();
    for (const auto& d : QLMSETTINGS)
        m_values.append(d.value);
}

// The returned index needs no range check against m_values, because the constructor already gave
// that list one value per table entry.
qsizetype UserSettings::indexOf(const QString& key) const
{
    const qsizetype i = defaultIndex(key);
    if (i < 0)
        throw LookupError(QStringLiteral("Unknown setting: %1").arg(key));
    return i;
}

QStringList UserSettings::keys() const
{
    QStringList result;
    for (const auto& d : QLMSETTINGS)
        result.append(d.key);
    return result;
}

bool UserSettings::contains(const QString& key) const
{
    return defaultIndex(key) >= 0;
}

QVariant UserSettings::value(const QString& key) const
{
    return m_values[indexOf(key)];
}

// QVariant gives 0 for a value it cannot convert, so a text such as "#ffff7f" reads as 0 without
// an error.
int UserSettings::intValue(const QString& key) const
{
    return value(key).toInt();
}

bool UserSettings::boolValue(const QString& key) const
{
    return value(key).toBool();
}

QString UserSettings::text(const QString& key) const
{
    return value(key).toString();
}

// The type test is needed because QVariant would convert the initial empty text into a list
// holding one empty string, not into an empty list.
QStringList UserSettings::textList(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    return {};
}

// The variant keeps the type it arrives with, and textList depends on that: a single string stored
// here reads back there as an empty list. An unknown key throws and changes nothing.
void UserSettings::setValue(const QString& key, const QVariant& value)
{
    m_values[indexOf(key)] = value;
}

} // namespace qm
