#pragma once
// The diagnostic lines the program writes on standard output while it runs
// (paths found at start-up, a database error, a CSV file without headers).
// They are for whoever started the program from a terminal; the user sees
// the same failures in the program's own message boxes. Every such line goes
// through printDiagnosticLine, so they all look and flush alike.

#include <QString>

namespace qm {

// Writes `line` in UTF-8 and a line break on standard output and flushes at
// once, so the line is there even when the program ends abnormally next.
void printDiagnosticLine(const QString& line);

} // namespace qm
