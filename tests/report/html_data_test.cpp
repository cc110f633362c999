// The repeat data of the HTML report: one JSON array per repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_data.h"

namespace {

struct RecordCase {
    const char* why;
    std::vector<RepeatCopy> copies;
    std::string json;
};

std::string repeatedLetters(const std::string& unit, std::size_t count) {
    std::string text;
    while (text.size() < count) text += unit;
    return text.substr(0, count);
}

TEST(HtmlData, RecordsHoldTheirRowAndTheirCopiesAsTheRtfReportShowsThem) {
    // 0..9 ACGTACGTAC, 10..16 "<a&\"b\\", then 1300 letters cycling ACGTT.
    const std::string sequence = "ACGTACGTAC" + std::string("<a&\"b\\") + repeatedLetters("ACGTT", 1300);
    const std::string cycle = repeatedLetters("ACGTT", 1300);  // positions 16 .. 1315
    const RecordCase cases[] = {
        {"copies without a gap, one length: their letters as one stretch", {{0, 4}, {4, 4}}, "[0,4,2,\"ACGTACGT\"]"},
        {"one copy: the letters that follow it, as many as the copy has", {{2, 3}}, "[2,3,1,\"GTA\",\"CGT\"]"},
        {"letters from the input are escaped for a script", {{8, 4}, {12, 4}},
         "[8,4,2,\"AC\\u003ca\\u0026\\\"b\\\\\"]"},
        {"a gap between copies: each copy on its own, with the end", {{0, 2}, {4, 2}},
         "[0,2,2,5,[0,2,\"AC\",4,2,\"AC\"]]"},
        {"copies of different lengths", {{0, 4}, {4, 3}}, "[0,4,2,6,[0,4,\"ACGT\",4,3,\"ACG\"]]"},
        {"letters past the end of the sequence are not shown, the numbers stay", {{1310, 4}, {1314, 4}},
         "[1310,4,2,\"" + sequence.substr(1310) + "\"]"},
        {"a copy at the very end: nothing follows it", {{1312, 4}}, "[1312,4,1,\"" + sequence.substr(1312) + "\",\"\"]"},
        {"a copy of 500 letters is shown whole", {{16, 500}, {516, 500}},
         "[16,500,2,\"" + sequence.substr(16, 1000) + "\"]"},
        {"a copy of 501 letters: its first and last 250", {{16, 501}},
         "[16,501,1,516,[16,501,[\"" + cycle.substr(0, 250) + "\",\"" + cycle.substr(251, 250) + "\"]],\"" +
             cycle.substr(501, 250) + "\"]"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::string json;
        htmldata::appendRecord(json, c.copies, sequence);
        EXPECT_EQ(json, c.json);
    }
}

}  // namespace
