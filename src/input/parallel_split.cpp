#include "input/parallel_split.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "input/fasta_record_scanner.h"
#include "input/record_output.h"
#include "input/sequence_text.h"

namespace {

// The finding thread reads the input in blocks of this size; writers read
// their records in blocks of kWriteBlock.
constexpr std::size_t kScanBlock = std::size_t{4} << 20;
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;
// A record no longer than this, whose bytes all lie in the finding thread's
// block, goes to its writer with its bytes: thousands of short records cost
// no read each.
constexpr std::size_t kMostInHand = std::size_t{64} << 10;
// The memory of that many short records' bytes is kept for the next ones:
// allocated on the finding thread and freed on the writers', fresh memory
// for every record cost the finding thread more than finding them.
constexpr std::size_t kMostSpareBytes = 64;

// What a writer's scanner hands on: one record's file bytes, the header
// line first. A second header line, or lines before the first, mean that
// the bytes are no longer those the finding thread saw: the input changed.
class WriterSink {
public:
    explicit WriterSink(RecordOutput& output) : output_(output) {}

    void skippedLines(std::uint64_t) { changed_ = true; }
    void startRecord(std::string_view) {
        if (++headers_ > 1) changed_ = true;
    }
    void write(std::string_view bytes) {
        if (!changed_) output_.write(bytes);
    }
    bool sound() const { return !changed_ && headers_ == 1; }

private:
    RecordOutput& output_;
    int headers_ = 0;
    bool changed_ = false;
};

}  // namespace

struct ParallelFastaSplit::Job {
    std::size_t index = 0;
    std::string path;
    std::uint64_t start = 0;  // its header line's first byte in the input
    std::uint64_t end = 0;    // one past its last byte
    std::string bytes;        // its bytes, when the finding thread had them at hand
    bool inHand = false;
    bool readFailed = false;  // the finding thread could not read it to its end
    std::string readFailure;  // why

    OutputFile file;
    std::unique_ptr<CapturedOutput> spoken;  // what writing it printed
    bool written = false;      // completely written, waiting for its name
    bool inputFailed = false;  // its bytes could not be read
};

ParallelFastaSplit::ParallelFastaSplit(std::string path, std::string directory, std::string shownAs,
                                       SplitListener* listener, unsigned writers, Teller tell)
    : path_(std::move(path)), shown_(shownAs.empty() ? path_ : std::move(shownAs)), listener_(listener),
      writerCount_(std::max(writers, 1u)), tell_(tell) {
    split_.directory = std::move(directory);
}

ParallelFastaSplit::~ParallelFastaSplit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobsWake_.notify_all();
    roomWake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

bool ParallelFastaSplit::begin(std::ostream& console) {
    if (!source_.open(path_)) {
        console << fixedtext::kSplitOpenFailed << fixedtext::kSplitting << fixedtext::kSplitEnd;
        tellFileFailure("open", shown_, source_.failureReason(), tell_);
        split_.failed = true;
        ended_ = true;
        if (listener_ != nullptr) listener_->splitEnded();
        return true;
    }
    if (source_.compressed()) return false;
    console << fixedtext::kCheckingFileSize << fixedtext::kSplitting;
    input_ = FileIdentity::of(path_);

    opened_ = true;

    // Counted before any starts: the last thread out ends the split. No
    // writer ends before the finding thread has.
    threadsLive_ = writerCount_ + 1;
    unsigned writersStarted = 0;
    try {
        for (; writersStarted < writerCount_; ++writersStarted) {
            threads_.emplace_back([this] { runThread(&ParallelFastaSplit::writeLoop); });
        }
    } catch (const std::system_error&) {
        // Fewer writers; with none at all, the finding thread writes each
        // record itself.
    }
    {
        std::lock_guard lock(mutex_);
        threadsLive_ -= writerCount_ - writersStarted;
        writersStarted_ = writersStarted;
    }
    try {
        threads_.emplace_back([this] { runThread(&ParallelFastaSplit::scan); });
    } catch (const std::system_error&) {
        runThread(&ParallelFastaSplit::scan);
    }
    return true;
}

