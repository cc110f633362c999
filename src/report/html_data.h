#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/repeat_list.h"

// The repeat data of the HTML report, written as JSON into the page (see
// markup::appendJsonString for why it is safe inside a <script> element).
namespace htmldata {

// Appends one repeat as a JSON array that holds both its table row and its
// copies, their letters as the RTF report shows them. `copies` is never
// empty; `sequence` is the whole sequence: letters are taken from it by
// absolute position, and letters past its end are not shown.
//
// A repeat whose copies follow one another without a gap, all of one length
// u of 1 to 500 letters, is written compactly as
//   [start, u, number of copies, "the letters of all its copies"]
// Any other repeat as
//   [start, u, number of copies, end, [start, length, letters, ...]]
// with the start, length and letters of each copy in turn: the letters of a
// copy of more than 500 letters are a pair of strings, its first and its
// last 250. `start` is that of the first copy, `u` the first copy's length,
// `end` the position of the last letter of the last copy (start + u x copies
// - 1 in the compact form). A repeat of one copy has one value more at the
// end: the letters that follow its copy (at most 250, at most as many as the
// copy has).
void appendRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

}  // namespace htmldata
