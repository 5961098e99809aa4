#pragma once
// The user options: the defaults table QLMSETTINGS and the one live
// UserSettings object of a run. The options dialog owns the live object and
// hands it by reference to the main window and every tool; nobody copies it,
// so an accepted change reaches every holder at once.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qm {

enum class SettingType {
    Integer,
    Bool,
    Text,     // a colour "#rrggbb" or another plain text
    TextList, // PinMarkerFiles once the options dialog has filled it
};

struct SettingDefault {
    QString key;
    SettingType type;
    QVariant value;
};

// The 32 option keys in settings.xml order, with their defaults.
extern const QList<SettingDefault> QLMSETTINGS;

// The default of one key; an invalid QVariant for an unknown key.
QVariant settingDefault(const QString& key);
// The declared type of one key; Text for an unknown key.
SettingType settingType(const QString& key);

class UserSettings {
public:
    UserSettings(); // holds the defaults
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // Keys in QLMSETTINGS order.
    QStringList keys() const;
    bool contains(const QString& key) const;

    QVariant value(const QString& key) const;
    int intValue(const QString& key) const;
    bool boolValue(const QString& key) const;
    QString text(const QString& key) const;
    // PinMarkerFiles: the list once filled, empty while it is the empty text.
    QStringList textList(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void resetToDefaults();

private:
    QList<QVariant> m_values; // parallel to QLMSETTINGS
    qsizetype indexOf(const QString& key) const;
};

} // namespace qm
