#include <iostream>
#include <new>

#include "cli/run_driver.h"
#include "common/fixed_texts.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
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
