// The parts of a record handed to its report writers, on the caller's
// thread or each writer on a thread of its own.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/part_feed.h"
#include "support/test_support.h"

namespace {

// A report that lists the parts it is given by their first period (each
// test part carries its number there), and throws at one part if asked.
class PartListingWriter : public ReportWriter {
public:
    PartListingWriter(const std::string& path, std::ostream& console, int throwAt)
        : ReportWriter(path, console, FileIdentity{}, Teller{}), throwAt_(throwAt) {}

    void addPart(const PartRepeats& part) override {
        if (static_cast<int>(part.periods.front()) == throwAt_) throw std::runtime_error("writer failed");
        listed += std::to_string(part.periods.front()) + " ";
    }

    std::string listed;

private:
    int throwAt_;
};

std::shared_ptr<const SearchedPart> numberedPart(std::uint32_t number) {
    auto part = std::make_shared<SearchedPart>();
    part->periods = {number};
    return part;
}

TEST(PartFeed, EveryWriterTakesEveryPartInOrder) {
    struct Case {
        unsigned writers;
        bool sideBySide;
    };
    const Case cases[] = {{1, false}, {1, true}, {3, false}, {3, true}, {4, true}};
    std::string expected;
    for (std::uint32_t part = 0; part < 300; ++part) expected += std::to_string(part) + " ";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.writers) + " writers" + (c.sideBySide ? ", side by side" : ""));
        testsupport::TempDir dir;
        std::ostringstream console;
        std::vector<std::unique_ptr<PartListingWriter>> writers;
        std::vector<ReportWriter*> all;
        for (unsigned i = 0; i < c.writers; ++i) {
            writers.push_back(std::make_unique<PartListingWriter>(dir.file("r" + std::to_string(i)), console, -1));
            all.push_back(writers.back().get());
        }
        PartFeed feed(all, c.sideBySide);
        for (std::uint32_t part = 0; part < 300; ++part) feed.add(numberedPart(part));
        feed.finish();
        for (const auto& writer : writers) EXPECT_EQ(writer->listed, expected);
        EXPECT_EQ(console.str(), "");
    }
}

// A writer that throws: finish passes it on once the others have written
// every part.
TEST(PartFeed, AWritersFailureComesBackFromFinish) {
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "on the caller's thread");
        testsupport::TempDir dir;
        std::ostringstream console;
        PartListingWriter good(dir.file("good"), console, -1);
        PartListingWriter failing(dir.file("failing"), console, 7);
        std::vector<ReportWriter*> all{&good, &failing};
        const auto feedAll = [&] {
            PartFeed feed(all, sideBySide);
            for (std::uint32_t part = 0; part < 20; ++part) feed.add(numberedPart(part));
            feed.finish();
        };
        EXPECT_THROW(feedAll(), std::runtime_error);
        EXPECT_EQ(failing.listed, "0 1 2 3 4 5 6 ");
        if (sideBySide) {
            EXPECT_EQ(good.listed, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 ");
        }
    }
}

}  // namespace
