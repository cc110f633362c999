// Inputs as users have them: FASTA whatever its name, FASTA files holding
// several records, several inputs in one call, standard input, an output
// folder, unknown switches, inputs without a letter and soft-masked genomes.
// Each output is compared with what the same sequence gives the old way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/gzip_members.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessLimits;
using testsupport::TempDir;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::writeFile;

// Random letters with planted repeats.
std::string letters(std::size_t length, unsigned seed) {
    // The generator is seeded, so each call with the same length and seed gives the same letters.
    // Every 2,000 letters from 100 on, each letter from at+7 to at+299 copies the one 7 before it,
    // so at..at+299 becomes a 300-letter run of one 7-letter unit. The bound at+300 < length keeps
    // each run inside the text: for 20,000 letters the runs start at 100, 2100, …, 18100, ten in
    // all.
    std::mt19937 random(seed);
    std::string text(length, 'A');
    for (char& c : text) c = "ACGT"[random() % 4];
    for (std::size_t at = 100; at + 300 < length; at += 2000) {
        for (std::size_t i = at + 7; i < at + 300; ++i) text[i] = text[i - 7];
    }
    return text;
}

std::string record(const std::string& name, const std::string& sequence) {
    std::string text = ">" + name + " a test sequence\n";
    // Wraps the sequence at 60 letters a line, and the last line may be shorter. Only the header's
    // first word differs between records, and the multi-record test expects output files named
    // after it, such as "two_Tandems.bed".
    for (std::size_t i = 0; i < sequence.size(); i += 60) text += sequence.substr(i, 60) + "\n";
    return text;
}

// Distinct seeds and lengths keep the three records apart, so files that join them can be split
// and compared record by record.
const std::string kOne = record("one", letters(20000, 1));
const std::string kTwo = record("two", letters(15000, 2));
const std::string kThree = record("three", letters(9000, 3));

// Every file of `folder` but the inputs named, by name.
std::map<std::string, std::string> outputsIn(const std::string& folder, const std::vector<std::string>& inputs = {}) {
    std::map<std::string, std::string> files;
    // The directory iterator does not descend into subfolders, and only regular files are kept, so
    // an output folder such as "out" is never counted. The map keeps names sorted, so comparisons
    // do not depend on the order the folder lists them in.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            files[name] = readFile(entry.path().string());
        }
    }
    return files;
}

// Compares two sets of files by name and bytes, naming only what differs
// (the files run to megabytes).
void expectSameFiles(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& expected,
                     const std::string& label) {
    std::vector<std::string> gotNames, expectedNames;
    for (const auto& entry : got) gotNames.push_back(entry.first);
    for (const auto& entry : expected) expectedNames.push_back(entry.first);
    // The ASSERT returns before the loop below when the names differ, so got.at never meets a name
    // it lacks.
    ASSERT_EQ(gotNames, expectedNames) << label;
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints the file's name and not its
    // contents.
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(got.at(name) == bytes) << label << ": " << name << " differs";
}

// The console without the run's duration, which differs from run to run.
// Runs the program on `name` holding `content` in a fresh folder and returns
// its outputs, console and errors.
struct InputRun {
    int exitStatus;
    std::string console;
    std::string errors;
    std::map<std::string, std::string> outputs;
};

InputRun runOn(const std::vector<std::string>& switches, const std::string& name, const std::string& content,
          ProcessLimits limits = {}) {
    // Each call uses a fresh folder, so outputs of earlier runs never mix in, and the input itself
    // is left out of the outputs.
    TempDir dir;
    writeFile(dir.file(name), content);
    std::vector<std::string> arguments = switches;
    arguments.push_back(name);
    std::string errors;
    const auto result = testsupport::runTandemscanCapturingErrors(arguments, dir.path().string(), errors, limits);
    return {result.exitStatus, result.standardOutput, errors, outputsIn(dir.path().string(), {name})};
}

