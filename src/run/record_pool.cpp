#include "run/record_pool.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/clock.h"
#include "common/file_failure.h"
#include "detect/key_scan.h"
#include "input/load_sequence.h"
#include "repeatmap/distance_tally.h"
#include "repeatmap/part_stretch.h"

namespace {

// Lower-case a, c, g, t and n among `letters`: counted only in a part whose
// search found invalid letters, which a soft-masked genome read without
// "-softmask" has.
std::uint64_t lowerCaseLetters(const char* letters, std::uint32_t count) {
    std::uint64_t found = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char c = letters[i];
        found += c == 'a' || c == 'c' || c == 'g' || c == 't' || c == 'n';
    }
    return found;
}

// The memory a searched part holds while it waits for the writers, roughly.
std::uint64_t bytesHeld(const SearchedPart& part) {
    std::uint64_t bytes = part.messages.size() + part.periods.size() * sizeof(std::uint32_t) +
                          part.identities.size() * sizeof(CopyIdentity);
    for (std::uint32_t i = 0; i < part.list.count(); ++i) bytes += 16 + part.list.record(i).size_bytes();
    return bytes;
}

// Searched parts may wait for the writers (who wait for the whole record to
// be read) as long as they hold no more than this per worker, so that the
// workers go on searching while a large record is read; at least two parts
// per worker may wait in any case.
constexpr std::uint64_t kWaitingBytesPerWorker = std::uint64_t{8} << 20;
constexpr std::uint64_t kMostWaitingParts = 4096;

// Parts counted for the map ahead of the join, per worker: their key tables
// wait for a slower part before them.
constexpr std::uint64_t kMapPartsAheadPerWorker = 2;

// A record shorter than this is searched by the caller when it comes to it,
// not by a worker: waking a worker for it, and the caller for its result,
// cost more than its search (a file of reads or contigs holds thousands).
constexpr std::uint32_t kCallerSearchesBelow = 4096;

// Records ended wait for the loading thread to release them until this many
// are there, or letters of this many: it is woken once for many short
// records, and a long record's memory goes back soon.
constexpr std::size_t kMostRetired = 64;
constexpr std::uint64_t kMostRetiredLetters = std::uint64_t{8} << 20;

// Keeps the load's lines for standard error with their place in the text
// of its `console`.
std::function<void(std::string_view)> keepLines(PooledRecord& record, std::ostringstream& console) {
    return [&record, &console](std::string_view line) {
        record.errorLines.emplace_back(static_cast<std::size_t>(console.tellp()), std::string(line));
    };
}

}  // namespace

void PooledRecord::printLoad(std::ostream& out, Teller tell) const {
    const std::string_view text = console;
    std::size_t printed = 0;
    for (const auto& [place, line] : errorLines) {
        out << text.substr(printed, place - printed) << std::flush;
        tell.tell(line);
        printed = place;
    }
    out << text.substr(printed);
}

// The loading of a split's record from the bytes it writes: on the thread
// that writes them.
struct SplitLoad {
    std::ostringstream console;
    LoadOptions options;
    std::optional<HeaderedBytesLoader> loader;
};

// The repeat map of one record as its parts are counted.
struct RecordPool::SlotMap {
    SlotMap(int keyLength, unsigned workers, std::uint32_t longest)
        : join(keyLength), tallies(workers, DistanceTally(longest)) {}

    std::uint64_t taken = 0;   // parts taken for the map, in order (never fewer than the search took)
    std::uint64_t joined = 0;  // parts handed to the join, in order
    bool joining = false;      // a worker is joining a part
    unsigned busy = 0;         // workers counting or joining its parts
    std::deque<std::unique_ptr<KeyEnds>> counted;  // part joined + i, once counted
    StretchJoin join;
    std::vector<DistanceTally> tallies;  // per worker: the pairs of the parts it counted and joined
    std::uint64_t bytes = 0;             // memory its tallies took beyond spare ones (in mapBytes_)
    std::vector<std::uint64_t> invalidParts;  // parts that hold invalid letters, in any order
};

