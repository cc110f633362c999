#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/output_file.h"
#include "common/settings.h"
#include "common/worker_count.h"
#include "detect/copy_identity.h"
#include "detect/find_repeats.h"
#include "input/fasta_split.h"
#include "input/sequence_data.h"
#include "input/sequence_readers.h"
#include "repeatmap/distance_tally.h"
#include "repeatmap/stretch_join.h"
#include "run/analyse_file.h"
#include "run/repeat_maps.h"

// What the search of one part leaves for the writers.
struct SearchedPart {
    RepeatList list;
    std::vector<CopyIdentity> identities;  // one per repeat of `list`; none yet for a part searched
                                           // while its record was read, when one of its repeats
                                           // reaches past the letters read (see copyIdentities)
    std::string messages;                // invalid-letter messages, in the part's place on the console
    std::vector<std::uint32_t> periods;  // the periods the search used, when the writers want them
    std::uint64_t lowerCaseInvalid = 0;  // lower-case letters among the invalid ones
};

// The copy identity of every repeat of `list` in `sequence` (the whole
// sequence, which must be read to its end: a lone copy is compared with the
// stretch after it, cut at the sequence's end).
std::vector<CopyIdentity> copyIdentities(const RepeatList& list, std::string_view sequence, bool softMask);

// One record (an input file) as the pool loaded it.
struct PooledRecord {
    std::size_t tag = 0;  // the caller's number for it
    InputFile file;
    SequenceData sequence;
    LoadStatus status = LoadStatus::Loaded;
    // A record of a split: its file is complete under its final name (a
    // record not written is never read, and not to be analysed).
    bool written = true;
    // Its file, once the split has given it its name (so that the caller
    // need not look it up); unknown otherwise.
    FileIdentity identity;
    std::string console;               // what loading it printed, to go to the console in record order
    // Its lines for standard error, each with the length of `console` when
    // it was told: they go out in that place (see printLoad).
    std::vector<std::pair<std::size_t, std::string>> errorLines;
    std::int64_t loadStart = 0;        // when its loading began (milliseconds of the program's clock)
    std::uint64_t partCount = 0;       // its parts, when it is searched (see searched)

    // Read whole as a single sequence: its parts are searched.
    bool searched() const { return status == LoadStatus::Loaded && !sequence.moreRecords; }

    // What loading it printed onto `console`, and its lines for standard
    // error to `tell`, in the order the load wrote them.
    void printLoad(std::ostream& console, Teller tell = {}) const;
};

// The records of one input (the record files of a split input, or the input
// itself) loaded and searched by one pool of workers, and handed to the
// caller strictly in record order, part after part, so that the console and
// every file read the same for any number of workers.
//
// With several workers, the workers search every part whose letters are
// there, the earliest record's first, across record boundaries, while the
// caller writes earlier parts: the parts of a record are searched while it
// is still being read, and records read side by side are searched side by
// side. A record added as a file is loaded by a thread of the pool, a few
// ahead of the caller; with one worker nothing runs beside the caller: each
// record is loaded when the caller asks for it and each part searched when
// the caller asks for it.
//
// Parts are `settings.partLength` letters long, the last one of a record
// holding the rest (possibly empty), as the writers expect them.
//
// As the listener of a split, the pool takes the record files as the split
// writes them: with several workers each record's sequence is read from the
// very bytes written, on the thread that writes them (each record then
// holds its letters until the caller ends it, whatever the number ahead);
// with one worker, or where the room for a text cannot be had, from its
// file once complete. A record whose file was not written comes too, not
// searched, as not `written`. Searched parts wait for the caller only up to
// a few megabytes per worker; beyond that, only parts of the caller's own
// record are taken, once the caller may take them (its map, when counted,
// complete), so that the caller never waits in vain.
//
// With several workers and keys of up to 8 letters, the pool may also count
// the repeat map of every record in the search itself: each part's search
// index is a stretch of the map (see addPartStretch), which its worker
// tallies, and the stretches are joined in order by whichever worker ends
// the one the join waits for. While the caller waits for a record's map
// before its parts, a part whose result would find no room among the
// waiting ones is indexed for the map alone, and searched again in its
// turn: the map is complete before the caller takes any part.
class RecordPool : public SplitListener {
public:
    // `workers`: search workers, and threads a load may use. `wantPeriods`:
    // parts carry the periods their search used. `wantMap`: the repeat map
    // of every record is wanted (see countsMap), its counters of distances
    // up to `mapLongest` (see longestMapDistance).
    RecordPool(const Settings& settings, WorkerCounts workers, bool wantPeriods, bool wantMap = false,
               std::uint32_t mapLongest = 0xFFFFFFFFu);
    ~RecordPool() override;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    std::uint32_t partLength() const { return settings_.partLength; }
    // Workers search beside the caller.
    bool threaded() const { return !workerThreads_.empty(); }

    // Whether the search counts the repeat map of every record (asked for,
    // with workers, and keys of up to 8 letters); else nothing is counted.
    bool countsMap() const { return mapInSearch_; }

