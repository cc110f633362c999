#include "run/record_pool.h"

#include <algorithm>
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

// Keeps the load's lines for standard error with their place in the text
// of its `console`.
std::function<void(std::string_view)> keepLines(PooledRecord& record, std::ostringstream& console) {
    return [&record, &console](std::string_view line) {
        record.errorLines.emplace_back(static_cast<std::size_t>(console.tellp()), std::string(line));
    };
}

}  // namespace

void PooledRecord::printLoad(std::ostream& out) const {
    const std::string_view text = console;
    std::size_t printed = 0;
    for (const auto& [place, line] : errorLines) {
        out << text.substr(printed, place - printed) << std::flush;
        tellLine(line);
        printed = place;
    }
    out << text.substr(printed);
}

// The repeat map of one record as its parts are counted.
struct RecordPool::SlotMap {
    SlotMap(int keyLength, unsigned workers) : join(keyLength), tallies(workers) {}

    std::uint64_t taken = 0;   // parts taken for the map, in order
    std::uint64_t joined = 0;  // parts handed to the join, in order
    bool joining = false;      // a worker is joining a part
    unsigned busy = 0;         // workers counting or joining its parts
    std::deque<std::unique_ptr<KeyEnds>> counted;  // part joined + i, once counted
    StretchJoin join;
    std::vector<DistanceTally> tallies;  // per worker: the pairs of the parts it counted and joined
    std::vector<std::uint64_t> invalidParts;  // parts that hold invalid letters, in any order
};

struct RecordPool::Slot {
    PooledRecord record;
    std::unique_ptr<SlotMap> map;  // when the search counts the map
    bool fileReady = true;  // its file is complete (or the split gave it up)
    // Read from the bytes the split hands over (else from its file):
    bool fromSplit = false;
    std::uint64_t mostBytes = 0;     // letters it may hold at most (0: not known)
    std::deque<std::string> chunks;  // bytes handed over and not yet read
    bool splitWritten = false;       // once fileReady: its file is completely written
    const char* text = nullptr;  // its letters, once loading has kept some
    std::uint64_t ready = 0;     // letters at `text` that are final
    bool loaded = false;
    std::uint64_t parts = 0;  // once loaded: its parts in the workers' order (taken ones, when not searched)
    std::uint64_t taken = 0;  // parts the workers took
};

RecordPool::RecordPool(const Settings& settings, WorkerCounts workers, bool wantPeriods, bool wantMap)
    : settings_(settings), workers_(workers), wantPeriods_(wantPeriods), searches_(std::max(workers.search, 1u)) {
    const int keyLength = keycoding::usableKeyLength(settings.keyLength);
    // With one worker the map is counted on its own, before the search.
    mapInSearch_ = wantMap && workers_.search > 1 && keyLength <= keycoding::kShortKeyMaxLength;
    if (mapInSearch_) {
        mapTailLetters_ = static_cast<std::uint32_t>(keyLength - 1);
        for (RepeatSearch& search : searches_) search.keepFirstPositions(true);
    }
    if (workers_.search > 1) startThreads();
    if (workerThreads_.empty()) mapInSearch_ = false;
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
    auto slot = std::make_unique<Slot>();
    slot->record.tag = tag;
    slot->record.file = std::move(file);
    if (mapInSearch_) slot->map = newSlotMap();
    {
        std::lock_guard lock(mutex_);
        slots_.push_back(std::move(slot));
    }
    wakeAll();
}

void RecordPool::recordBegun(std::size_t index, const std::string& path, std::uint64_t mostBytes) {
    auto slot = std::make_unique<Slot>();
    slot->record.tag = index;
    if (mapInSearch_) slot->map = newSlotMap();
    slot->record.file = InputFile{path, path, path, InputKind::SingleSequence, ""};
    slot->fileReady = false;
    // With workers, the loading thread reads the bytes as the split hands
    // them over; with none, the file once it is written.
    slot->fromSplit = !workerThreads_.empty();
    slot->mostBytes = mostBytes;
    {
        std::lock_guard lock(mutex_);
        splitting_ = slot.get();
        slots_.push_back(std::move(slot));
    }
    loaderWake_.notify_one();
}

