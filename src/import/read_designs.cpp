#include "import/read_designs.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

#include "design/design.h"
#include "design/formats.h"

namespace loomvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// FNV-1a, continued piece by piece: the hash of a path built up one folder at
// a time equals the hash of its whole text.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
std::uint64_t hashOn(std::uint64_t hash, std::string_view text) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

bool isAscii(std::string_view text) {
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

    // A dropped item, as given, and its standardized absolute path.
    std::uint32_t addItem(const fs::path& path) {
        std::error_code error;
        fs::path absolute = fs::absolute(path, error);
        if (error) {
            absolute = path;
        }
        std::string standard = absolute.lexically_normal().native();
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

    // The standardized absolute path, the identity that keeps a file from
    // being read twice in one import.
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

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Opens a walked folder by its path. A path longer than the system accepts in
// one call is opened in parts, each relative to the folder opened before it.
Descriptor openFolder(const Tree& tree, std::uint32_t folder) {
    const std::vector<std::uint32_t> chain = tree.chainTo(folder);
    std::string part(tree.rawName(chain.front()));
    Descriptor at;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const std::string_view separator = tree.separatorAfter(chain[i - 1], false);
        const std::string_view name = tree.rawName(chain[i]);
        if (part.size() + separator.size() + name.size() >= PATH_MAX) {
            at.reset(::openat(at.get() >= 0 ? at.get() : AT_FDCWD, part.c_str(), kFolderFlags));
            if (at.get() < 0) {
                return at;
            }
            part.assign(name);
        } else {
            part += separator;
            part += name;
        }
    }
    at.reset(::openat(at.get() >= 0 ? at.get() : AT_FDCWD, part.c_str(), kFolderFlags));
    return at;
}

// The folders open along the walk's current branch, so that a sub-folder is
// opened relative to its parent. Only the deepest few stay open: a deeper
// chain than that reopens a parent by its path when it gets back to it.
class OpenBranch {
public:
    // An open descriptor of `folder`, or -1.
    int open(const Tree& tree, std::uint32_t folder) {
        const std::uint32_t parent = tree[folder].parent;
        while (!branch_.empty() && branch_.back().first != parent) {
            branch_.pop_back();
        }
        Descriptor fd;
        if (!branch_.empty() && branch_.back().second.get() >= 0) {
            fd.reset(::openat(branch_.back().second.get(), tree.name(folder), kFolderFlags | O_NOFOLLOW));
        } else {
            fd = openFolder(tree, folder);
        }
        const int result = fd.get();
        branch_.emplace_back(folder, std::move(fd));
        if (branch_.size() > kOpenAtMost) {
            branch_[branch_.size() - kOpenAtMost - 1].second.reset();
        }
        return result;
    }

private:
    static constexpr std::size_t kOpenAtMost = 32;
    std::vector<std::pair<std::uint32_t, Descriptor>> branch_;
};

// Walks every item below the dropped folder `top` at any depth. Hidden items
// are left out and hidden folders not entered; links to folders are not
// followed, so a link to a parent cannot make the walk endless. Every folder
// is kept, as the path of what lies below it; of the other entries only those
// named like a design, which become `candidates` together with folders named
// like one (such a folder counts as unreadable). A folder that cannot be listed
// contributes nothing.
// Files counted by the walk before the promise's count is brought up to date.
constexpr std::int64_t kProgressStep = 256;

// The walk's count of files met, as the progress without a range.
class FoundFiles {
public:
    explicit FoundFiles(QPromise<ImportResult>& promise) : promise_(promise) {}
    void add(std::int64_t files) {
        found_ += files;
        promise_.setProgressValue(static_cast<int>(std::min<std::int64_t>(found_, INT_MAX)));
    }

private:
    QPromise<ImportResult>& promise_;
    std::int64_t found_ = 0;
};

void walkBelow(Tree& tree, std::uint32_t top, std::vector<std::uint32_t>& candidates,
               QPromise<ImportResult>& promise, FoundFiles& progress) {
    std::vector<std::uint32_t> pending{top};
    OpenBranch branch;
    std::int64_t found = 0;
    while (!pending.empty() && !promise.isCanceled()) {
        const std::uint32_t folder = pending.back();
        pending.pop_back();
        const int fd = branch.open(tree, folder);
        const int listing = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (dir == nullptr) {
            if (listing >= 0) {
                ::close(listing);
            }
            continue;
        }
        // Cancellation is looked at for every entry: one folder can hold
        // hundreds of thousands of them.
        while (!promise.isCanceled()) {
            const ::dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                break;
            }
            if (found >= kProgressStep) {
                progress.add(std::exchange(found, 0));
            }
            const std::string_view name = entry->d_name;
            if (name.empty() || name.front() == '.') {
                continue;
            }
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct ::stat info {};
                isFolder = ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            }
            const bool design = isDesignFileName(name);
            if (isFolder) {
                const std::uint32_t child = tree.addChild(folder, name);
                pending.push_back(child);
                if (design) {
                    candidates.push_back(child);
                }
            } else {
                ++found;
                if (design) {
                    candidates.push_back(tree.addChild(folder, name));
                }
            }
        }
        ::closedir(dir);
        progress.add(std::exchange(found, 0));
    }
}

