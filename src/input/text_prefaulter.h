#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Takes the pages of a mapped text from the system a little ahead of the
// parser that writes it, on threads of their own. The system zeroes every
// fresh page on its first write: for a sequence of hundreds of megabytes
// that costs the parser's thread more than parsing does, while it holds back
// the workers that wait for the letters. The pages are only made present;
// nothing is written to them, so the parser and the threads never touch the
// same bytes.
class TextPrefaulter {
public:
    // The text of `capacity` bytes at `text` must outlive this object. No
    // page further past what the parser wrote than that, nor than `ahead`
    // bytes (at least a large page), is taken; when the content is expected
    // to fill `expected` bytes, the threads go as far ahead as that from the
    // start (a wrong guess costs `ahead` bytes of pages at most).
    // Should the system give no thread, or not make pages present this way,
    // the parser takes its pages itself.
    TextPrefaulter(char* text, std::uint64_t capacity, unsigned threads, std::uint64_t ahead,
                   std::uint64_t expected = 0);
    ~TextPrefaulter();  // stops the threads and waits for them
    TextPrefaulter(const TextPrefaulter&) = delete;
    TextPrefaulter& operator=(const TextPrefaulter&) = delete;

    // The parser has written the first `bytes` bytes of the text.
    void written(std::uint64_t bytes);

private:
    static constexpr std::uint64_t kStep = std::uint64_t{2} << 20;  // a large page

    void work();

    char* text_;
    std::uint64_t capacity_;
    std::uint64_t ahead_;
    std::uint64_t expected_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    std::uint64_t written_ = 0;
    std::uint64_t claimed_ = 0;  // pages before this are present or being made so
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