void ParallelFastaSplit::runThread(void (ParallelFastaSplit::*work)()) {
    try {
        (this->*work)();
    } catch (...) {
        fail(std::current_exception());
    }
    bool last;
    {
        std::lock_guard lock(mutex_);
        last = --threadsLive_ == 0;
    }
    if (last) {
        try {
            endRemaining();
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void ParallelFastaSplit::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
        stopping_ = true;
    }
    jobsWake_.notify_all();
    roomWake_.notify_all();
}

void ParallelFastaSplit::scan() {
    const std::size_t blockSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(kScanBlock, source_.fileSize() + 1));
    // In large pages (see allocateText): a fault per page of a block that
    // is read into again and again costs the finding thread from the start.
    const SequenceText block = allocateText(blockSize);
    std::uint64_t offset = 0;      // of the block's first byte in the input
    bool lineStart = true;         // the block's first byte begins a line
    bool inHeader = false;         // within a header line, gathered in `header`
    std::string header;
    std::uint64_t headerStart = 0;
    bool seenHeader = false;
    char lastByte = '\n';
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || failedAt_ != ~std::size_t{0}) break;
        }
        const long long got = source_.read(block.get(), blockSize);
        if (got < 0) {
            // The record being read is begun and dropped, as the split in
            // order drops it; none follows.
            const std::string reason(source_.failureReason());
            if (current_ != nullptr) {
                current_->readFailed = true;
                current_->readFailure = reason;
                current_->end = current_->start;
                publish(std::move(current_));
            } else {
                tail_.console() << fixedtext::kErrorReadingInput << shown_;
                tail_.tellLine(fileFailureLine("read", shown_, reason));
                std::lock_guard lock(mutex_);
                split_.failed = true;
            }
            break;
        }
        if (got == 0) {
            if (inHeader) foundHeader(header, headerStart);
            if (current_ != nullptr) {
                current_->end = offset;
                publish(std::move(current_));
            }
            if (!seenHeader) {
                // Every line is skipped; a last one without its line end too.
                if (offset > 0 && lastByte != '\n') ++skippedLines_;
                tellSkipped_ = skippedLines_ > 0;
            }
            break;
        }
        const auto size = static_cast<std::size_t>(got);
        const char* const data = block.get();
        blockStart_ = offset;
        blockData_ = data;
        blockSize_ = size;
        std::size_t pos = 0;
        while (pos < size) {
            if (inHeader) {
                const auto* lineFeed = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
                if (lineFeed == nullptr) {
                    header.append(data + pos, size - pos);
                    pos = size;
                    break;
                }
                header.append(data + pos, static_cast<std::size_t>(lineFeed - (data + pos)));
                // A CR right before the LF belongs to the line end.
                if (!header.empty() && header.back() == '\r') header.pop_back();
                pos = static_cast<std::size_t>(lineFeed - data) + 1;
                inHeader = false;
                foundHeader(header, headerStart);
                continue;
            }
            // The next ">" that begins a line.
            std::size_t next = pos;
            for (;;) {
                const auto* mark = static_cast<const char*>(std::memchr(data + next, '>', size - next));
                if (mark == nullptr) {
                    next = size;
                    break;
                }
                next = static_cast<std::size_t>(mark - data);
                if (next == 0 ? lineStart : data[next - 1] == '\n') break;
                ++next;
            }
            if (!seenHeader) {
                skippedLines_ += static_cast<std::uint64_t>(std::count(data + pos, data + next, '\n'));
                if (next < size) {
                    seenHeader = true;
                    tellSkipped_ = skippedLines_ > 0;
                }
            }
            if (next == size) break;
            // The header line's bytes, its ">" first, are gathered above.
            inHeader = true;
            header.clear();
            headerStart = offset + next;
            pos = next;
        }
        lineStart = data[size - 1] == '\n';
        lastByte = data[size - 1];
        offset += size;
    }
    blockData_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        scanDone_ = true;
    }
    jobsWake_.notify_all();
}

