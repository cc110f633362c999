/*
 * Fills a key table with one entry per complete window of the letters, in position order,
 * reporting invalid letters into `messages`; the returning overload wraps the refilling one, whose
 * table reuses its memory.
 */
#include "detect/key_table.h"

#include "detect/key_scan.h"

void buildKeyTable(KeyTable& table, const char* letters, std::uint32_t letterCount, int keyLength,
                   std::string& messages, const keycoding::CodeTable& codes) {
    table.keyLength = keycoding::usableKeyLength(keyLength);
    table.letterCount = letterCount;
    // Fresh entries come in position order, so a table sorted earlier must lose the flag.
    table.sortedByKey = false;
    // Room for the most windows the letters can hold.
    KeyEntry* out = table.entries.reserve(letterCount);
    std::uint32_t count = 0;
    keycoding::forEachKey(
        letters, letterCount, table.keyLength, codes,
        [&](std::uint32_t key, std::uint32_t position) { out[count++] = KeyEntry{key, position}; },
        [&](std::uint32_t index) { keycoding::appendInvalidLetterMessage(messages, index); });
    // Windows covering an N give no entry, so count can fall below letterCount.
    table.count = count;
}

KeyTable buildKeyTable(const char* letters, std::uint32_t letterCount, int keyLength, std::string& messages,
                       const keycoding::CodeTable& codes) {
    KeyTable table;
    buildKeyTable(table, letters, letterCount, keyLength, messages, codes);
    return table;
}
