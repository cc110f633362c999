#include "input/block_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "input/bgzf_member.h"
#include "input/read_ahead.h"

#include "common/file_failure.h"

namespace {

bool startsWithGzipMagic(const FileSource& file) {
    char magic[2];
    return file.peek(0, magic, 2) == 2 && magic[0] == '\x1f' && magic[1] == '\x8b';
}

// A gzip member has at least a 10-byte header and an 8-byte trailer; and
// deflate shrinks data by a factor of at most 1032.
constexpr std::uint64_t kSmallestMember = 18;
constexpr std::uint64_t kLargestRatio = 1032;

// Whether the member at the file's start states its size.
bool startsWithSizedMember(const FileSource& file) {
    // A block-compressed member's header is a few dozen bytes.
    std::uint8_t header[256];
    const std::size_t got = file.peek(0, reinterpret_cast<char*>(header), sizeof header);
    return bgzfMemberSize(header, got).kind == BgzfMemberSize::Kind::Member;
}

}  // namespace

BlockSource::BlockSource() = default;

// The thread reading ahead reads the file: it goes first.
BlockSource::~BlockSource() { stopFileAhead(); }

bool BlockSource::open(const std::string& path) {
    if (!file_.open(path)) return false;
    if (startsWithGzipMagic(file_)) {
        startDecoder();
        blockCompressed_ = startsWithSizedMember(file_);
    }
    return true;
}

void BlockSource::startDecoder() {
    decoder_ = std::make_unique<GzipDecoder>(
        GzipDecoder::BlockSupplier([this](const char*& data) { return readFile(data); }));
}

long long BlockSource::readFile(const char*& data) {
    if (fileAhead_ != nullptr) return fileAhead_->next(data);
    if (fileBlock_ == nullptr) fileBlock_.reset(new char[GzipDecoder::kInputBlockSize]);
    data = fileBlock_.get();
    return file_.read(fileBlock_.get(), GzipDecoder::kInputBlockSize);
}

void BlockSource::readFileAhead() {
    if (decoder_ == nullptr || fileAhead_ != nullptr) return;
    fileAhead_ = std::make_unique<ReadAhead>(
        [this](char* buffer, std::size_t capacity) { return file_.read(buffer, capacity); },
        GzipDecoder::kInputBlockSize);
}

void BlockSource::stopFileAhead() { fileAhead_.reset(); }

bool BlockSource::restart() {
    stopFileAhead();
    if (!file_.rewind()) return false;
    if (decoder_ != nullptr) startDecoder();
    return true;
}

long long BlockSource::endOfContent() {
    stopFileAhead();
    if (!file_.seek(file_.size())) return -1;
    char none;
    return file_.read(&none, 0);
}

std::uint64_t BlockSource::guessedContentSize() const {
    const std::uint64_t size = file_.size();
    if (decoder_ == nullptr || size < kSmallestMember) return 0;
    unsigned char trailer[4];
    if (file_.peek(size - 4, reinterpret_cast<char*>(trailer), 4) != 4) return 0;
    const std::uint64_t stated = std::uint64_t{trailer[0]} | std::uint64_t{trailer[1]} << 8 |
                                 std::uint64_t{trailer[2]} << 16 | std::uint64_t{trailer[3]} << 24;
    // Sequence data shrinks when compressed: a content shorter than the file
    // is the last of several members (the empty end block of a block-
    // compressed file states 0) or a wrapped length.
    if (stated < size || stated > size * kLargestRatio) return 0;
    return stated;
}

std::string_view BlockSource::failureReason() const {
    if (file_.error() == ESTALE) return "the file changed or was cut short while it was read";
    if (file_.error() == ENODEV) return "not a regular file";
    if (file_.error() != 0) return systemReason(file_.error());
    if (decoder_ != nullptr) return "the compressed data is damaged or cut short";
    return {};
}

bool hasGzipContent(const std::string& path) {
    FileSource file;
    return file.open(path) && startsWithGzipMagic(file);
}