// What a worker takes next: a part of `slot` to search (and to count for its
// map too), or its map's next part alone.
struct RecordPool::Pick {
    RecordPool::Slot* slot = nullptr;
    bool mapOnly = false;
    bool mapToo = false;
};

struct RecordPool::Slot : RecordBytes {
    RecordPool& pool;
    std::size_t serial = 0;
    PooledRecord record;
    std::unique_ptr<SlotMap> map;  // when the search counts the map
    bool fromFile = false;  // loaded by the loading thread from its file
    bool ended = true;      // a split's record: the split has ended it (its verdict is `record.written`)
    std::unique_ptr<SplitLoad> load;  // while the split hands its bytes over
    const char* text = nullptr;  // its letters, once loading has kept some
    std::uint64_t ready = 0;     // letters at `text` that are final
    bool loaded = false;
    std::uint64_t parts = 0;  // once loaded: its parts in the workers' order (the taken ones, when not searched)
    std::uint64_t taken = 0;  // parts the workers took
    std::uint64_t given = 0;  // parts handed to the caller (or dropped)
    std::deque<std::optional<SearchedPart>> results;  // parts [given, taken): done, or in work
    bool searchable = false;  // in the pool's searchable_

    explicit Slot(RecordPool& owner) : pool(owner) {}

    void bytes(std::string_view bytes) override {
        if (load && load->loader && load->loader->ready()) load->loader->feed(bytes);
    }
    void end(bool complete) override { pool.splitBytesEnded(*this, complete); }
};

// The map of `slot` while it is counted: not for a record that proved not
// to be searched.
RecordPool::SlotMap* RecordPool::countedMapOf(const Slot& slot) {
    return slot.map != nullptr && (!slot.loaded || slot.record.searched()) ? slot.map.get() : nullptr;
}

RecordPool::RecordPool(const Settings& settings, WorkerCounts workers, bool wantPeriods, bool wantMap,
                       std::uint32_t mapLongest)
    : settings_(settings),
      workers_(workers),
      wantPeriods_(wantPeriods),
      searches_(std::max(workers.search, 1u) + 1),
      mapLongest_(mapLongest) {
    const int keyLength = keycoding::usableKeyLength(settings.keyLength);
    // With one worker the map is counted on its own, before the search.
    mapInSearch_ = wantMap && workers_.search > 1 && keyLength <= keycoding::kShortKeyMaxLength;
    if (mapInSearch_) {
        mapTailLetters_ = static_cast<std::uint32_t>(keyLength - 1);
        for (RepeatSearch& search : searches_) search.keepFirstPositions(true);
    }
    if (workers_.search > 1) startThreads();
    if (workerThreads_.empty()) {
        mapInSearch_ = false;
        mapTailLetters_ = 0;
    }
}

RecordPool::~RecordPool() { stopThreads(); }

void RecordPool::startThreads() {
    try {
        loader_ = std::thread([this] { loadLoop(); });
        for (unsigned worker = 0; worker < workers_.search; ++worker) {
            workerThreads_.emplace_back([this, worker] { workLoop(worker); });
        }
    } catch (const std::system_error&) {
        // A system that gives no more threads: with a loader and one worker
        // at least the pool works, more slowly; without, the caller's
        // thread does everything itself.
        if (!loader_.joinable() || workerThreads_.empty()) {
            stopThreads();
            stopping_ = false;
        }
    }
}

void RecordPool::stopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeAll();
    if (loader_.joinable()) loader_.join();
    for (std::thread& thread : workerThreads_) thread.join();
    workerThreads_.clear();
}

void RecordPool::add(std::size_t tag, InputFile file) {
    auto slot = std::make_unique<Slot>(*this);
    slot->record.tag = tag;
    slot->record.file = std::move(file);
    slot->fromFile = true;
    if (mapInSearch_) slot->map = newSlotMap();
    {
        std::lock_guard lock(mutex_);
        slot->serial = slotsEnded_ + slots_.size();
        if (!workerThreads_.empty()) fileLoads_.push_back(slot.get());
        slots_.push_back(std::move(slot));
    }
    wakeAll();
}