    // With countsMap: the repeat map of the record nextRecord gave (which
    // must have been searched: see PooledRecord::searched), once all its
    // parts are counted, its counters cut after the longest distance asked
    // for; the parts may be taken before or after. At most once per record.
    // Rethrows what a worker or the loading threw.
    CountedMap recordMap();

    // One more record, read as a single sequence; `tag` comes back with it.
    void add(std::size_t tag, InputFile file);
    // No record follows.
    void close();

    // The split's records, `index` as their tag. Each split record's bytes
    // come on one thread at a time, and the records on any threads.
    void recordFound(std::size_t index, const std::string& path) override;
    RecordBytes* recordBegun(std::size_t index, std::uint64_t mostBytes) override;
    void recordEnded(std::size_t index, bool written) override;
    void splitEnded() override { close(); }

    // The next record in the order added, once it is loaded (a split's
    // record once the split has ended it); null after the last one (after
    // close). Rethrows what a worker or the loading threw.
    PooledRecord* nextRecord();
    // The next part of the record nextRecord gave, in order; at most its
    // partCount times.
    SearchedPart nextPart();
    // Done with that record: its parts not taken are dropped and its
    // letters released.
    void endRecord();

private:
    struct Slot;
    struct SlotMap;
    struct Pick;
    friend struct Slot;

    void startThreads();
    void stopThreads();
    void loadRecord(Slot& slot, bool tellLetters);
    void lettersArrived(Slot& slot, const char* text, std::uint64_t letters);
    void splitBytesEnded(Slot& slot, bool complete);
    void finishLoad(Slot& slot);
    Slot& slotAt(std::size_t serial) { return *slots_[serial - slotsEnded_]; }
    static SlotMap* countedMapOf(const Slot& slot);
    bool lettersThere(const Slot& slot, std::uint64_t part) const;
    bool takeable(const Slot& slot) const;
    bool offerParts(Slot& slot);
    Pick pickPart();
    SearchedPart search(unsigned worker, const char* letters, std::uint32_t count, std::uint32_t start,
                        std::string_view sequence, bool wholeSequence);
    void loadLoop();
    bool releaseDue() const;
    void workLoop(unsigned worker);
    void countMapPart(unsigned worker, Slot& slot, std::uint64_t part, const char* text, std::uint64_t available,
                      std::uint32_t count, bool invalidLetters);
    std::unique_ptr<SlotMap> newSlotMap() const;
    bool mapComplete(const Slot& slot) const;
    bool mayTakePart() const;
    bool callerSearches(const Slot& slot) const;
    SearchedPart searchHere(const Slot& slot, std::uint64_t part);
    void fail(std::exception_ptr failure);
    void wakeAll();
    void throwIfFailed();

    const Settings& settings_;
    const WorkerCounts workers_;
    const bool wantPeriods_;
    std::vector<RepeatSearch> searches_;  // one search workspace per worker, and the caller's last
    bool mapInSearch_ = false;            // see countsMap
    std::uint32_t mapLongest_;            // the longest distance the map counts
    std::uint32_t mapTailLetters_ = 0;    // letters past a part its map stretch reads

    std::mutex mutex_;
    // Each kind of thread waits on its own condition, woken only by the
    // changes it waits for: with many short records, waking every thread at
    // every change cost more than the search.
    std::condition_variable loaderWake_;  // the loading thread: records to load from files, records ended
    std::condition_variable workerWake_;  // the workers: letters read, records loaded, parts handed on
    std::condition_variable callerWake_;  // the caller: records loaded or ended, parts searched
    std::deque<std::unique_ptr<Slot>> slots_;  // every record added, in order; front: the caller's
    std::size_t slotsEnded_ = 0;               // records the caller is done with (popped from slots_)
    std::size_t splitBase_ = 0;                // the number of the split's first record among all
    bool splitSeen_ = false;
    bool closed_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;

    std::deque<Slot*> fileLoads_;         // records to load from their files, in order
    std::uint64_t lettersAhead_ = 0;      // letters of records loaded from files and not yet ended
    std::size_t recordsAhead_ = 0;        // records loading from files or loaded and not yet ended
    // Records ended, to be released by the loading thread (see endRecord),
    // and the letters they hold.
    std::vector<std::unique_ptr<Slot>> retired_;
    std::uint64_t retiredLetters_ = 0;

    std::set<std::size_t> searchable_;    // records (by number) with a part the workers may take
    unsigned idleWorkers_ = 0;
    bool callerWaiting_ = false;
    std::uint64_t partsTaken_ = 0;        // parts taken by the workers, over all records
    std::uint64_t partsHanded_ = 0;       // parts handed to the caller or dropped
    std::uint64_t bytesWaiting_ = 0;      // memory held by the done parts not handed on, roughly
    std::vector<std::unique_ptr<KeyEnds>> spareEnds_;  // key tables of stretches joined, for the next ones
    std::vector<DistanceTally> spareTallies_;  // tallies of maps taken, with their memory, for the next maps
    std::uint64_t mapBytes_ = 0;               // memory the maps' tallies took (see SlotMap::bytes)

    bool recordOpen_ = false;             // nextRecord gave the front record, endRecord not yet called

    std::thread loader_;
    std::vector<std::thread> workerThreads_;
};
