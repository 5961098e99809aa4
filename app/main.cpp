/*
 * Hands the command line to runApplication() and returns its result, or reports an escaped
 * exception on standard error and returns 1.
 */
#include "app/run.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    try {
        return qm::runApplication(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Quillmere could not start: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Quillmere could not start.\n");
    }
    return 1;
}