TEST(Inputs, FastaUnderAnyNameIsReadAsFasta) {
    const InputRun reference = runOn({"-rtf", "-bed"}, "ecoli.fasta", kOne);
    ASSERT_EQ(reference.exitStatus, 0);
    // Each name, including one with no extension, must give exactly the reference's file names and
    // bytes. The names match only if each run names its outputs after the same "ecoli" stem.
    for (const std::string name : {"ecoli.fna", "ecoli.fas", "ecoli.fsa", "ecoli.ffn", "ecoli"}) {
        const InputRun run = runOn({"-rtf", "-bed"}, name, kOne);
        EXPECT_EQ(run.exitStatus, 0) << name;
        expectSameFiles(run.outputs, reference.outputs, name);
    }
    // Compressed content under a ".gz" name must give the same files as the plain FASTA file.
    const InputRun compressed = runOn({"-rtf", "-bed"}, "ecoli.fna.gz", testsupport::gzipMember(kOne));
    EXPECT_EQ(compressed.exitStatus, 0);
    expectSameFiles(compressed.outputs, reference.outputs, "ecoli.fna.gz");
}

TEST(Inputs, FastaFilesOfSeveralRecordsAreSplitLikeMultiRecordFiles) {
    const std::string three = kOne + kTwo + kThree;
    const InputRun reference = runOn({"-bed"}, "genome.fa", three);
    ASSERT_EQ(reference.exitStatus, 0);
    EXPECT_EQ(reference.outputs.count("two_Tandems.bed"), 1u);
    for (const std::string name : {"genome.fasta", "genome.fas", "genome.txt", "genome"}) {
        const InputRun run = runOn({"-bed"}, name, three);
        EXPECT_EQ(run.exitStatus, 0) << name;
        expectSameFiles(run.outputs, reference.outputs, name);
        // The warning goes to the error stream. The split record files are checked by the
        // comparison above.
        EXPECT_NE(run.errors.find("holds several records"), std::string::npos) << run.errors;
    }
}

TEST(Inputs, InputsWithoutALetterFailAndSayWhatTheyHold) {
    const struct {
        std::string name;
        std::string content;
        std::string said;
    } cases[] = {
        {"reads.fastq", "@r1\nACGT\n+\nIIII\n", "FASTQ"},
        {"mac.seq", "ACGT", ""},  // has letters: no failure
        {"cr.seq", "\r\r\r", "lone carriage return"},
        {"blob.bin", std::string("\0\x01\x02", 3), "0x00"},
    };
    for (const auto& c : cases) {
        const InputRun run = runOn({}, c.name, c.content);
        // An empty "said" marks a case that must succeed. Each other case must fail and name what
        // it found.
        EXPECT_EQ(run.exitStatus, c.said.empty() ? 0 : 1) << c.name;
        if (!c.said.empty()) {
            EXPECT_NE(run.errors.find(c.said), std::string::npos) << c.name << ": " << run.errors;
        }
        // Failing or not, each case leaves exactly one file beside its input.
        EXPECT_EQ(run.outputs.size(), 1u) << c.name;  // the text report, as before
    }
}

TEST(Inputs, SeveralInputsInOneCallAreEachAnalysedAsAlone) {
    TempDir together;
    writeFile(together.file("a.fasta"), kOne);
    writeFile(together.file("b.fa"), kTwo + kThree);
    writeFile(together.file("c.seq"), letters(5000, 4));
    // One call with three inputs, one of them holding two records, must give the same files, byte
    // for byte, as three separate calls in another folder.
    const auto all = runTandemscan({"-rtf", "a.fasta", "b.fa", "c.seq"}, together.path().string());
    EXPECT_EQ(all.exitStatus, 0);

    TempDir apart;
    for (const std::string name : {"a.fasta", "b.fa", "c.seq"}) {
        fs::copy_file(together.file(name), apart.file(name));
        EXPECT_EQ(runTandemscan({"-rtf", name}, apart.path().string()).exitStatus, 0);
    }
    expectSameFiles(outputsIn(together.path().string()), outputsIn(apart.path().string()), "a.fasta b.fa c.seq");

    // One failing input fails the run; the others are still analysed.
    fs::remove(together.file("c_Tandems.txt"));
    const auto missing = runTandemscan({"c.seq", "missing.fasta"}, together.path().string());
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_TRUE(fileExists(together.file("c_Tandems.txt")));
}