// The header line of a record beginning at `start` ended: the record before
// it is complete, and the new one is named.
void ParallelFastaSplit::foundHeader(std::string_view header, std::uint64_t start) {
    if (current_ != nullptr) {
        current_->end = start;
        publish(std::move(current_));
    }
    const std::size_t recordNumber = split_.names.size() + 1;
    std::string path = registry_.claim(recordPathFromHeader(split_, header, recordNumber), recordNumber);
    {
        std::lock_guard lock(mutex_);
        split_.names.push_back(path);
        split_.written.push_back(false);
    }
    if (listener_ != nullptr) listener_->recordFound(recordNumber - 1, path);
    current_ = std::make_unique<Job>();
    current_->index = recordNumber - 1;
    current_->path = std::move(path);
    current_->start = start;
}

void ParallelFastaSplit::publish(std::unique_ptr<Job> job) {
    if (!job->readFailed && job->start >= blockStart_ && blockData_ != nullptr &&
        job->end - job->start <= kMostInHand && job->end <= blockStart_ + blockSize_) {
        job->bytes = std::move(nextBytes_);
        nextBytes_ = std::string();
        job->bytes.assign(blockData_ + (job->start - blockStart_), static_cast<std::size_t>(job->end - job->start));
        job->inHand = true;
    }
    {
        std::unique_lock lock(mutex_);
        if (writersStarted_ > 0) {
            roomWake_.wait(lock, [&] { return stopping_ || job->index < nextToName_ + kMostWaiting; });
            if (stopping_) return;
            queue_.push_back(std::move(job));
            if (nextBytes_.capacity() < kMostInHand && !spareBytes_.empty()) {
                nextBytes_ = std::move(spareBytes_.back());
                spareBytes_.pop_back();
            }
            lock.unlock();
            jobsWake_.notify_one();
            return;
        }
    }
    // No writer: the record is written here.
    if (!ownBlock_) ownBlock_.reset(new char[kWriteBlock]);
    Job& taken = *job;
    write(taken, ownStaging_, ownBlock_.get());
    finished(std::move(job));
}

void ParallelFastaSplit::writeLoop() {
    std::string staging;
    const std::size_t blockSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(kWriteBlock, source_.fileSize() + 1));
    // In large pages, as the finding thread's.
    const SequenceText block = allocateText(blockSize);
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            jobsWake_.wait(lock, [&] { return stopping_ || !queue_.empty() || scanDone_; });
            if (stopping_ || queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        write(*job, staging, block.get());
        finished(std::move(job));
    }
}

void ParallelFastaSplit::write(Job& job, std::string& staging, char* block) {
    job.spoken = std::make_unique<CapturedOutput>();
    std::ostream& console = job.spoken->console();
    const Teller tell(*job.spoken);
    {
        // A record after one that could not be read is never named: its
        // file is not even begun.
        std::lock_guard lock(mutex_);
        if (job.index > failedAt_) return;
    }
    if (!openOutput(job.file, job.path, console, input_, tell)) return;
    RecordBytes* const listener =
        listener_ != nullptr ? listener_->recordBegun(job.index, std::max<std::uint64_t>(job.end - job.start, 1))
                             : nullptr;
    RecordOutput output(staging);
    output.begin(&job.file, listener);
    WriterSink sink(output);
    FastaRecordScanner<WriterSink> scanner(sink);
    std::string failure = job.readFailure;
    if (!job.readFailed) {
        if (job.inHand) {
            scanner.feed(job.bytes.data(), job.bytes.size());
        } else {
            const std::size_t blockSize =
                static_cast<std::size_t>(std::min<std::uint64_t>(kWriteBlock, source_.fileSize() + 1));
            for (std::uint64_t offset = job.start; offset < job.end;) {
                const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, job.end - offset));
                const long long got = source_.readPlainAt(offset, block, wanted);
                if (got != static_cast<long long>(wanted)) {
                    // Cut short since it was measured, or unreadable.
                    failure = std::string(systemReason(got < 0 ? errno : ESTALE));
                    break;
                }
                scanner.feed(block, wanted);
                offset += wanted;
            }
        }
        if (failure.empty()) {
            scanner.finish();
            if (!sink.sound()) failure = std::string(systemReason(ESTALE));
        }
    }
    if (!failure.empty() || job.readFailed) {
        output.drop();
        job.file.abandon();
        if (listener != nullptr) listener->end(false);
        console << fixedtext::kErrorReadingInput << shown_;
        tellFileFailure("read", shown_, failure, tell);
        job.inputFailed = true;
        return;
    }
    output.flush();
    output.drop();
    job.written = job.file.finishWriting();
    if (!job.written) {
        console << fixedtext::kErrorWriting << job.path;
        tellFileFailure("write", job.path, job.file.reason(), tell);
    }
    if (listener != nullptr) listener->end(job.written);
}

