/*
 * Writes the line by its byte count, so an embedded null does not end it.
 */
#include "core/base/diagnostics.h"

#include <cstdio>

namespace qm {

void printDiagnosticLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace qm
