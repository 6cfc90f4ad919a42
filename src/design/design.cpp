#include "design/design.h"

#include <algorithm>
#include <random>

#include "design/readers.h"
#include "design/step.h"

namespace loomvane {
namespace {

DesignId freshId() {
    // One generator per thread, seeded once: designs are created by the
    // thousand during an import, and random_device may be a system call.
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64{seed};
    }()};
    DesignId id{generator(), generator()};
    // Version 4 (random) and the RFC 4122 variant, so it is a well-formed UUID.
    id.high = (id.high & ~std::uint64_t{0xF000}) | 0x4000;
    id.low = (id.low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);
    return id;
}

}  // namespace

Design::Design(std::string name, std::vector<Movement> moves, std::int64_t colors)
    : name(std::move(name)), moves(std::move(moves)), colors(colors), id_(freshId()) {}

std::int64_t Design::stitches() const {
    return std::count_if(moves.begin(), moves.end(), [](const Movement& m) { return !m.jump; });
}

std::int64_t Design::longJumps() const {
    return std::count_if(moves.begin(), moves.end(), [](const Movement& m) { return m.alert(); });
}

DesignBounds Design::bounds() const {
    DesignBounds box;
    for (const Movement& m : moves) {
        box.include(m);
    }
    return box;
}

DesignFigures Design::figures() const {
    DesignFigures f;
    f.colors = colors;
    for (const Movement& m : moves) {
        f.stitches += m.jump ? 0 : 1;
        f.longJumps += m.alert() ? 1 : 0;
        f.include(m);
    }
    return f;
}

void DesignBounds::include(const Movement& m) {
    minX = std::min(minX, m.x);
    maxX = std::max(maxX, m.x);
    minY = std::min(minY, m.y);
    maxY = std::max(maxY, m.y);
}

DesignSize DesignBounds::size() const {
    return {static_cast<double>(maxX - minX) / 10.0, static_cast<double>(maxY - minY) / 10.0};
}

void Design::add(std::int64_t dx, std::int64_t dy, bool jump) {
    std::int64_t x = dx, y = dy;
    if (!moves.empty()) {
        x += moves.back().x;
        y += moves.back().y;
    }
    moves.push_back(Movement{x, y, colors - 1, jump, detail::stepLengthMM(dx, dy)});
}

Design Design::read(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() >= kDesignFileLimitBytes) {
        throw JobError(detail::kTooLarge);
    }
    Design design{std::string(name)};
    const detail::Reader reader = detail::readerFor(lowercaseExtension(name));
    if (reader == nullptr) {
        throw JobError(detail::kUnsupported);
    }
    reader(bytes, design);
    return design;
}

std::string lowercaseExtension(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = last.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string extension(last.substr(dot + 1));
    // ASCII folding suffices: every extension read is ASCII, and no other
    // character lower-cases to one of its letters.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

}  // namespace loomvane
