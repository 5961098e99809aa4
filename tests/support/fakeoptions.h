#pragma once
// Stands in for the options dialog in tool tests: owns the live settings that
// a tool reads and announces an accepted change as the real dialog does.

#include "core/compute/usersettings.h"

#include <QObject>

namespace qmtest {

class FakeOptions : public QObject {
    Q_OBJECT
public:
    qm::UserSettings& getSettings() { return m_settings; }
    // As the dialog's OK: the tools hear the accepted settings.
    void accept() { emit settingsChanged(m_settings); }
signals:
    void settingsChanged(const qm::UserSettings& settings);

private:
    qm::UserSettings m_settings;
};

} // namespace qmtest