void RecordPool::recordFound(std::size_t index, const std::string& path) {
    auto slot = std::make_unique<Slot>(*this);
    slot->record.tag = index;
    slot->record.file = InputFile{path, path, path, InputKind::SingleSequence, ""};
    slot->ended = false;
    if (mapInSearch_) slot->map = newSlotMap();
    std::lock_guard lock(mutex_);
    slot->serial = slotsEnded_ + slots_.size();
    if (!splitSeen_) {
        splitSeen_ = true;
        splitBase_ = slot->serial - index;
    }
    slots_.push_back(std::move(slot));
}

RecordBytes* RecordPool::recordBegun(std::size_t index, std::uint64_t mostBytes) {
    // With no workers, each record is read from its file when it is asked for.
    if (workerThreads_.empty()) return nullptr;
    Slot* slot;
    {
        std::lock_guard lock(mutex_);
        slot = &slotAt(splitBase_ + index);
    }
    PooledRecord& record = slot->record;
    record.loadStart = millisecondsNow();
    slot->load = std::make_unique<SplitLoad>();
    SplitLoad& load = *slot->load;
    load.options.shownAs = record.file.shownPath;
    load.options.tell = keepLines(record, load.console);
    load.options.onLetters = [this, slot](const char* text, std::uint64_t letters) {
        lettersArrived(*slot, text, letters);
    };
    load.loader.emplace(mostBytes != 0 ? mostBytes : HeaderedBytesLoader::kUnknownSize, load.options);
    return slot;
}

void RecordPool::lettersArrived(Slot& slot, const char* text, std::uint64_t letters) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        slot.text = text;
        slot.ready = letters;
        wake = offerParts(slot);
    }
    if (wake) workerWake_.notify_one();
}

// On the split's thread: the record's bytes are all handed over.
void RecordPool::splitBytesEnded(Slot& slot, bool complete) {
    PooledRecord& record = slot.record;
    SplitLoad& load = *slot.load;
    if (complete && !load.loader->ready()) {
        // No room for the text beside the split: the file is read once it
        // has its name.
        std::lock_guard lock(mutex_);
        slot.fromFile = true;
        return;
    }
    if (complete) {
        record.status = load.loader->finish(record.file.path, record.sequence, load.console);
        record.console = std::move(load.console).str();
        if (record.searched()) record.partCount = std::uint64_t{record.sequence.length} / settings_.partLength + 1;
    } else {
        // Never analysed (the split says why); letters told stay for the
        // parts already taken.
        record.status = LoadStatus::ReadFailed;
        if (load.loader->ready()) record.sequence.text = load.loader->releaseText();
    }
    slot.load.reset();
    finishLoad(slot);
}

// The record is loaded: its parts are known.
void RecordPool::finishLoad(Slot& slot) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        slot.loaded = true;
        slot.text = slot.record.sequence.text.get();
        slot.parts = slot.record.searched() ? slot.record.partCount : slot.taken;
        if (slot.fromFile) lettersAhead_ += slot.record.sequence.length;
        wake = offerParts(slot);
        if (callerWaiting_ && slot.ended && slot.serial == slotsEnded_) callerWake_.notify_one();
    }
    if (wake) workerWake_.notify_one();
}

void RecordPool::recordEnded(std::size_t index, bool written) {
    Slot* named;
    {
        std::lock_guard lock(mutex_);
        named = &slotAt(splitBase_ + index);
    }
    // Looked up here, on the split's thread, not by the caller, whose
    // thread every short record's own files keep busy. The slot stays until
    // the caller has ended it, which it has not yet been, and its path never
    // changes.
    const FileIdentity identity = written ? FileIdentity::of(named->record.file.path) : FileIdentity{};
    std::lock_guard lock(mutex_);
    Slot& slot = *named;
    slot.ended = true;
    slot.record.written = written;
    slot.record.identity = identity;
    if (!written) {
        // Never read nor analysed: the parts not yet taken are dropped.
        slot.record.status = LoadStatus::ReadFailed;
        slot.fromFile = false;
        slot.loaded = true;
        slot.parts = slot.taken;
    } else if (slot.fromFile && !workerThreads_.empty()) {
        fileLoads_.push_back(&slot);
        loaderWake_.notify_one();
    }
    if (callerWaiting_ && slot.serial == slotsEnded_) callerWake_.notify_one();
}

