// The CSV reader on any file content: a file is read or refused with a
// CsvError, and what is read keeps the reader's promises.
#include "core/formats/csvreader.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm;
    const QString path = fuzz::writeScratchFile(QStringLiteral("points.csv"), data, size);
    try {
        const CsvContent content = parseCSV(path);
        fuzz::require(!content.data.isEmpty(), "a file without data rows was read");
        for (qsizetype r = 0; r < content.data.rowCount(); ++r) {
            fuzz::require(content.data.cellCount(r) > 0, "a row without cells was kept");
            // Every cell is whole UTF-8: its text gives back its bytes.
            for (qsizetype c = 0; c < content.data.cellCount(r); ++c)
                fuzz::require(QUtf8StringView(content.data.cell(r, c).toUtf8()) == content.data.cellView(r, c),
                              "a cell that is not whole UTF-8");
        }
        fuzz::require(!content.headers.isEmpty(), "no column names");
        for (const QString& name : content.headers)
            fuzz::require(!name.isEmpty(), "an empty column name");
    } catch (const CsvError&) {
    }
    return 0;
}
