#include "import/read_designs.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

#include "design/design.h"
#include "design/formats.h"
#include "import/folder_tree.h"

namespace loomvane {
namespace {

namespace fs = std::filesystem;
using detail::Descriptor;
using detail::kNone;
using detail::PathOrder;
using detail::Tree;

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
            detail::walkBelow(
                tree, item, candidates, [&promise] { return promise.isCanceled(); },
                [&found](std::int64_t files) { found.add(files); });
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
                openFolderFd = detail::openFolder(tree, folder);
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