void RecordPool::handOverSplitBytes(bool ended, bool written) {
    {
        std::lock_guard lock(mutex_);
        if (!splitBytes_.empty()) splitting_->chunks.push_back(std::move(splitBytes_));
        if (ended) {
            splitting_->fileReady = true;
            splitting_->splitWritten = written;
            // A file not written is never read: the caller skips the record.
            if (!written) splitting_->record.status = LoadStatus::ReadFailed;
            splitting_ = nullptr;
        }
    }
    splitBytes_ = std::string();
    loaderWake_.notify_one();
}

void RecordPool::recordBytes(std::string_view bytes) {
    if (!splitting_->fromSplit) return;
    // Handed over in large chunks: the split writes line by line.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    if (splitBytes_.empty()) splitBytes_.reserve(kChunk + 4096);
    splitBytes_ += bytes;
    if (splitBytes_.size() >= kChunk) handOverSplitBytes(false, false);
}

void RecordPool::recordEnded(bool written) { handOverSplitBytes(true, written); }

void RecordPool::loadFromSplit(Slot& slot) {
    PooledRecord& record = slot.record;
    record.loadStart = millisecondsNow();
    std::ostringstream console;
    LoadOptions load;
    load.shownAs = record.file.shownPath;
    load.tell = keepLines(record, console);
    load.onLetters = [this, &slot](const char* text, std::uint64_t letters) {
        {
            std::lock_guard lock(mutex_);
            slot.text = text;
            slot.ready = letters;
        }
        workerWake_.notify_one();
    };
    HeaderedBytesLoader loader(slot.mostBytes != 0 ? slot.mostBytes : ~std::uint64_t{0}, load);
    bool written = false;
    for (;;) {
        std::deque<std::string> chunks;
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            loaderWake_.wait(lock, [&] { return stopping_ || !slot.chunks.empty() || slot.fileReady; });
            if (stopping_) return;
            chunks.swap(slot.chunks);
            ended = slot.fileReady;
            written = slot.splitWritten;
        }
        if (loader.ready()) {
            for (const std::string& chunk : chunks) loader.feed(chunk);
        }
        if (ended) break;
    }
    if (!written) {
        // Never analysed (the split said why); letters told stay for the
        // parts already taken.
        record.status = LoadStatus::ReadFailed;
        if (loader.ready()) record.sequence.text = loader.releaseText();
        return;
    }
    if (!loader.ready()) {
        // No room for the text beside the split: the file is read instead.
        loadRecord(slot, true);
        return;
    }
    record.status = loader.finish(record.file.path, record.sequence, console);
    record.console = std::move(console).str();
    if (record.searched()) record.partCount = std::uint64_t{record.sequence.length} / settings_.partLength + 1;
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
            {
                std::lock_guard lock(mutex_);
                slot.text = text;
                slot.ready = letters;
            }
            workerWake_.notify_one();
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
                const auto next = [&]() -> Slot* {
                    return nextToLoad_ < slotsEnded_ + slots_.size() ? slots_[nextToLoad_ - slotsEnded_].get()
                                                                     : nullptr;
                };
                // Records the split writes are read as they come, whatever
                // the number ahead: the split waits for no one.
                loaderWake_.wait(lock, [&] {
                    const Slot* const coming = next();
                    return stopping_ || (closed_ && coming == nullptr) ||
                           (coming != nullptr &&
                            (coming->fromSplit || (coming->fileReady && (recordsAhead_ == 0 ||
                                                                         lettersAhead_ < lettersAheadWanted))));
                });
                slot = next();
                if (stopping_ || slot == nullptr) return;
                ++nextToLoad_;
                ++recordsAhead_;
                if (!slot->fromSplit && slot->record.status != LoadStatus::Loaded) {
                    // A file the split did not write.
                    slot->loaded = true;
                    slot->parts = 0;
                    workerWake_.notify_one();
                    callerWake_.notify_one();
                    continue;
                }
            }
            if (slot->fromSplit) {
                loadFromSplit(*slot);
            } else {
                loadRecord(*slot, true);
            }
            {
                std::lock_guard lock(mutex_);
                slot->loaded = true;
                slot->text = slot->record.sequence.text.get();
                slot->parts = slot->record.searched() ? slot->record.partCount : slot->taken;
                lettersAhead_ += slot->record.sequence.length;
            }
            workerWake_.notify_one();
            callerWake_.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