// The whole content of the regular file `name` in the folder `folder` (a link
// is followed), or nothing. What the file system says before opening decides:
// folders, pipes, devices and files from the size limit on are never opened
// (opening a pipe would wait for a writer). The open file is checked again, in
// case it was replaced since.
bool readWholeFile(int folder, const char* name, std::vector<std::uint8_t>& bytes) {
    struct ::stat info {};
    const auto acceptable = [&info] {
        return S_ISREG(info.st_mode) && info.st_size >= 0 &&
               static_cast<std::uint64_t>(info.st_size) < kDesignFileLimitBytes;
    };
    if (::fstatat(folder, name, &info, 0) != 0 || !acceptable()) {
        return false;
    }
    const Descriptor fd(::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !acceptable()) {
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes.resize(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, size - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;  // the file shrank since: what was read is all there is
        } else if (errno != EINTR) {
            return false;
        }
    }
    bytes.resize(filled);
    return true;
}

// A design's name: its file name as UTF-8, bytes that are not UTF-8 shown as U+FFFD.
std::string displayName(std::string_view fileName) {
    return QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())).toStdString();
}

// The design with its figures, gathered here on the reading thread; null when
// unreadable. `source` is the file's standardized path, made only once the
// design was read.
SharedDesign readDesign(int folder, const char* path, std::string_view fileName, std::vector<std::uint8_t>& buffer,
                        const std::function<std::string()>& source) {
    if (!readWholeFile(folder, path, buffer)) {
        return nullptr;
    }
    try {
        Design design = Design::read(buffer, displayName(fileName));
        return queued(std::move(design), source());
    } catch (const JobError&) {
        return nullptr;
    }
}

// Identity of a candidate within one import: its standardized absolute path.
struct SamePath {
    const Tree* tree;
    std::size_t operator()(std::uint32_t node) const { return static_cast<std::size_t>((*tree)[node].hash); }
    bool operator()(std::uint32_t a, std::uint32_t b) const {
        return a == b || tree->standardPath(a) == tree->standardPath(b);
    }
};

}  // namespace

// Linux file names are bytes; Qt hands us paths as text.
fs::path localPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

ImportResult readDesigns(const QStringList& paths) {
    std::vector<fs::path> items;
    items.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& text : paths) {
        items.push_back(localPath(text));
    }
    QPromise<ImportResult> unwatched;
    return readDesigns(items, unwatched);
}

ImportResult readDesigns(const std::vector<fs::path>& paths, QPromise<ImportResult>& promise) {
    ImportResult result;
    FoundFiles found(promise);
    Tree tree;
    std::unordered_set<std::uint32_t, SamePath, SamePath> seen(0, SamePath{&tree}, SamePath{&tree});
    std::vector<std::uint32_t> toRead;
    std::vector<std::uint32_t> candidates;
    for (const fs::path& path : paths) {
        const std::uint32_t item = tree.addItem(path);
        candidates.clear();
        struct ::stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            walkBelow(tree, item, candidates, promise, found);
            PathOrder order(tree);
            std::stable_sort(candidates.begin(), candidates.end(), std::ref(order));
        } else {
            found.add(1);
            if (isDesignFileName(path.filename().native())) {
                candidates.push_back(item);
            }
        }
        if (promise.isCanceled()) {
            return result;
        }
        for (const std::uint32_t candidate : candidates) {
            if (seen.insert(candidate).second) {
                toRead.push_back(candidate);
            }
        }
    }
    promise.setProgressRange(0, static_cast<int>(std::min<std::size_t>(toRead.size(), INT_MAX)));
    int read = 0;
    // Files are opened relative to their folder, kept open while the next
    // file is in the same one: a path of any length is read this way.
    std::uint32_t openFolderNode = kNone;
    Descriptor openFolderFd;
    std::vector<std::uint8_t> buffer;
    for (const std::uint32_t candidate : toRead) {
        if (promise.isCanceled()) {
            return result;
        }
        const std::uint32_t folder = tree[candidate].parent;
        SharedDesign design;
        if (folder == kNone) {
            const fs::path& path = paths[tree[candidate].item];
            design = readDesign(AT_FDCWD, path.c_str(), path.filename().native(), buffer,
                                [&] { return tree.standardPath(candidate); });
        } else {
            if (folder != openFolderNode) {
                openFolderFd = openFolder(tree, folder);
                openFolderNode = folder;
            }
            if (openFolderFd.get() >= 0) {
                design = readDesign(openFolderFd.get(), tree.name(candidate), tree.rawName(candidate), buffer,
                                    [&] { return tree.standardPath(candidate); });
            }
        }
        if (design) {
            result.designs.push_back(std::move(design));
        } else {
            ++result.failed;
        }
        promise.setProgressValue(++read);
    }
    return result;
}

const QStringList& sampleFileNames() {
    static const QStringList names{QStringLiteral("Dahlia badge.dst"), QStringLiteral("Marigold patch.pes"),
                                   QStringLiteral("Compass mark.dst")};
    return names;
}

std::vector<SharedDesign> readSamples(const QStringList& folders) {
    std::vector<SharedDesign> samples;
    std::vector<std::uint8_t> buffer;
    for (const QString& name : sampleFileNames()) {
        for (const QString& folder : folders) {
            const fs::path path = localPath(folder) / localPath(name);
            const auto source = [&] {
                std::error_code error;
                const fs::path absolute = fs::absolute(path, error);
                return (error ? path : absolute).lexically_normal().native();
            };
            if (SharedDesign design = readDesign(AT_FDCWD, path.c_str(), path.filename().native(), buffer, source)) {
                samples.push_back(std::move(design));
                break;
            }
        }
    }
    return samples;
}

}  // namespace loomvane
