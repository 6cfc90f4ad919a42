// The three sample designs in samples/ are what a new operator sees first:
// they must read, look like real work (a few colour passes, thousands of
// stitches, badge-sized) and stay exactly what the generator draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"

namespace loomvane {
namespace {

const std::filesystem::path kSamples = LOOMVANE_SAMPLES_DIR;
// The parameterised checks and the generator comparison share this list, so adding, renaming or
// dropping a sample in the generator means changing it here too.
const std::vector<std::string> kSampleFiles{"Dahlia badge.dst", "Marigold patch.pes", "Compass mark.dst"};

// A file that cannot be opened gives an empty vector rather than an error, so a caller that needs
// the file has to check for emptiness itself.
std::vector<std::uint8_t> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommittedSample : public testing::TestWithParam<std::string> {};

TEST_P(CommittedSample, ReadsAsABadgeSizedDesignWithAFewPasses) {
    const std::vector<std::uint8_t> bytes = readWhole(kSamples / GetParam());
    ASSERT_FALSE(bytes.empty()) << "missing " << (kSamples / GetParam());
    const Design design = Design::read(bytes, GetParam());

    EXPECT_GE(design.colors, 3);
    EXPECT_LE(design.colors, 5);
    EXPECT_GE(design.stitches(), 2000);
    EXPECT_LE(design.stitches(), 20000);
    EXPECT_GE(design.longJumps(), 1);
    const DesignSize size = design.size();
    EXPECT_GE(size.width, 60.0);
    EXPECT_LE(size.width, 100.0);
    EXPECT_GE(size.height, 60.0);
    EXPECT_LE(size.height, 100.0);
}

TEST_P(CommittedSample, EveryPassSewsAndNoStitchIsTooLongForAMachine) {
    const Design design = Design::read(readWhole(kSamples / GetParam()), GetParam());
    // One slot per pass, starting at zero, so a pass without a single stitch still shows up below
    // as a failure. The at() call turns a colour index beyond the pass count into an exception.
    std::vector<std::int64_t> stitchesPerPass(static_cast<std::size_t>(design.colors), 0);
    double longestStitchMM = 0;
    for (const Movement& move : design.moves) {
        // Jumps sew nothing, so they neither count towards a pass nor fall under the length limit.
        if (!move.jump) {
            ++stitchesPerPass.at(static_cast<std::size_t>(move.color));
            longestStitchMM = std::max(longestStitchMM, move.distance);
        }
    }
    for (std::size_t pass = 0; pass < stitchesPerPass.size(); ++pass) {
        EXPECT_GT(stitchesPerPass[pass], 100) << "pass " << pass;
    }
    // Satin is split well before this; longer stitches snag and loop.
    EXPECT_LE(longestStitchMM, 8.0);
}

INSTANTIATE_TEST_SUITE_P(Samples, CommittedSample, testing::ValuesIn(kSampleFiles),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first space: "Dahlia badge.dst" runs as Dahlia.
                             // The first words must therefore differ between samples.
                             return info.param.substr(0, info.param.find(' '));
                         });

TEST(SampleGenerator, RedrawsTheCommittedFilesByteForByte) {
#ifndef LOOMVANE_SAMPLE_GENERATOR
    GTEST_SKIP() << "built without the tools";
#else
    // The random suffix keeps runs that share a temp directory apart, and a fresh folder lets the
    // listing below show only what this run wrote.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
        ("loomvane-samples-" + std::to_string(std::random_device{}()));
    const std::string command = std::string("\"") + LOOMVANE_SAMPLE_GENERATOR + "\" \"" + folder.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        written.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    // Comparing whole lists also catches an extra file.
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected = kSampleFiles;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);

    for (const std::string& name : kSampleFiles) {
        EXPECT_TRUE(readWhole(folder / name) == readWhole(kSamples / name))
            << name << " differs from samples/: run loomvane-sample-designs samples and commit the result";
    }
    // Reached even when a comparison above fails, but not when the generator itself does: that
    // assertion leaves the test at once and the folder stays.
    std::filesystem::remove_all(folder);
#endif
}

}  // namespace
}  // namespace loomvane
