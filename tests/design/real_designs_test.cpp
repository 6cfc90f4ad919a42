// Reads designs written by other programs. The files are not part of the
// repository; the suite is skipped when their folder is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/formats.h"

namespace loomvane {
namespace {

namespace fs = std::filesystem;

fs::path designsFolder() {
    if (const char* fromEnvironment = std::getenv("LOOMVANE_DESIGNS")) {
        return fromEnvironment;
    }
    return LOOMVANE_DESIGNS_DIR;
}

std::vector<std::uint8_t> contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class RealDesigns : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = designsFolder();
        if (!fs::is_directory(folder_)) {
            GTEST_SKIP() << "no folder of real designs at " << folder_;
        }
    }

    Design read(const std::string& fileName) const {
        return Design::read(contents(folder_ / fileName), fileName);
    }

    fs::path folder_;
};

TEST_F(RealDesigns, EveryFileReads) {
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (!isDesignFileName(name)) {
            continue;
        }
        ++files;
        SCOPED_TRACE(name);
        try {
            const Design design = read(name);
            EXPECT_EQ(design.name, name);
            EXPECT_GT(design.stitches(), 0);
            std::int64_t pass = 0;
            for (const Movement& m : design.moves) {
                ASSERT_GE(m.color, pass);
                ASSERT_LT(m.color, design.colors);
                pass = m.color;
            }
        } catch (const JobError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    EXPECT_EQ(files, 31);
}

struct Pair {
    const char* dst;
    const char* pes;
    bool rotated;  // the PES holds the design turned by 90 degrees
};

TEST_F(RealDesigns, BothFormatsOfOneDesignAgree) {
    const Pair pairs[] = {
        {"em_shamrockin.dst", "em_shamrockin.pes", false},
        {"em_star.DST", "em_star.pes", false},
        {"em_embroidermodder.DST", "em_embroidermodder.PES", true},
        {"em_geometric_objects.dst", "em_geometric_objects.pes", false},
        {"inkpyemb_hopea.DST", "inkpyemb_hopea.pes", false},
        {"cat_bean.dst", "cat_bean.pes", false},
        {"cat_cake3.dst", "cat_cake3.pes", false},
        {"cat_rectangle.dst", "cat_rectangle.pes", false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.dst);
        const Design dst = read(pair.dst);
        const Design pes = read(pair.pes);
        // Writers differ by a stitch or a few (a tie-in, a closing stitch).
        EXPECT_LE(std::abs(dst.stitches() - pes.stitches()), 5) << dst.stitches() << " vs " << pes.stitches();
        EXPECT_EQ(dst.colors, pes.colors);
        const DesignSize a = dst.size();
        const DesignSize b = pes.size();
        const double width = pair.rotated ? b.height : b.width;
        const double height = pair.rotated ? b.width : b.height;
        EXPECT_NEAR(a.width, width, 0.15);
        EXPECT_NEAR(a.height, height, 0.15);
    }
}

// From each stitch to the next: the step and the pass of the later one.
struct StitchStep {
    std::int64_t dx, dy, pass;
    friend bool operator==(const StitchStep&, const StitchStep&) = default;
};

std::vector<StitchStep> stitchSteps(const Design& design) {
    std::vector<StitchStep> steps;
    const Movement* previous = nullptr;
    for (const Movement& m : design.moves) {
        if (m.jump) {
            continue;
        }
        if (previous != nullptr) {
            steps.push_back({m.x - previous->x, m.y - previous->y, m.color});
        }
        previous = &m;
    }
    return steps;
}

TEST_F(RealDesigns, MachineFormatsHoldExactlyTheStitchesOfTheirDst) {
    // One program wrote cat_cake3 in every format; hopea's EXP came with its DST.
    const std::pair<const char*, std::vector<const char*>> twins[] = {
        {"cat_cake3.dst", {"cat_cake3.exp", "cat_cake3.tap", "cat_cake3.dsb", "cat_cake3.dsz", "cat_cake3.10o"}},
        {"inkpyemb_hopea.DST", {"inkpyemb_hopea.exp"}},
    };
    for (const auto& [dstName, names] : twins) {
        const Design dst = read(dstName);
        const std::vector<StitchStep> expected = stitchSteps(dst);
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const Design twin = read(name);
            EXPECT_EQ(twin.colors, dst.colors);
            EXPECT_EQ(twin.stitches(), dst.stitches());
            EXPECT_TRUE(stitchSteps(twin) == expected);
            const DesignSize a = dst.size(), b = twin.size();
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
        }
    }
}

TEST_F(RealDesigns, ConversionsShowTheSamePicture) {
    // Another program's own conversions: the same passes and box, a few
    // stitches more or fewer where it ties in or closes a shape differently.
    const std::pair<const char*, std::vector<const char*>> conversions[] = {
        {"cat_cake3.dst", {"cat_cake3.jef", "cat_cake3.xxx", "cat_cake3.pec"}},
        {"inkpyemb_hopea.DST", {"inkpyemb_hopea.jef", "inkpyemb_hopea.pec"}},
    };
    for (const auto& [dstName, names] : conversions) {
        const Design dst = read(dstName);
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const Design other = read(name);
            EXPECT_EQ(other.colors, dst.colors);
            EXPECT_NEAR(static_cast<double>(other.stitches()), static_cast<double>(dst.stitches()),
                        0.005 * static_cast<double>(dst.stitches()));
            const DesignSize a = dst.size(), b = other.size();
            EXPECT_NEAR(a.width, b.width, 0.15);
            EXPECT_NEAR(a.height, b.height, 0.15);
        }
    }
}

}  // namespace
}  // namespace loomvane
