#include "common/output_file.h"

#include <cstring>

#include "common/fixed_texts.h"

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& path) {
    close();
    path_ = path;
    writeFailed_ = false;
    used_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    // Our own buffer does the batching; stdio's would only copy twice.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // Left uninitialised: only the bytes written into it are ever read.
    if (!buffer_) buffer_.reset(new char[kBufferSize]);
    return true;
}

void OutputFile::drain() {
    if (used_ == 0) return;
    if (file_ != nullptr && !writeFailed_) {
        if (std::fwrite(buffer_.get(), 1, used_, file_) != used_) writeFailed_ = true;
    }
    used_ = 0;
}

void OutputFile::writeRaw(std::string_view bytes) {
    if (file_ == nullptr) return;
    while (!bytes.empty()) {
        if (used_ == kBufferSize) drain();
        std::size_t n = kBufferSize - used_;
        if (n > bytes.size()) n = bytes.size();
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void OutputFile::writeText(std::string_view text) {
    if (file_ == nullptr) return;
    std::size_t lineFeed;
    while ((lineFeed = text.find('\n')) != std::string_view::npos) {
        writeRaw(text.substr(0, lineFeed));
        writeRaw("\r\n");
        text.remove_prefix(lineFeed + 1);
    }
    writeRaw(text);
}

bool OutputFile::flush() {
    if (file_ == nullptr) return !writeFailed_;
    drain();
    if (!writeFailed_ && std::fflush(file_) != 0) writeFailed_ = true;
    return !writeFailed_;
}

bool OutputFile::close() {
    if (file_ == nullptr) return !writeFailed_;
    flush();
    if (std::fclose(file_) != 0) writeFailed_ = true;
    file_ = nullptr;
    return !writeFailed_;
}

bool openOutput(OutputFile& file, const std::string& path, std::ostream& console) {
    if (file.open(path)) return true;
    console << fixedtext::kErrorOpeningOutput << path;
    return false;
}

bool closeOutput(OutputFile& file, std::ostream& console) {
    if (!file.isOpen()) return !file.writeFailed();
    if (file.close()) return true;
    console << fixedtext::kErrorWriting << file.path();
    return false;
}