void RecordPool::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wakeAll();
}

void RecordPool::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
        stopping_ = true;
    }
    wakeAll();
}

void RecordPool::wakeAll() {
    loaderWake_.notify_all();
    workerWake_.notify_all();
    callerWake_.notify_all();
}

void RecordPool::throwIfFailed() {
    if (failure_) std::rethrow_exception(failure_);
}

void RecordPool::loadRecord(Slot& slot, bool tellLetters) {
    PooledRecord& record = slot.record;
    record.loadStart = millisecondsNow();
    std::ostringstream console;
    LoadOptions load;
    load.threads = workers_.hardware;
    load.shownAs = record.file.shownPath;
    load.tell = keepLines(record, console);
    if (tellLetters) {
        load.onLetters = [this, &slot](const char* text, std::uint64_t letters) {
            lettersArrived(slot, text, letters);
        };
    }
    record.status =
        loadSequence(record.file.path, record.file.kind, settings_.softMask, record.sequence, console, load);
    record.console = std::move(console).str();
    if (record.searched()) record.partCount = std::uint64_t{record.sequence.length} / settings_.partLength + 1;
}

std::vector<CopyIdentity> copyIdentities(const RepeatList& list, std::string_view sequence, bool softMask) {
    std::vector<CopyIdentity> identities(list.count());
    for (std::uint32_t i = 0; i < list.count(); ++i) identities[i] = copyIdentity(list.record(i), sequence, softMask);
    return identities;
}

// `sequence`: the record read to its end (`wholeSequence`), or while it is
// read the letters read so far.
SearchedPart RecordPool::search(unsigned worker, const char* letters, std::uint32_t count, std::uint32_t start,
                                std::string_view sequence, bool wholeSequence) {
    const SearchSettings search{settings_.partLength, settings_.peakFilter, settings_.keyLength, settings_.softMask};
    SearchedPart searched;
    searched.list = searches_[worker].findRepeats(letters, count, start, search, searched.messages);
    // On the worker when it can be, so that the thread writing the reports
    // waits no longer; while the record is read, only when every repeat
    // compares letters already read (else the writer compares them all).
    const auto readFarEnough = [&] {
        for (std::uint32_t i = 0; i < searched.list.count(); ++i) {
            if (comparedEnd(searched.list.record(i)) > sequence.size()) return false;
        }
        return true;
    };
    if (wholeSequence || readFarEnough()) {
        searched.identities = copyIdentities(searched.list, sequence, settings_.softMask);
    }
    if (!settings_.softMask && !searched.messages.empty()) searched.lowerCaseInvalid = lowerCaseLetters(letters, count);
    if (wantPeriods_) {
        const auto periods = searches_[worker].lastPeriods();
        searched.periods.assign(periods.begin(), periods.end());
    }
    return searched;
}

