#include "input/record_naming.h"

namespace {

// The "|" rule: empty when the line has fewer than three "|" or nothing
// after the third one but a closing "|".
std::string barFieldIdentifier(std::string_view headerLine) {
    std::string copied;
    int barsPassed = 0;
    for (const char c : headerLine) {
        if (barsPassed == 3) {
            copied += c;
            if (c == '|') break;
        }
        if (c == '|') ++barsPassed;
    }
    // With a fourth "|" this drops it; without one it drops the line's last
    // character, which is how a header with exactly three "|" is named.
    if (!copied.empty()) copied.pop_back();
    return copied;
}

bool isWordSeparator(char c) { return c == ' ' || c == '\t'; }

std::string firstWord(std::string_view headerLine) {
    std::size_t begin = headerLine.empty() || headerLine[0] != '>' ? 0 : 1;
    while (begin < headerLine.size() && isWordSeparator(headerLine[begin])) ++begin;
    std::size_t end = begin;
    while (end < headerLine.size() && !isWordSeparator(headerLine[end])) ++end;
    return std::string(headerLine.substr(begin, end - begin));
}

bool isFileNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

std::string headerIdentifier(std::string_view headerLine) {
    std::string identifier = barFieldIdentifier(headerLine);
    if (identifier.empty()) identifier = firstWord(headerLine);
    return identifier;
}

std::string safeIdentifier(std::string_view identifier, std::size_t recordNumber) {
    std::string safe(identifier.substr(0, kMaxIdentifierLength));
    for (char& c : safe) {
        if (!isFileNameCharacter(c)) c = '_';
    }
    if (safe.empty() || safe == "." || safe == "..") safe = "record" + std::to_string(recordNumber);
    return safe;
}

std::string RecordPathRegistry::claim(const std::string& base, std::size_t recordNumber) {
    std::string path = base + ".fasta";
    for (std::size_t suffix = recordNumber; !taken_.insert(path).second; ++suffix) {
        path = base + "_" + std::to_string(suffix) + ".fasta";
    }
    return path;
}