bool RecordPool::mayTakePart() const {
    const std::uint64_t waiting = partsTaken_ - partsHanded_;
    if (waiting < 2 * std::uint64_t{workers_.search}) return true;
    return waiting < kMostWaitingParts && bytesWaiting_ < kWaitingBytesPerWorker * workers_.search;
}

void RecordPool::workLoop(unsigned worker) {
    const std::uint32_t partLength = settings_.partLength;
    try {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopping_) return;
            // Records ended by the caller had all their parts taken.
            if (searchRecord_ < slotsEnded_) {
                searchRecord_ = slotsEnded_;
                searchPart_ = 0;
            }
            if (searchRecord_ >= slotsEnded_ + slots_.size()) {
                if (closed_) return;
                workerWake_.wait(lock);
                continue;
            }
            Slot& slot = *slots_[searchRecord_ - slotsEnded_];
            if (slot.loaded && searchPart_ >= slot.parts) {
                ++searchRecord_;
                searchPart_ = 0;
                continue;
            }
            // A part may be searched once its letters are all read: a whole
            // part while the record is read (with the few letters after it
            // that the map's windows reach into), any part once it is.
            const auto lettersThere = [&](std::uint64_t part) {
                return slot.loaded || (part + 1) * partLength + mapTailLetters_ <= slot.ready;
            };
            if (!lettersThere(searchPart_)) {
                workerWake_.wait(lock);
                continue;
            }
            // The map of a record that proved not to be searched is not counted.
            SlotMap* const map = slot.map != nullptr && (!slot.loaded || slot.record.searched()) ? slot.map.get()
                                                                                                  : nullptr;
            const bool mapRoom =
                map != nullptr && map->taken - map->joined < kMapPartsAheadPerWorker * workers_.search;
            const bool mapToo = map != nullptr && searchPart_ == map->taken;
            const bool roomForResult = mayTakePart();
            // Letters the map may read past a part: all there are, or those
            // read so far (the length is the loader's until it is loaded).
            const std::uint64_t available = slot.loaded ? slot.record.sequence.length : slot.ready;
            if (!roomForResult || (mapToo && !mapRoom)) {
                // No room for one more result: the parts after the last one
                // counted are counted for the map alone, so that the map is
                // complete before the caller takes the results.
                const std::uint64_t mapPart = map != nullptr ? map->taken : 0;
                if (roomForResult || !mapRoom || (slot.loaded && mapPart >= slot.parts) || !lettersThere(mapPart)) {
                    workerWake_.wait(lock);
                    continue;
                }
                ++map->taken;
                ++map->busy;
                workerWake_.notify_one();
                const std::uint32_t count =
                    slot.loaded && mapPart + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
                const char* const text = slot.text;
                lock.unlock();
                const SearchSettings search{settings_.partLength, settings_.peakFilter, settings_.keyLength,
                                            settings_.softMask};
                std::string messages;
                searches_[worker].indexShortKeys(text + mapPart * partLength, count, search, messages);
                countMapPart(worker, slot, mapPart, text, available, count, !messages.empty());
                lock.lock();
                continue;
            }
            const std::uint64_t part = searchPart_++;
            const std::uint64_t index = partsTaken_++;
            ++slot.taken;
            waiting_.emplace_back();
            if (mapToo) {
                ++map->taken;
                ++map->busy;
            }
            // The workers are woken one at a time: each that takes a part
            // wakes the next, which looks for another.
            workerWake_.notify_one();
            const auto start = static_cast<std::uint32_t>(part * partLength);
            const std::uint32_t count =
                slot.loaded && part + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
            const char* const letters = slot.text + start;
            const char* const text = slot.text;
            const bool searched = !slot.loaded || slot.record.searched();
            const std::string_view sequence(slot.text, available);
            const bool whole = slot.loaded;
            lock.unlock();
            // The parts of a record that proved unreadable are dropped unsearched.
            SearchedPart result = searched ? search(worker, letters, count, start, sequence, whole) : SearchedPart{};
            if (mapToo) countMapPart(worker, slot, part, text, available, count, !result.messages.empty());
            const std::uint64_t bytes = bytesHeld(result);
            lock.lock();
            waiting_[index - partsHanded_].emplace(std::move(result));
            bytesWaiting_ += bytes;
            callerWake_.notify_one();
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
    // The pairs it finds, the join's included, go to the worker's own tally.
    DistanceTally& tally = map.tallies[worker];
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
        // parts after it already counted; the others go on searching.
        if (!map.joining) {
            map.joining = true;
            while (!map.counted.empty() && map.counted.front() != nullptr) {
                std::unique_ptr<KeyEnds> next = std::move(map.counted.front());
                map.counted.pop_front();
                const std::uint64_t joinedPart = map.joined++;
                lock.unlock();
                map.join.add(*next, static_cast<std::uint32_t>(joinedPart * partLength),
                             [&tally](std::uint32_t distance) { tally.add(distance); });
                lock.lock();
                spareEnds_.push_back(std::move(next));
                workerWake_.notify_one();  // room for one more part ahead of the join
            }
            map.joining = false;
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        map.joining = false;
        --map.busy;
        callerWake_.notify_one();
        throw;
    }
    --map.busy;
    callerWake_.notify_one();
}