TEST(Inputs, UnknownSwitchesAreNamedAndIgnored) {
    const InputRun reference = runOn({}, "x.fasta", kOne);
    // The run must exit 0 and give the same files as a run without switches, so neither the
    // misspelt switches nor the "4" after one of them changes the outputs. In particular "--rtf"
    // gives no RTF report.
    const InputRun typo = runOn({"-thread", "4", "--rtf"}, "x.fasta", kOne);
    EXPECT_EQ(typo.exitStatus, 0);
    expectSameFiles(typo.outputs, reference.outputs, "-thread 4 --rtf");
    EXPECT_NE(typo.errors.find("tandemscan: ignoring unknown switch -thread\n"), std::string::npos) << typo.errors;
    EXPECT_NE(typo.errors.find("tandemscan: ignoring unknown switch --rtf\n"), std::string::npos) << typo.errors;
    // Only the part of the console before the duration is compared, because the duration differs
    // from run to run.
    EXPECT_EQ(testsupport::beforeDuration(typo.console), testsupport::beforeDuration(reference.console));
}

// Runs the program with `arguments` in a fresh folder, standard input read
// from a file holding `content`.
InputRun runPiped(const std::vector<std::string>& arguments, const std::string& content) {
    TempDir feed;
    // The input lies in its own folder, so it is never counted among the outputs. The path string
    // outlives the run, so the pointer put in the limits stays valid.
    const std::string input = feed.file("input");
    writeFile(input, content);
    TempDir dir;
    std::string errors;
    ProcessLimits limits;
    limits.standardInput = input.c_str();
    const auto result = testsupport::runTandemscanCapturingErrors(arguments, dir.path().string(), errors, limits);
    return {result.exitStatus, result.standardOutput, errors, outputsIn(dir.path().string())};
}

TEST(Inputs, StandardInputIsReadLikeAFile) {
    const struct {
        std::string content;
        std::string named;  // the same content given as a file
    } cases[] = {
        {kOne, "stdin.fasta"},
        {testsupport::gzipMember(kOne), "stdin.fasta"},
        {letters(8000, 5), "stdin"},
    };
    for (const auto& c : cases) {
        // "-" names standard input. Its outputs must match those of a file holding the same bytes,
        // named "stdin.fasta" for FASTA or gzip content and "stdin" for bare letters. The console
        // must give "-" as the name it read.
        const InputRun piped = runPiped({"-bed", "-"}, c.content);
        const InputRun named = runOn({"-bed"}, c.named, c.content);
        EXPECT_EQ(piped.exitStatus, 0);
        expectSameFiles(piped.outputs, named.outputs, c.named);
        EXPECT_EQ(piped.outputs.count("stdin_Tandems.txt"), 1u);
        EXPECT_EQ(piped.console.rfind("\nReading file (-)...", 0), 0u) << piped.console;
    }
    // Several records: split into record files named after them.
    const InputRun split = runPiped({"-"}, kTwo + kThree);
    EXPECT_EQ(split.exitStatus, 0);
    // Two piped records are split just as a two-record file on disk is.
    expectSameFiles(split.outputs, runOn({}, "genome.fa", kTwo + kThree).outputs, "two records");
}