void ParallelFastaSplit::finished(std::unique_ptr<Job> job) {
    std::string spare = std::move(job->bytes);
    std::unique_lock lock(mutex_);
    if (spare.capacity() > 0 && spare.capacity() <= 2 * kMostInHand && spareBytes_.size() < kMostSpareBytes) {
        spareBytes_.push_back(std::move(spare));
    }
    if (job->inputFailed) {
        failedAt_ = std::min(failedAt_, job->index);
        split_.failed = true;
    }
    const std::size_t place = job->index - nextToName_;
    if (waitingNames_.size() <= place) waitingNames_.resize(place + 1);
    waitingNames_[place] = std::move(job);
    if (naming_) return;
    // The records take their names in order, by one thread at a time.
    naming_ = true;
    while (!waitingNames_.empty() && waitingNames_.front() != nullptr) {
        std::unique_ptr<Job> next = std::move(waitingNames_.front());
        waitingNames_.pop_front();
        ++nextToName_;
        lock.unlock();
        commit(*next);
        next.reset();
        roomWake_.notify_one();
        lock.lock();
    }
    naming_ = false;
}

void ParallelFastaSplit::commit(Job& job) {
    bool written = false;
    bool named;
    {
        std::lock_guard lock(mutex_);
        named = job.index <= failedAt_;
    }
    if (!named) {
        job.file.abandon();
    } else {
        if (job.written) {
            written = job.file.publish();
            if (!written) {
                job.spoken->console() << fixedtext::kErrorWriting << job.path;
                tellFileFailure("write", job.path, job.file.reason(), Teller(*job.spoken));
            }
        } else {
            job.file.abandon();
        }
        std::lock_guard lock(mutex_);
        split_.written[job.index] = written;
        if (!written) split_.failed = true;
        if (job.spoken != nullptr && !job.spoken->empty()) spoken_.emplace_back(job.index, std::move(job.spoken));
    }
    if (listener_ != nullptr) listener_->recordEnded(job.index, written);
}

// The last thread out: every record found and not named is not written (a
// failure stopped the split), then the listener hears the end.
void ParallelFastaSplit::endRemaining() {
    std::size_t found;
    std::size_t from;
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        ended_ = true;
        found = split_.names.size();
        from = nextToName_;
        queue_.clear();
        waitingNames_.clear();
        current_.reset();
        if (from < found) split_.failed = true;
    }
    if (listener_ != nullptr) {
        for (std::size_t index = from; index < found; ++index) listener_->recordEnded(index, false);
        listener_->splitEnded();
    }
}

FastaSplit ParallelFastaSplit::finish(std::ostream& console) {
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
    if (failure_) std::rethrow_exception(failure_);
    if (!opened_) return split_;
    if (failedAt_ != ~std::size_t{0} && failedAt_ + 1 < split_.names.size()) {
        split_.names.resize(failedAt_ + 1);
        split_.written.resize(failedAt_ + 1);
    }
    split_.count = split_.names.size();
    if (tellSkipped_) console << fixedtext::kSkippedLines << skippedLines_;
    for (auto& [index, spoken] : spoken_) {
        if (index <= failedAt_) spoken->replay(console, nullptr, tell_);
    }
    tail_.replay(console, nullptr, tell_);
    console << fixedtext::kSplitEnd;
    return split_;
}

FastaSplit splitFastaFileInParallel(const std::string& path, const std::string& directory, std::ostream& console,
                                    const std::string& shownAs, SplitListener* listener, unsigned writers,
                                    Teller tell) {
    ParallelFastaSplit split(path, directory, shownAs, listener, writers, tell);
    if (!split.begin(console)) return splitFastaFile(path, directory, console, shownAs, listener, writers, tell);
    return split.finish(console);
}
