// Reads designs written by other programs. The files are not part of the
// repository; the suite is skipped when their folder is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "design/design.h"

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
        const std::string extension = lowercaseExtension(name);
        if (extension != "dst" && extension != "pes") {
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
    EXPECT_EQ(files, 20);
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

}  // namespace
}  // namespace loomvane
