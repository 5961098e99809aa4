/*
 * Carries a tool's coordinate system choices between its combo boxes and the XML file, in both
 * directions. Both functions look the tool up by name in COORREFSYS: restoring uses the entry's
 * defaults, saving its Tag. Combo sets, loaded choices and defaults are matched by position, so
 * their order must not change.
 */
#include "config/crschoice.h"

#include "config/readwriteXMLFile.h"

namespace qm {

namespace {

// The entry of COORREFSYS of that element name; one without defaults for a
// name that is not there.
const CoorRefSysEntry& coorRefSysEntry(const QString& name)
{
    for (const CoorRefSysEntry& entry : COORREFSYS) {
        if (entry.Name == name)
            return entry;
    }
    static const CoorRefSysEntry none;
    return none;
}

} // namespace

std::optional<QList<CrsComboSelection>> restoreCrsChoices(const QString& crsFile, const QString& name,
                                                          const QList<CrsChoiceCombos>& combos)
{
    const CoorRefSysEntry& entry = coorRefSysEntry(name);
    // An unknown name has no defaults and so fails here for a non-empty `combos`, before a combo
    // box is touched. Equal sizes also keep CRSDefaults[i] in range below.
    if (entry.CRSDefaults.size() != combos.size())
        return std::nullopt;
    const auto loaded = readWriteCRSXMLFile().loadToolChoices(crsFile, entry);
    if (!loaded)
        return std::nullopt;
    QList<CrsComboSelection> shown;
    for (qsizetype i = 0; i < combos.size(); ++i)
        shown.append(applyCrsChoice(combos[i], loaded->at(i), entry.CRSDefaults[i]));
    return shown;
}

bool saveCrsChoices(const QString& crsFile, const QString& name, const QList<CrsChoiceCombos>& combos,
                    QString* why)
{
    QList<CrsComboSelection> shown;
    for (const CrsChoiceCombos& c : combos)
        shown.append(shownCrsChoice(c));
    return readWriteCRSXMLFile().saveToolChoice(crsFile, name, coorRefSysEntry(name).Tag, shown, why);
}

} // namespace qm
