// What an import keeps of the folders it walks, and the walk itself. For the
// import's reading only: the types here are its working state.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace loomvane::detail {

namespace fs = std::filesystem;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// FNV-1a, continued piece by piece: the hash of a path built up one folder at
// a time equals the hash of its whole text.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
inline std::uint64_t hashOn(std::uint64_t hash, std::string_view text) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

inline bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What an import keeps of the items it walks: every folder and every entry
// named like a design, each as a name and the index of its folder. Nothing
// else below a folder is kept, and no path is stored whole, so the memory
// grows with the design files found and the folders, not with every entry or
// with the depth. The top node of each dropped item holds the item's text.
class Tree {
public:
    struct Node {
        std::uint64_t rawAt = 0;   // name bytes in the arena, followed by a NUL
        std::uint64_t keyAt = 0;   // the name in canonical composition (NFC); the raw name when the same
        std::uint32_t rawSize = 0;
        std::uint32_t keySize = 0;
        std::uint32_t parent = kNone;
        std::uint32_t depth = 0;
        std::uint32_t item = 0;    // the dropped item it belongs to
        bool utf8 = true;          // the whole path up to here is UTF-8
        std::uint64_t hash = 0;    // of the standardized absolute path
    };

    // A dropped item, as given, and its standardized absolute path: links and
    // ".." resolved as the file system does (a link followed by ".." leads
    // beside the link's target, not back beside the link), where it can.
    std::uint32_t addItem(const fs::path& path) {
        std::error_code error;
        fs::path absolute = fs::absolute(path, error);
        if (error) {
            absolute = path;
        }
        fs::path resolved = fs::weakly_canonical(absolute, error);
        if (error) {
            resolved = absolute.lexically_normal();
        }
        std::string standard = resolved.native();
        if (standard.size() > 1 && standard.back() == '/') {
            standard.pop_back();
        }
        Node node;
        node.item = static_cast<std::uint32_t>(items_.size());
        node.hash = hashOn(kHashStart, standard);
        items_.push_back(std::move(standard));
        setName(node, path.native(), true);
        return push(node);
    }

    std::uint32_t addChild(std::uint32_t parent, std::string_view name) {
        const Node& folder = nodes_[parent];
        Node node;
        node.parent = parent;
        node.depth = folder.depth + 1;
        node.item = folder.item;
        node.hash = hashOn(hashOn(folder.hash, separatorAfter(parent, true)), name);
        setName(node, name, folder.utf8);
        return push(node);
    }

    const Node& operator[](std::uint32_t index) const { return nodes_[index]; }
    const char* name(std::uint32_t index) const { return arena_.data() + nodes_[index].rawAt; }
    std::string_view rawName(std::uint32_t index) const { return {name(index), nodes_[index].rawSize}; }
    std::string_view keyName(std::uint32_t index) const {
        return {arena_.data() + nodes_[index].keyAt, nodes_[index].keySize};
    }

    // The text between a folder and the name of an entry in it: none after a
    // dropped item that already ends with a separator ("/", "in/").
    std::string_view separatorAfter(std::uint32_t folder, bool standardized) const {
        const Node& node = nodes_[folder];
        if (node.parent == kNone) {
            const std::string_view text = standardized ? std::string_view(items_[node.item]) : rawName(folder);
            return !text.empty() && text.back() == '/' ? "" : "/";
        }
        return "/";
    }

    // The standardized absolute path: what first keeps a file from being read
    // twice in one import, before its identity on the file system does.
    std::string standardPath(std::uint32_t index) const {
        std::vector<std::uint32_t> chain = chainTo(index);
        std::string path = items_[nodes_[chain.front()].item];
        for (std::size_t i = 1; i < chain.size(); ++i) {
            path += separatorAfter(chain[i - 1], true);
            path += rawName(chain[i]);
        }
        return path;
    }

    // The nodes from the dropped item down to `index`.
    std::vector<std::uint32_t> chainTo(std::uint32_t index) const {
        std::vector<std::uint32_t> chain;
        chainTo(index, chain);
        return chain;
    }
    void chainTo(std::uint32_t index, std::vector<std::uint32_t>& chain) const {
        chain.resize(nodes_[index].depth + 1);
        for (std::size_t i = chain.size(); i-- > 0; index = nodes_[index].parent) {
            chain[i] = index;
        }
    }

private:
    std::uint32_t push(const Node& node) {
        nodes_.push_back(node);
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }

