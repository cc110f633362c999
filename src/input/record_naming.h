#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

// How a record of a multi-record FASTA file gets the name of its own file.
//
// The name is built in three steps: the identifier the header line gives
// (`headerIdentifier`), made safe as a file name inside the output folder
// (`safeIdentifier`), and made distinct from the names already given to
// earlier records of the same split (`RecordPathRegistry`).

// The identifier of a header line (`headerLine` as read, its leading ">"
// included, without its line end):
// - the "|" rule: the characters after the third "|", up to and including a
//   fourth "|", with the last of them removed. ">gi|1|ref|NC_000001.10|"
//   gives NC_000001.10; ">a|b|c|NAME" gives NAM.
// - where that yields nothing, the first word after ">": blanks and tabs
//   right after ">" are skipped and the word ends at the next blank or tab.
//   ">chr1 desc" and "> chr1" give chr1.
// The result may still hold any character; see `safeIdentifier`.
std::string headerIdentifier(std::string_view headerLine);

// The longest identifier kept in a file name.
inline constexpr std::size_t kMaxIdentifierLength = 200;

// `identifier` as a file name stem that stays inside its folder: every
// character other than A-Z, a-z, 0-9, ".", "_" and "-" becomes "_", and it is
// cut to `kMaxIdentifierLength` characters. An empty result, "." or ".."
// becomes "record" + `recordNumber` (the record's number counted from 1).
std::string safeIdentifier(std::string_view identifier, std::size_t recordNumber);

// The record file paths given out so far in one split, so that no record
// overwrites another.
class RecordPathRegistry {
public:
    // The path for record `recordNumber` (counted from 1) whose file would be
    // `base` + ".fasta": that path when no earlier record has it, otherwise
    // `base` + "_" + recordNumber + ".fasta", counting the number on until the
    // path is free. The path returned is taken from then on.
    std::string claim(const std::string& base, std::size_t recordNumber);

private:
    std::unordered_set<std::string> taken_;
};