std::unique_ptr<RecordPool::SlotMap> RecordPool::newSlotMap() const {
    return std::make_unique<SlotMap>(keycoding::usableKeyLength(settings_.keyLength), workers_.search);
}

bool RecordPool::mapComplete(const Slot& slot) const {
    return slot.loaded && slot.map->joined == slot.parts && !slot.map->joining;
}

CountedMap RecordPool::recordMap() {
    Slot& slot = *slots_.front();
    {
        std::unique_lock lock(mutex_);
        callerWake_.wait(lock, [&] { return failure_ || mapComplete(slot); });
        throwIfFailed();
    }
    SlotMap& map = *slot.map;
    std::vector<const DistanceTally*> tallies;
    for (const DistanceTally& tally : map.tallies) tallies.push_back(&tally);
    CountedMap result;
    result.map = mapFromTallies(keycoding::usableKeyLength(settings_.keyLength), tallies, map.join.distinctKeys());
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
    if (workerThreads_.empty()) {
        std::unique_lock lock(mutex_);
        if (slots_.empty()) return nullptr;
        Slot& slot = *slots_.front();
        lock.unlock();
        // A record file the split did not write is not read.
        if (slot.record.status == LoadStatus::Loaded) loadRecord(slot, false);
        slot.loaded = true;
        slot.parts = slot.record.partCount;
        recordOpen_ = true;
        partsGiven_ = 0;
        return &slot.record;
    }
    std::unique_lock lock(mutex_);
    callerWake_.wait(lock, [&] {
        return failure_ || (slots_.empty() && closed_) || (!slots_.empty() && slots_.front()->loaded);
    });
    throwIfFailed();
    if (slots_.empty()) return nullptr;
    recordOpen_ = true;
    partsGiven_ = 0;
    return &slots_.front()->record;
}

SearchedPart RecordPool::nextPart() {
    Slot& slot = *slots_.front();
    const std::uint64_t part = partsGiven_++;
    if (workerThreads_.empty()) {
        const std::uint32_t partLength = settings_.partLength;
        const auto start = static_cast<std::uint32_t>(part * partLength);
        const std::uint32_t count = part + 1 == slot.parts ? slot.record.sequence.length % partLength : partLength;
        return search(0, slot.record.sequence.text.get() + start, count, start, slot.record.sequence.letters(), true);
    }
    std::unique_lock lock(mutex_);
    callerWake_.wait(lock, [&] { return failure_ || (!waiting_.empty() && waiting_.front().has_value()); });
    throwIfFailed();
    SearchedPart result = std::move(*waiting_.front());
    waiting_.pop_front();
    bytesWaiting_ -= bytesHeld(result);
    ++partsHanded_;
    lock.unlock();
    // Room for one more part waiting.
    workerWake_.notify_one();
    return result;
}

void RecordPool::endRecord() {
    if (!recordOpen_) return;
    if (!workerThreads_.empty()) {
        while (partsGiven_ < slots_.front()->parts) nextPart();
    }
    recordOpen_ = false;
    std::unique_ptr<Slot> ended;
    {
        std::unique_lock lock(mutex_);
        // No worker may still count or join a part of it.
        const SlotMap* const map = slots_.front()->map.get();
        callerWake_.wait(lock, [&] { return map == nullptr || map->busy == 0; });
        ended = std::move(slots_.front());
        slots_.pop_front();
        ++slotsEnded_;
        if (!workerThreads_.empty()) {
            lettersAhead_ -= ended->record.sequence.length;
            --recordsAhead_;
        }
    }
    loaderWake_.notify_one();
    workerWake_.notify_one();
}
