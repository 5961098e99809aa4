// crs.xml and settings.xml as the program finds them at a start (any bytes:
// an edited, truncated or hostile file): reading never fails, the repair
// always leaves a file that reads as the repair reported, a second repair
// changes nothing that a reader sees, every tool reads a choice for each of
// its sides, and a tool's save of what it read succeeds and reads back.
#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "fuzzsupport.h"

namespace {

using namespace qm;

// Every tool's choices as the tools read them at a start.
QList<std::optional<QList<CrsComboSelection>>> toolChoices(const readWriteCRSXMLFile& crs, const QString& path)
{
    QList<std::optional<QList<CrsComboSelection>>> choices;
    for (const CoorRefSysEntry& entry : COORREFSYS)
        choices.append(crs.loadToolChoices(path, entry));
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
    // The damaged copy of the run before is gone, so each run sets aside
    // to "<name>.bad".
    QFile::remove(crsPath + QStringLiteral(".bad"));
    QFile::remove(settingsPath + QStringLiteral(".bad"));

    const readWriteCRSXMLFile crs;
    (void)toolChoices(crs, crsPath);
    fuzz::require(crs.checkAndRepair(crsPath, COORREFSYS), "crs.xml could not be repaired");
    const auto repairedChoices = toolChoices(crs, crsPath);
    fuzz::require(crs.checkAndRepair(crsPath, COORREFSYS), "a repaired crs.xml could not be repaired");
    fuzz::require(toolChoices(crs, crsPath) == repairedChoices, "a second repair changed the choices of crs.xml");
    for (qsizetype i = 0; i < COORREFSYS.size(); ++i) {
        const CoorRefSysEntry& entry = COORREFSYS[i];
        const std::optional<QList<CrsComboSelection>>& read = repairedChoices[i];
        fuzz::require(read && read->size() == entry.CRSDefaults.size(), "a tool read no choice for a side");
        fuzz::require(crs.saveToolChoice(crsPath, entry.Name, entry.Tag, *read), "a tool's choice could not be saved");
        // Read back as the tool reads it: its own sides only (a damaged
        // child numbered beyond them is no choice of the tool's).
        const auto saved = crs.loadToolChoices(crsPath, entry);
        fuzz::require(saved && *saved == *read, "a saved choice reads back otherwise");
    }
    fuzz::require(toolChoices(crs, crsPath) == repairedChoices, "the saves changed another tool's choice");

    readWriteSETTINGSXMLFile settings;
    (void)settings.loadFile(settingsPath);
    const SettingsTextMap repaired = settings.checkAndRepair(settingsPath);
    fuzz::require(sameOptions(settings.loadFile(settingsPath), repaired), "a repaired settings.xml reads otherwise");
    (void)settings.checkAndRepair(settingsPath);
    fuzz::require(sameOptions(settings.loadFile(settingsPath), repaired), "a second repair changed settings.xml");
    return 0;
}
