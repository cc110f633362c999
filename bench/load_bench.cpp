// Time to load a sequence file with the program's readers, in order and on
// several threads: load_bench FILE [THREADS...] (default 1 2 4 8). A file
// ending in ".fasta" or ".txt" is read as a headered file, any other as a
// letter file. Each count is timed several times, alternating, and the
// fastest and the median time printed; the loaded text is compared with the
// one loaded in order.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "input/sequence_readers.h"

namespace {

bool isHeadered(const std::string& path) {
    const auto endsWith = [&](const std::string& suffix) {
        return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".fasta") || endsWith(".txt");
}

double loadSeconds(const std::string& path, unsigned threads, SequenceData& sequence) {
    std::ostringstream console;
    const LoadOptions options{.threads = threads};
    const auto start = std::chrono::steady_clock::now();
    const LoadStatus status = isHeadered(path) ? readHeaderedSequence(path, sequence, console, options)
                                               : readLetterSequence(path, sequence, console, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != LoadStatus::Loaded) {
        std::cerr << "load failed:" << console.str() << "\n";
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: load_bench FILE [THREADS...]\n";
        return 2;
    }
    const std::string path = argv[1];
    std::vector<unsigned> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (counts.empty()) counts = {1, 2, 4, 8};

    SequenceData reference;
    loadSeconds(path, 1, reference);  // also brings the file into the page cache
    constexpr int kRounds = 7;
    std::vector<std::vector<double>> times(counts.size());
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            SequenceData sequence;
            times[i].push_back(loadSeconds(path, counts[i], sequence));
            if (sequence.length != reference.length ||
                std::memcmp(sequence.text.get(), reference.text.get(), reference.length + 1) != 0 ||
                sequence.header != reference.header) {
                std::cerr << "different text with " << counts[i] << " threads\n";
                return 1;
            }
        }
    }
    std::cout << path << ": " << reference.length << " letters\n";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::sort(times[i].begin(), times[i].end());
        std::cout << "  threads " << counts[i] << ": fastest " << times[i].front() * 1000 << " ms, median "
                  << times[i][kRounds / 2] * 1000 << " ms\n";
    }
    return 0;
}
