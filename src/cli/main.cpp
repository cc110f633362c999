#include <iostream>
#include <new>

#include "cli/platform.h"
#include "cli/run_driver.h"
#include "common/fixed_texts.h"

int main(int argc, char** argv) {
    platform::prepareProcess();
    std::ios::sync_with_stdio(false);
    // Every message reaches standard output as it is written: the log of a
    // run that is stopped shows how far it got.
    std::cout << std::unitbuf;
    int status = 1;
    try {
        status = runTandemscan(argc, argv, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cout << fixedtext::kOutOfMemory;
        status = 1;
    }
    std::cout.flush();
    return std::cout.good() ? status : 1;
}
