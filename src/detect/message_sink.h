#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "detect/key_coding.h"

// Gathers invalid-letter messages and writes them to the console in blocks,
// so that a sequence full of invalid letters never holds all its messages at
// once. What is left goes out when the sink ends.
class MessageSink {
public:
    explicit MessageSink(std::ostream& console) : console_(console) {}
    ~MessageSink() { console_ << messages_; }
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    void invalidLetter(std::uint32_t index) {
        keycoding::appendInvalidLetterMessage(messages_, index);
        if (messages_.size() >= kBlock) {
            console_ << messages_;
            messages_.clear();
        }
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    std::ostream& console_;
    std::string messages_;
};
