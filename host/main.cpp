/*
 * Entry point: passes argv to runApplication and returns its exit code.
 */
#include "application.hpp"

int main(int argc, char** argv) {
    return kestrova::host::runApplication(argc, argv);
}
