/*
 * Runs the driver on standard output, ending with status 1 when memory runs out or the output
 * stream fails.
 */
#include <iostream>
#include <new>

#include "driver/run_driver.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    int status = 1;
    try {
        status = runTandemscan(argc, argv, std::cout);
    } catch (const std::bad_alloc&) {
        std::cout << "\nError: out of memory";
        status = 1;
    }
    std::cout.flush();
    return std::cout.good() ? status : 1;
}
