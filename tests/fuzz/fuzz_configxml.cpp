// crs.xml and settings.xml as the program finds them at a start (any bytes:
// an edited, truncated or hostile file): reading never fails, the repair
// always leaves a file that reads as the repair reported, and a second repair
// changes nothing that a reader sees.
#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "fuzzsupport.h"

namespace {

using namespace qm;

// Every tool's choice as the tools read it at a start.
QList<std::optional<QList<CrsComboSelection>>> toolChoices(const readWriteCRSXMLFile& crs, const QString& path)
{
    QList<std::optional<QList<CrsComboSelection>>> choices;
    for (const CoorRefSysEntry& entry : COORREFSYS) {
        if (entry.Tag.isEmpty()) {
            const std::optional<CrsComboSelection> one = crs.loadToolChoice(path, entry.Name);
            choices.append(one ? std::optional<QList<CrsComboSelection>>(QList<CrsComboSelection>{*one}) : std::nullopt);
        } else {
            choices.append(crs.loadToolPair(path, entry.Name, entry.Tag));
        }
    }
    return choices;
}

// An element without text and the empty text read alike for every option
// (a repair from the defaults reports the empty text).
bool sameOptions(const SettingsTextMap& a, const SettingsTextMap& b)
{
    if (a.entries().size() != b.entries().size())
        return false;
    for (qsizetype i = 0; i < a.entries().size(); ++i) {
        if (a.entries()[i].key != b.entries()[i].key
            || a.entries()[i].text.value_or(QString()) != b.entries()[i].text.value_or(QString()))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString crsPath = fuzz::writeScratchFile(QStringLiteral("crs.xml"), data, size);
    const QString settingsPath = fuzz::writeScratchFile(QStringLiteral("settings.xml"), data, size);
    QFile::remove(crsPath + QStringLiteral(".bad"));
    QFile::remove(settingsPath + QStringLiteral(".bad"));

    const readWriteCRSXMLFile crs;
    (void)toolChoices(crs, crsPath);
    fuzz::require(crs.checkAndRepair(crsPath, COORREFSYS), "crs.xml could not be repaired");
    const auto repairedChoices = toolChoices(crs, crsPath);
    fuzz::require(crs.checkAndRepair(crsPath, COORREFSYS), "a repaired crs.xml could not be repaired");
    fuzz::require(toolChoices(crs, crsPath) == repairedChoices, "a second repair changed the choices of crs.xml");

    readWriteSETTINGSXMLFile settings;
    (void)settings.loadFile(settingsPath);
    const SettingsTextMap repaired = settings.checkAndRepair(settingsPath);
    fuzz::require(sameOptions(settings.loadFile(settingsPath), repaired), "a repaired settings.xml reads otherwise");
    (void)settings.checkAndRepair(settingsPath);
    fuzz::require(sameOptions(settings.loadFile(settingsPath), repaired), "a second repair changed settings.xml");
    return 0;
}