TEST(Inputs, OutputFolderTakesEveryOutput) {
    const std::vector<std::string> everything = {"-rtf", "-bed", "-html", "-grm", "-grmsvg"};
    TempDir dir;
    writeFile(dir.file("x.fasta"), kOne);
    writeFile(dir.file("y.fa"), kTwo + kThree);
    std::vector<std::string> arguments = everything;
    arguments.insert(arguments.end(), {"-outdir", "out/deep/er", "x.fasta", "y.fa"});
    const auto result = runTandemscan(arguments, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    // The nested output folder is created by the run. The count of 2 regular files left beside the
    // inputs shows that nothing else was written there.
    EXPECT_EQ(outputsIn(dir.path().string()).size(), 2u);  // only the inputs beside them

    TempDir reference;
    fs::copy_file(dir.file("x.fasta"), reference.file("x.fasta"));
    fs::copy_file(dir.file("y.fa"), reference.file("y.fa"));
    for (const std::string input : {"x.fasta", "y.fa"}) {
        std::vector<std::string> alone = everything;
        alone.push_back(input);
        ASSERT_EQ(runTandemscan(alone, reference.path().string()).exitStatus, 0);
    }
    std::map<std::string, std::string> expected = outputsIn(reference.path().string(), {"x.fasta", "y.fa"});
    std::map<std::string, std::string> got = outputsIn(dir.file("out/deep/er"));
    // A record's picture names its record file, which lies in the folder.
    for (auto& [name, bytes] : got) {
        // The pictures in the output folder hold the record file's path with the 12-letter folder
        // prefix "out/deep/er/". Each occurrence is erased until none remain, so the bytes can be
        // compared with the reference run's pictures.
        for (std::size_t at; name.ends_with(".svg") && (at = bytes.find("out/deep/er/")) != std::string::npos;) {
            bytes.erase(at, 12);
        }
    }
    // The page names the input as it was given and the time it took.
    for (auto* files : {&expected, &got}) {
        // The pages are dropped from both sides, and the check below only asks that one exists.
        files->erase("x_Tandems.html");
        files->erase("two_Tandems.html");
        files->erase("three_Tandems.html");
    }
    expectSameFiles(got, expected, "-outdir");
    EXPECT_TRUE(fileExists(dir.file("out/deep/er/x_Tandems.html")));
}

TEST(Inputs, ReadOnlyInputFolderNeedsAnOutputFolderAndSaysSoAtOnce) {
    TempDir dir;
    // The test folder stays searchable by others so that another user can reach "reference", which
    // allows only reading, and "work", which allows everything.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir.file("reference"));
    writeFile(dir.file("reference/x.fasta"), kOne);
    fs::permissions(dir.file("reference"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir.file("work"));
    fs::permissions(dir.file("work"), fs::perms::all);
    // As a user who is not root, whom the folder's permissions hold.
    ProcessLimits user{.userId = ::getuid() == 0 ? 65534u : 0u};

    std::string errors;
    const auto refused =
        testsupport::runTandemscanCapturingErrors({"../reference/x.fasta"}, dir.file("work"), errors, user);
    // Exit statuses 126 and 127 mean the program could not be started as that user, so the test is
    // skipped rather than failed.
    if (refused.exitStatus == 126 || refused.exitStatus == 127) GTEST_SKIP() << "the program cannot run as another user";
    EXPECT_EQ(refused.exitStatus, 1);
    // No "Calculating" means the unwritable folder is found before the search starts.
    EXPECT_EQ(refused.standardOutput.find("Calculating"), std::string::npos) << refused.standardOutput;
    EXPECT_NE(refused.standardOutput.find("\nError opening output file: ../reference/x_Tandems.txt"),
              std::string::npos)
        << refused.standardOutput;
    // The error stream must name -outdir as the way out.
    EXPECT_NE(errors.find("-outdir"), std::string::npos) << errors;

    const auto written = testsupport::runTandemscanCapturingErrors({"-bed", "-outdir", "out", "../reference/x.fasta"},
                                                                   dir.file("work"), errors, user);
    EXPECT_EQ(written.exitStatus, 0) << written.standardOutput << errors;
    // The report written into the output folder must equal that of a run on the same file in a
    // writable folder.
    EXPECT_EQ(readFile(dir.file("work/out/x_Tandems.txt")), runOn({}, "x.fasta", kOne).outputs.at("x_Tandems.txt"));
    EXPECT_TRUE(fileExists(dir.file("work/out/x_Tandems.bed")));
}

TEST(Inputs, SoftMaskedGenomeReadWithoutTheSwitchGetsAHint) {
    std::string masked = kOne;
    // The header ">one a test sequence\n" takes 21 characters, so positions 40 to 399 lie in the
    // letters. Newlines are skipped so the line layout stays as it was.
    for (std::size_t i = 40; i < 400; ++i) {
        if (masked[i] != '\n') masked[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(masked[i])));
    }
    const InputRun plain = runOn({}, "x.fasta", masked);
    EXPECT_EQ(plain.exitStatus, 0);
    // Without the switch the run still succeeds, and the error stream explains the invalid letters
    // and names "-softmask".
    EXPECT_NE(plain.errors.find("lower-case letters were read as invalid letters"), std::string::npos) << plain.errors;
    EXPECT_NE(plain.errors.find("\"-softmask\""), std::string::npos);
    const InputRun soft = runOn({"-softmask"}, "x.fasta", masked);
    // With the switch the lower-case letters are read as letters, and no hint is given.
    EXPECT_EQ(soft.errors.find("lower-case"), std::string::npos) << soft.errors;
}

}  // namespace
