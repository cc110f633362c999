#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/captured_output.h"
#include "common/output_file.h"
#include "input/block_source.h"
#include "input/fasta_split.h"
#include "input/record_naming.h"

// The split of a plain (uncompressed) multi-record FASTA file by several
// threads, with the very record files, console text, lines on standard
// error and result that splitFastaFile gives:
//
// - one thread reads the input in order and finds where each record begins
//   (a line that starts with ">"), and names the records in order;
// - writers each write whole records side by side, reading a record's bytes
//   from the input at its own offset (a small record's bytes come with it
//   from the finding thread), and hand them to the listener as they write;
// - the record files take their final names strictly in record order, so
//   that a read failure (an input cut short or changed meanwhile) leaves
//   exactly the records before it, as the split in order does; a record
//   after it is never given its name.
//
// A writer holds a few megabytes; at most kMostWaiting records are begun
// beyond the last one named, so that a large record early on holds up
// little behind it.
//
// The console text of the split (its failures) is kept and printed by
// finish in its order, once the split has ended: begin prints the first
// words at once. The listener is told as splitFastaFile tells it, each
// record's bytes on the thread that writes it; recordFound and recordEnded
// in record order (from the split's threads, one at a time), and
// splitEnded after the last record, also when the split fails.
class ParallelFastaSplit {
public:
    static constexpr std::size_t kMostWaiting = 256;

    // `writers`: threads writing records side by side (at least one).
    // `tell`: where the lines for standard error go.
    ParallelFastaSplit(std::string path, std::string directory, std::string shownAs, SplitListener* listener,
                       unsigned writers, Teller tell = {});
    ~ParallelFastaSplit();
    ParallelFastaSplit(const ParallelFastaSplit&) = delete;
    ParallelFastaSplit& operator=(const ParallelFastaSplit&) = delete;

    // Opens the input and starts the split. False, with nothing printed or
    // told, when the input's content is compressed: splitFastaFile reads
    // it. Otherwise prints the split's first words onto `console` (for an
    // input that cannot be opened, its whole text: the split then has ended).
    // Should the system give no thread, the split is done here and now.
    bool begin(std::ostream& console);

    // Waits for the end of the split, prints the rest of its text onto
    // `console` and returns what became of the records. Rethrows what a
    // thread of the split threw.
    FastaSplit finish(std::ostream& console);

private:
    struct Job;

    void scan();
    void writeLoop();
    void runThread(void (ParallelFastaSplit::*work)());
    void foundHeader(std::string_view header, std::uint64_t start);
    void publish(std::unique_ptr<Job> job);
    void write(Job& job, std::string& staging, char* block);
    void finished(std::unique_ptr<Job> job);
    void commit(Job& job);
    void endRemaining();
    void fail(std::exception_ptr failure);

    const std::string path_;
    const std::string shown_;
    SplitListener* const listener_;
    const unsigned writerCount_;
    const Teller tell_;
    FileIdentity input_;
    BlockSource source_;

    FastaSplit split_;          // names and verdicts; written by the finding thread and the one naming
    RecordPathRegistry registry_;
    std::uint64_t skippedLines_ = 0;
    bool tellSkipped_ = false;  // the count is printed (a header was found, or the input read to its end)
    CapturedOutput tail_;       // a read failure outside any record

    std::mutex mutex_;
    std::condition_variable jobsWake_;  // writers: a record to write, or the end
    std::condition_variable roomWake_;  // the finding thread: room for one more record beyond the named
    std::deque<std::unique_ptr<Job>> queue_;         // found and not yet taken by a writer
    std::deque<std::unique_ptr<Job>> waitingNames_;  // from nextToName_ on: written ones (null: not yet)
    std::size_t nextToName_ = 0;                     // the record named next
    bool naming_ = false;                            // a thread is naming records
    std::size_t failedAt_ = ~std::size_t{0};         // the first record whose input could not be read
    unsigned writersStarted_ = 0;
    bool scanDone_ = false;
    bool stopping_ = false;
    unsigned threadsLive_ = 0;
    bool ended_ = false;  // splitEnded told
    std::exception_ptr failure_;
    std::vector<std::pair<std::size_t, std::unique_ptr<CapturedOutput>>> spoken_;  // record text, by index
    // Memory of short records' bytes the writers are done with, for the
    // finding thread's next ones (see publish).
    std::vector<std::string> spareBytes_;
    bool opened_ = false;

    // The finding thread's: the record whose end is not known yet, and the
    // block read last (whose short records go with their bytes).
    std::unique_ptr<Job> current_;
    std::uint64_t blockStart_ = 0;
    const char* blockData_ = nullptr;
    std::size_t blockSize_ = 0;
    // Where the finding thread writes records itself, without writers.
    std::string ownStaging_;
    std::string nextBytes_;  // memory for the next short record's bytes
    std::unique_ptr<char[]> ownBlock_;

    std::vector<std::thread> threads_;
};

// The same as splitFastaFile for a plain input, by `writers` threads side
// by side (see ParallelFastaSplit); a compressed input is split by
// splitFastaFile.
FastaSplit splitFastaFileInParallel(const std::string& path, const std::string& directory, std::ostream& console,
                                    const std::string& shownAs, SplitListener* listener, unsigned writers,
                                    Teller tell = {});
