#include "design/formats.h"

#include <algorithm>
#include <array>
#include <string>

#include "design/design.h"
#include "design/readers.h"

namespace loomvane {
namespace {

struct Format {
    std::string_view extension;
    detail::Reader read;
};

constexpr std::array kFormats{
    Format{"dst", detail::readDst}, Format{"pes", detail::readPes}, Format{"exp", detail::readExp},
    Format{"tap", detail::readTap}, Format{"dsb", detail::readDsb}, Format{"dsz", detail::readDsz},
    Format{"10o", detail::read10o}, Format{"u01", detail::readU01}, Format{"jef", detail::readJef},
    Format{"xxx", detail::readXxx}, Format{"pec", detail::readPec}, Format{"vp3", detail::readVp3},
    Format{"sew", detail::readSew}, Format{"pcs", detail::readPcs}, Format{"pcd", detail::readPcd},
    Format{"pcq", detail::readPcq}, Format{"pcm", detail::readPcm}, Format{"shv", detail::readShv},
    Format{"hus", detail::readHus}, Format{"vip", detail::readVip}, Format{"stx", detail::readStx},
    Format{"zxy", detail::readZxy}, Format{"new", detail::readNew},
};

constexpr auto kExtensions = [] {
    std::array<std::string_view, kFormats.size()> extensions{};
    std::transform(kFormats.begin(), kFormats.end(), extensions.begin(), [](const Format& f) { return f.extension; });
    return extensions;
}();

}  // namespace

std::span<const std::string_view> designExtensions() {
    return kExtensions;
}

bool isDesignFileName(std::string_view fileName) {
    return detail::readerFor(lowercaseExtension(fileName)) != nullptr;
}

namespace detail {

Reader readerFor(std::string_view extension) {
    const auto format =
        std::find_if(kFormats.begin(), kFormats.end(), [&](const Format& f) { return f.extension == extension; });
    return format == kFormats.end() ? nullptr : format->read;
}

}  // namespace detail
}  // namespace loomvane