    void setName(Node& node, std::string_view name, bool parentUtf8) {
        node.rawAt = arena_.size();
        node.rawSize = static_cast<std::uint32_t>(name.size());
        arena_.append(name);
        arena_.push_back('\0');
        node.keyAt = node.rawAt;
        node.keySize = node.rawSize;
        node.utf8 = parentUtf8;
        if (isAscii(name)) {
            return;
        }
        const QByteArray raw = QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
        const QString text = QString::fromUtf8(raw);
        if (text.toUtf8() != raw) {
            node.utf8 = false;
            return;
        }
        const QByteArray composed = text.normalized(QString::NormalizationForm_C).toUtf8();
        if (composed != raw) {
            node.keyAt = arena_.size();
            node.keySize = static_cast<std::uint32_t>(composed.size());
            arena_.append(composed.constData(), static_cast<std::size_t>(composed.size()));
        }
    }

    std::vector<Node> nodes_;
    std::string arena_;
    std::vector<std::string> items_;  // standardized absolute path of each dropped item
};

// Orders the entries of one dropped item by their path text: in canonical
// composition (NFC) as UTF-8, whose byte order is code-point order; a path
// that is not UTF-8 by its bytes. The text is never put together: entries of
// one folder compare by their names, others piece by piece along their folders.
class PathOrder {
public:
    explicit PathOrder(const Tree& tree) : tree_(tree) {}

    bool operator()(std::uint32_t a, std::uint32_t b) {
        const bool composedA = tree_[a].utf8;
        const bool composedB = tree_[b].utf8;
        if (composedA == composedB && tree_[a].parent == tree_[b].parent && tree_[a].parent != kNone) {
            return piece(a, composedA) < piece(b, composedB);
        }
        tree_.chainTo(a, chainA_);
        tree_.chainTo(b, chainB_);
        // The same folders spell the same text when both paths are read alike.
        std::size_t common = 0;
        if (composedA == composedB) {
            while (common < chainA_.size() && common < chainB_.size() && chainA_[common] == chainB_[common]) {
                ++common;
            }
        }
        pieces(chainA_, common, composedA, piecesA_);
        pieces(chainB_, common, composedB, piecesB_);
        return lexicographicallyLess(piecesA_, piecesB_);
    }

private:
    std::string_view piece(std::uint32_t node, bool composed) const {
        return composed ? tree_.keyName(node) : tree_.rawName(node);
    }

    void pieces(const std::vector<std::uint32_t>& chain, std::size_t from, bool composed,
                std::vector<std::string_view>& out) const {
        out.clear();
        for (std::size_t i = from; i < chain.size(); ++i) {
            if (i > 0) {
                out.push_back(tree_.separatorAfter(chain[i - 1], false));
            }
            out.push_back(piece(chain[i], composed));
        }
    }

    // Byte order of the two concatenations, unsigned as std::string compares.
    static bool lexicographicallyLess(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
        std::size_t ia = 0, ib = 0, oa = 0, ob = 0;
        while (true) {
            while (ia < a.size() && oa == a[ia].size()) {
                ++ia;
                oa = 0;
            }
            while (ib < b.size() && ob == b[ib].size()) {
                ++ib;
                ob = 0;
            }
            if (ia == a.size() || ib == b.size()) {
                return ia == a.size() && ib != b.size();
            }
            const std::size_t n = std::min(a[ia].size() - oa, b[ib].size() - ob);
            const int order = std::memcmp(a[ia].data() + oa, b[ib].data() + ob, n);
            if (order != 0) {
                return order < 0;
            }
            oa += n;
            ob += n;
        }
    }

    const Tree& tree_;
    std::vector<std::uint32_t> chainA_, chainB_;
    std::vector<std::string_view> piecesA_, piecesB_;
};

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Opens a walked folder by its path; a descriptor of -1 when it cannot.
Descriptor openFolder(const Tree& tree, std::uint32_t folder);

// Walks every item below the dropped folder `top` at any depth. Hidden items
// are left out and hidden folders not entered; links to folders are not
// followed, so a link to a parent cannot make the walk endless. Every folder
// is kept, as the path of what lies below it; of the other entries only those
// named like a design, which become `candidates` together with folders named
// like one (such a folder counts as unreadable). A folder that cannot be listed
// contributes nothing.
// `stopped` is looked at for every entry; `counted` is told the files met, a
// batch at a time.
void walkBelow(Tree& tree, std::uint32_t top, std::vector<std::uint32_t>& candidates,
               const std::function<bool()>& stopped, const std::function<void(std::int64_t)>& counted);

}  // namespace loomvane::detail
