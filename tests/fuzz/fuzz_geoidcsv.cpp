// The geoid tool's batch file: any input file gives an output file with one
// row per input row, or an error and no output file.
#include "core/compute/geoidcsv.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm;
    // EGM96, whose grid every build carries in its data directory.
    static const GeoidUndulation geoid(0, QStringLiteral(QM_RESOURCES_DIR "/share/proj"));
    const QString input = fuzz::writeScratchFile(QStringLiteral("points.csv"), data, size);
    const QString output = geoidCsvOutputPath(input);
    QFile::remove(output);
    try {
        const GeoidCsvResult result = computeGeoidCsvFile(input, geoid);
        fuzz::require(!result.cancelled, "a run without a cancel was cancelled");
        fuzz::require(result.outputPath == output, "the output went elsewhere");
        QFile file(output);
        fuzz::require(file.open(QIODevice::ReadOnly), "no output file after success");
        const QByteArray bytes = file.readAll();
        fuzz::require(bytes.count("\r\n") == result.rows, "the output's rows are not the rows written");
        fuzz::require(!bytes.contains("nan") && !bytes.contains("inf"), "the output holds a value that is not finite");
    } catch (const GeoidCsvError&) {
        fuzz::require(!QFile::exists(output), "an output file after an error");
    }
    return 0;
}
