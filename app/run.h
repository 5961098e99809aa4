#pragma once
// The program's start: the whole start-up sequence of app/startup.h carried
// out and the main window shown.

namespace qm {

// The whole start-up sequence; returns the exit status. Failures of start-up
// are written to standard error and give 1.
int runApplication(int argc, char* argv[]);

} // namespace qm