void RecordPool::loadLoop() {
    // One record ahead at least; more while their letters are few against
    // what the workers search at once, so that short records keep them busy.
    const std::uint64_t lettersAheadWanted = std::uint64_t{2} * workers_.search * settings_.partLength;
    try {
        for (;;) {
            Slot* slot;
            {
                std::unique_lock lock(mutex_);
                loaderWake_.wait(lock, [&] {
                    return stopping_ || releaseDue() ||
                           (!fileLoads_.empty() && (recordsAhead_ == 0 || lettersAhead_ < lettersAheadWanted));
                });
                if (stopping_) return;
                if (releaseDue()) {
                    std::vector<std::unique_ptr<Slot>> released;
                    released.swap(retired_);
                    retiredLetters_ = 0;
                    lock.unlock();
                    released.clear();
                    continue;
                }
                slot = fileLoads_.front();
                fileLoads_.pop_front();
                ++recordsAhead_;
            }
            loadRecord(*slot, true);
            finishLoad(*slot);
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

bool RecordPool::releaseDue() const {
    return retired_.size() >= kMostRetired || retiredLetters_ >= kMostRetiredLetters;
}

bool RecordPool::mayTakePart() const {
    const std::uint64_t waiting = partsTaken_ - partsHanded_;
    if (waiting < 2 * std::uint64_t{workers_.search}) return true;
    // The maps of records after the caller's wait too (the caller's own is
    // taken as it comes): with thousands of records, more of them held
    // megabytes of counters than every part waiting.
    const SlotMap* const callers = slots_.empty() ? nullptr : slots_.front()->map.get();
    const std::uint64_t mapsAhead = mapBytes_ - (callers != nullptr ? callers->bytes : 0);
    return waiting < kMostWaitingParts && bytesWaiting_ + mapsAhead < kWaitingBytesPerWorker * workers_.search;
}

// Whether all letters of `part` are read: a whole part while the record is
// read (with the few letters after it that the map's windows reach into),
// any part once it is.
bool RecordPool::lettersThere(const Slot& slot, std::uint64_t part) const {
    return slot.loaded || (part + 1) * settings_.partLength + mapTailLetters_ <= slot.ready;
}

// Whether the workers may take a part of `slot` now.
bool RecordPool::takeable(const Slot& slot) const {
    if (slot.loaded) return slot.taken < slot.parts;
    return lettersThere(slot, slot.taken);
}

bool RecordPool::callerSearches(const Slot& slot) const {
    return !mapInSearch_ && slot.loaded && slot.record.searched() &&
           slot.record.sequence.length < kCallerSearchesBelow;
}

// Offers the record's next part to the workers when it may be taken; true
// when a worker waits for one. A record offered already may now have
// letters enough for its map's next part, which matters while no result
// finds room.
bool RecordPool::offerParts(Slot& slot) {
    if (slot.searchable) return idleWorkers_ > 0 && countedMapOf(slot) != nullptr && !mayTakePart();
    if (!takeable(slot) || callerSearches(slot)) return false;
    slot.searchable = true;
    searchable_.insert(slot.serial);
    return idleWorkers_ > 0;
}

// What a worker takes next, if anything: the next part of the earliest
// record with one to take. Parts wait for the caller only so far; beyond
// that, the caller's next part is taken once the caller may take it (every
// part taken before it handed over, its map complete), and while the caller
// waits for a map the earliest record's map is counted ahead of its search.
RecordPool::Pick RecordPool::pickPart() {
    const bool room = mayTakePart();
    for (auto at = searchable_.begin(); at != searchable_.end();) {
        Slot& slot = slotAt(*at);
        if (!takeable(slot)) {
            at = searchable_.erase(at);
            slot.searchable = false;
            continue;
        }
        SlotMap* const map = countedMapOf(slot);
        const bool mapRoom =
            map != nullptr && map->taken - map->joined < kMapPartsAheadPerWorker * workers_.search;
        const bool mapToo = map != nullptr && slot.taken == map->taken;
        const bool callersNext = slot.serial == slotsEnded_ && slot.taken == slot.given &&
                                 (map == nullptr || mapComplete(slot));
        if (room || callersNext) {
            if (!mapToo || mapRoom) return {&slot, false, mapToo};
            // Its map is as far ahead of the join as it may be: later records meanwhile.
            ++at;
            continue;
        }
        if (map != nullptr && mapRoom && (!slot.loaded || map->taken < slot.parts) && lettersThere(slot, map->taken)) {
            return {&slot, true, false};
        }
        return {};
    }
    return {};
}

void RecordPool::workLoop(unsigned worker) {
    const std::uint32_t partLength = settings_.partLength;
    try {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopping_) return;
            const Pick pick = pickPart();
            if (pick.slot == nullptr) {
                ++idleWorkers_;
                workerWake_.wait(lock);
                --idleWorkers_;
                continue;
            }
            Slot& slot = *pick.slot;
            SlotMap* const map = slot.map.get();
            // Letters the map may read past a part: all there are, or those
            // read so far.
            const std::uint64_t available = slot.loaded ? slot.record.sequence.length : slot.ready;
            const char* const text = slot.text;
            if (pick.mapOnly) {
                // No room for one more result: the part after the last one
                // counted is counted for the map alone, so that the map is
                // complete before the caller takes the results.
                const std::uint64_t part = map->taken++;
                ++map->busy;
                if (idleWorkers_ > 0) workerWake_.notify_one();
                const std::uint32_t count =
                    slot.loaded && part + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
                lock.unlock();
                const SearchSettings search{settings_.partLength, settings_.peakFilter, settings_.keyLength,
                                            settings_.softMask};
                std::string messages;
                searches_[worker].indexShortKeys(text + part * partLength, count, search, messages);
                countMapPart(worker, slot, part, text, available, count, !messages.empty());
                lock.lock();
                continue;
            }
            const std::uint64_t part = slot.taken++;
            ++partsTaken_;
            slot.results.emplace_back();
            if (pick.mapToo) {
                ++map->taken;
                ++map->busy;
            }
            if (!takeable(slot)) {
                searchable_.erase(slot.serial);
                slot.searchable = false;
            }
            // The workers are woken one at a time: each that takes a part
            // wakes the next, which looks for another.
            if (idleWorkers_ > 0 && !searchable_.empty()) workerWake_.notify_one();
            const auto start = static_cast<std::uint32_t>(part * partLength);
            const std::uint32_t count =
                slot.loaded && part + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
            const char* const letters = text + start;
            const bool searched = !slot.loaded || slot.record.searched();
            const std::string_view sequence(text, available);
            const bool whole = slot.loaded;
            lock.unlock();
            // The parts of a record that proved unreadable are dropped unsearched.
            SearchedPart result = searched ? search(worker, letters, count, start, sequence, whole) : SearchedPart{};
            if (pick.mapToo) countMapPart(worker, slot, part, text, available, count, !result.messages.empty());
            const std::uint64_t bytes = bytesHeld(result);
            lock.lock();
            slot.results[part - slot.given].emplace(std::move(result));
            bytesWaiting_ += bytes;
            if (callerWaiting_ && slot.serial == slotsEnded_ && part == slot.given) callerWake_.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void RecordPool::countMapPart(unsigned worker, Slot& slot, std::uint64_t part, const char* text,
                              std::uint64_t available, std::uint32_t count, bool invalidLetters) {
    SlotMap& map = *slot.map;
    const std::uint32_t partLength = settings_.partLength;
    std::unique_lock lock(mutex_);
    // The pairs it finds, the join's included, go to the worker's own tally:
    // a spare one with its memory when it has counted nothing yet.
    DistanceTally& tally = map.tallies[worker];
    if (tally.end() == 0 && tally.bytesHeld() == 0 && !spareTallies_.empty()) {
        tally = std::move(spareTallies_.back());
        spareTallies_.pop_back();
    }
    const std::size_t heldBefore = tally.bytesHeld();
    // What the tally took on, counted while the lock is held.
    const auto countGrowth = [&] {
        const std::size_t held = tally.bytesHeld();
        if (held <= heldBefore) return;
        map.bytes += held - heldBefore;
        mapBytes_ += held - heldBefore;
    };
    std::unique_ptr<KeyEnds> ends;
    if (!spareEnds_.empty()) {
        ends = std::move(spareEnds_.back());
        spareEnds_.pop_back();
    }
    lock.unlock();
    try {
        if (ends == nullptr) ends = std::make_unique<KeyEnds>();
        addPartStretch(searches_[worker].shortKeyIndex(), text, available, static_cast<std::uint32_t>(part * partLength),
                       count, keycoding::letterCodes(settings_.softMask), *ends, tally);
        lock.lock();
        if (invalidLetters) map.invalidParts.push_back(part);
        const std::uint64_t index = part - map.joined;
        if (map.counted.size() <= index) map.counted.resize(index + 1);
        map.counted[index] = std::move(ends);
        // Whoever counts the part the join waits for joins it, and the
        // parts after it already counted; the others go on searching. The
        // pairs the join finds are counted after it, while another worker
        // may join the next parts.
        if (!map.joining) {
            map.joining = true;
            std::vector<std::unique_ptr<KeyEnds>> joined;
            while (!map.counted.empty() && map.counted.front() != nullptr) {
                std::unique_ptr<KeyEnds> next = std::move(map.counted.front());
                map.counted.pop_front();
                const std::uint64_t joinedPart = map.joined++;
                lock.unlock();
                map.join.joinInPlace(*next, static_cast<std::uint32_t>(joinedPart * partLength));
                lock.lock();
                joined.push_back(std::move(next));
                // Room for one more part ahead of the join.
                if (idleWorkers_ > 0) workerWake_.notify_one();
            }
            map.joining = false;
            lock.unlock();
            for (const std::unique_ptr<KeyEnds>& pairs : joined) addJoinedPairs(*pairs, tally);
            lock.lock();
            for (std::unique_ptr<KeyEnds>& spare : joined) spareEnds_.push_back(std::move(spare));
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        countGrowth();
        map.joining = false;
        --map.busy;
        if (callerWaiting_) callerWake_.notify_one();
        throw;
    }
    countGrowth();
    --map.busy;
    if (callerWaiting_) callerWake_.notify_one();
}

std::unique_ptr<RecordPool::SlotMap> RecordPool::newSlotMap() const {
    return std::make_unique<SlotMap>(keycoding::usableKeyLength(settings_.keyLength), workers_.search, mapLongest_);
}

bool RecordPool::mapComplete(const Slot& slot) const {
    return slot.loaded && slot.map->joined == slot.parts && !slot.map->joining && slot.map->busy == 0;
}

CountedMap RecordPool::recordMap() {
    Slot& slot = *slots_.front();
    {
        std::unique_lock lock(mutex_);
        callerWaiting_ = true;
        callerWake_.wait(lock, [&] { return failure_ || mapComplete(slot); });
        callerWaiting_ = false;
        throwIfFailed();
        // The caller may take its parts now, whatever waits.
        if (idleWorkers_ > 0) workerWake_.notify_one();
    }
    SlotMap& map = *slot.map;
    CountedMap result;
    result.map = mapFromTallies(keycoding::usableKeyLength(settings_.keyLength), map.tallies, map.join.distinctKeys());
    // The tallies' memory (but that of the one the map took) serves the
    // next records' maps; one spare per worker is all they draw on.
    for (DistanceTally& tally : map.tallies) tally.clear();
    {
        std::lock_guard lock(mutex_);
        mapBytes_ -= map.bytes;
        map.bytes = 0;
        for (DistanceTally& tally : map.tallies) {
            if (tally.bytesHeld() > 0 && spareTallies_.size() < workers_.search) spareTallies_.push_back(std::move(tally));
        }
    }
    map.tallies.clear();
    std::sort(map.invalidParts.begin(), map.invalidParts.end());
    const std::uint32_t partLength = settings_.partLength;
    const std::uint64_t length = slot.record.sequence.length;
    for (const std::uint64_t part : map.invalidParts) {
        const std::uint64_t begin = part * partLength;
        result.invalidSpans.push_back(
            {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(std::min(begin + partLength, length))});
    }
    return result;
}

PooledRecord* RecordPool::nextRecord() {
    std::unique_lock lock(mutex_);
    callerWaiting_ = true;
    callerWake_.wait(lock, [&] {
        return failure_ || (slots_.empty() && closed_) ||
               (!slots_.empty() && slots_.front()->ended &&
                (slots_.front()->loaded || workerThreads_.empty()));
    });
    callerWaiting_ = false;
    throwIfFailed();
    if (slots_.empty()) return nullptr;
    Slot& slot = *slots_.front();
    recordOpen_ = true;
    if (workerThreads_.empty()) {
        lock.unlock();
        // A record file the split did not write is not read.
        if (slot.record.written && slot.record.status == LoadStatus::Loaded) loadRecord(slot, false);
        slot.loaded = true;
        slot.parts = slot.record.searched() ? slot.record.partCount : 0;
    }
    return &slot.record;
}

// Part `part` of the caller's record (read whole), searched on the
// caller's thread in a workspace of its own.
SearchedPart RecordPool::searchHere(const Slot& slot, std::uint64_t part) {
    const std::uint32_t partLength = settings_.partLength;
    const auto start = static_cast<std::uint32_t>(part * partLength);
    const std::uint32_t count = part + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
    return search(static_cast<unsigned>(searches_.size() - 1), slot.record.sequence.text.get() + start, count, start,
                  slot.record.sequence.letters(), true);
}

SearchedPart RecordPool::nextPart() {
    Slot& slot = *slots_.front();
    if (workerThreads_.empty()) return searchHere(slot, slot.given++);
    std::unique_lock lock(mutex_);
    if (callerSearches(slot) && slot.taken == slot.given && slot.given < slot.parts) {
        // Its next part, taken by no worker: searched here.
        const std::uint64_t part = slot.taken++;
        ++slot.given;
        ++partsTaken_;
        ++partsHanded_;
        lock.unlock();
        return searchHere(slot, part);
    }
    callerWaiting_ = true;
    callerWake_.wait(lock, [&] { return failure_ || (!slot.results.empty() && slot.results.front().has_value()); });
    callerWaiting_ = false;
    throwIfFailed();
    SearchedPart result = std::move(*slot.results.front());
    slot.results.pop_front();
    ++slot.given;
    bytesWaiting_ -= bytesHeld(result);
    ++partsHanded_;
    // Room for one more part waiting (or, with none, the caller's next part).
    const bool wake = idleWorkers_ > 0 && !searchable_.empty();
    lock.unlock();
    if (wake) workerWake_.notify_one();
    return result;
}

void RecordPool::endRecord() {
    if (!recordOpen_) return;
    if (!workerThreads_.empty()) {
        while (slots_.front()->given < slots_.front()->parts) nextPart();
    }
    recordOpen_ = false;
    std::unique_ptr<Slot> ended;
    bool wakeLoader;
    bool wakeWorker;
    {
        std::unique_lock lock(mutex_);
        // No worker may still count or join a part of it.
        const SlotMap* const map = slots_.front()->map.get();
        callerWaiting_ = true;
        callerWake_.wait(lock, [&] { return map == nullptr || map->busy == 0; });
        callerWaiting_ = false;
        ended = std::move(slots_.front());
        slots_.pop_front();
        ++slotsEnded_;
        if (ended->map != nullptr) {
            mapBytes_ -= ended->map->bytes;
            ended->map->bytes = 0;
        }
        if (ended->searchable) searchable_.erase(ended->serial);
        if (!workerThreads_.empty() && ended->fromFile && ended->loaded) {
            lettersAhead_ -= ended->record.sequence.length;
            --recordsAhead_;
        }
        // Its memory goes back on the loading thread: unmapping a long
        // record's letters, or freeing a short one's where the thread that
        // read it allocates, held up the caller at every record.
        if (loader_.joinable()) {
            retiredLetters_ += ended->record.sequence.length;
            retired_.push_back(std::move(ended));
        }
        // Only a thread that finds work is woken: with thousands of short
        // records, waking an idle one at each record cost more than the
        // record's search.
        wakeLoader = !fileLoads_.empty() || releaseDue();
        wakeWorker = idleWorkers_ > 0 && !searchable_.empty();
    }
    if (wakeLoader) loaderWake_.notify_one();
    // The next record is the caller's: its next part may be taken whatever waits.
    if (wakeWorker) workerWake_.notify_one();
}
