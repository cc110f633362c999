#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "detect/copy_identity.h"
#include "detect/repeat_list.h"

// The repeat data of the HTML report, written as JSON into the page (safe
// inside a <script> element: no "<", ">" or "&" of its own). Each part of
// the sequence gives two arrays: the numbers of its repeats, read when the
// page loads, and their letters, read only when a repeat is shown.
namespace htmldata {

// Appends the table row of a repeat as five comma-separated numbers, the
// first two relative, which keeps them short: the start of its first copy
// minus `previousStart` (the start of the repeat before it in the part, 0
// for the part's first), its end (the position of the last letter of its
// last copy) minus its start, its unit length (the first copy's length),
// its number of copies and its copy identity in tenths of a percent
// (0 to 1000). `copies` is never empty.
void appendRow(std::string& out, std::span<const RepeatCopy> copies, std::uint32_t previousStart,
               CopyIdentity identity);

// Appends the letters of a repeat's copies as one JSON value, as the RTF
// report shows them. `sequence` is the whole sequence; letters are taken
// from it by absolute position and cut at its end.
//
// Copies that follow one another without a gap, all of one length of at
// most 500 letters, give the letters of all of them as one string. Any
// other repeat gives an array of start, length and letters of each copy in
// turn, the letters of a copy of more than 500 letters being a pair: its
// first and its last 250. A repeat of one copy adds the letters that follow
// the copy (at most 250, at most as many as the copy has): [letters,
// following] in the first form, one more element in the second.
//
// Each string holds the letters from some position p on, cut at the end of
// the sequence, so the page knows how many letters n it stands for: either
// n characters, one per byte (bytes from 0x80 on as the characters U+0080 to
// U+00FF), or, when n is 2 or more and every letter is A, C, G or T, the
// letters packed three to a character (see appendPackedLetters).
void appendLetters(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// Appends `letters` (A, C, G and T only) as a JSON string of
// ceil(size / 3) characters: each character of
// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_" stands
// for 16 x code of the first letter + 4 x code of the second + code of the
// third (A 0, C 1, G 2, T 3; missing letters at the end count as A).
void appendPackedLetters(std::string& out, std::string_view letters);

}  // namespace htmldata
