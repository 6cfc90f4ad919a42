#include "desk/design_import.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "design/design.h"

namespace loomvane {
namespace {

namespace fs = std::filesystem;

// An item to look at; `listedAsRegular` when the folder listing already says
// it is a plain file (not a link), which spares asking the file system again.
struct Candidate {
    fs::path path;
    bool listedAsRegular = false;
};

bool isHidden(const fs::path& path) {
    const std::string name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

// Every item below `folder` at any depth, folders included. Hidden items are
// left out and hidden folders not entered; links to folders are listed but not
// followed, so a link to a parent cannot make the walk endless. A folder that
// cannot be listed contributes nothing.
void collectBelow(const fs::path& folder, std::vector<Candidate>& items, const std::stop_token& stop,
                  ImportProgress* progress) {
    std::vector<fs::path> pending{folder};
    while (!pending.empty() && !stop.stop_requested()) {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, error);
        // The stop request is looked at for every entry: one folder can hold
        // hundreds of thousands of them, and closing the window waits for this.
        for (const fs::directory_iterator end; !error && it != end && !stop.stop_requested(); it.increment(error)) {
            const fs::path& item = it->path();
            if (isHidden(item)) {
                continue;
            }
            std::error_code statusError;
            const fs::file_type type = it->symlink_status(statusError).type();
            if (type == fs::file_type::directory) {
                pending.push_back(item);
            } else if (progress != nullptr) {
                progress->found.fetch_add(1, std::memory_order_relaxed);
            }
            items.push_back({item, type == fs::file_type::regular});
        }
    }
}

// The sort key of a path: its text in canonical composition (NFC) as UTF-8,
// whose byte order is code-point order. A name that is not UTF-8 sorts by its bytes.
std::string sortKey(const fs::path& path) {
    const std::string& bytes = path.native();
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return bytes;
    }
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw) {
        return bytes;
    }
    return text.normalized(QString::NormalizationForm_C).toStdString();
}

void sortByPath(std::vector<Candidate>& candidates) {
    std::vector<std::pair<std::string, Candidate>> keyed;
    keyed.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        keyed.emplace_back(sortKey(candidate.path), std::move(candidate));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        candidates[i] = std::move(keyed[i].second);
    }
}

// The whole content of a regular file (a link is followed) under the size
// limit, or nothing. Folders, pipes and devices are never opened: opening a
// pipe would wait for a writer. The open file is checked again, in case it
// was replaced after the folder was listed.
bool readWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, bool listedAsRegular) {
    if (!listedAsRegular) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::is_regular_file(status)) {
            return false;
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct ::stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<std::uint64_t>(info.st_size) < kDesignFileLimitBytes;
    if (ok) {
        const auto size = static_cast<std::size_t>(info.st_size);
        bytes.resize(size);
        std::size_t filled = 0;
        while (ok && filled < size) {
            const ssize_t got = ::read(fd, bytes.data() + filled, size - filled);
            if (got > 0) {
                filled += static_cast<std::size_t>(got);
            } else if (got == 0) {
                break;  // the file shrank since: what was read is all there is
            } else if (errno != EINTR) {
                ok = false;
            }
        }
        bytes.resize(filled);
    }
    ::close(fd);
    return ok;
}

// The design's name: the last path component as UTF-8, bytes that are not
// UTF-8 shown as U+FFFD.
std::string displayName(const fs::path& path) {
    const std::string bytes = path.filename().native();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::optional<Design> readDesign(const fs::path& path, std::vector<std::uint8_t>& buffer,
                                 bool listedAsRegular = false) {
    if (!readWholeFile(path, buffer, listedAsRegular)) {
        return std::nullopt;
    }
    try {
        return Design::read(buffer, displayName(path));
    } catch (const JobError&) {
        return std::nullopt;
    }
}

}  // namespace

// Linux file names are bytes; Qt hands us paths as text.
fs::path localPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

ImportResult readDesigns(const QStringList& paths, std::stop_token stop, ImportProgress* progress) {
    std::vector<fs::path> items;
    items.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& text : paths) {
        items.push_back(localPath(text));
    }
    return readDesigns(items, std::move(stop), progress);
}

ImportResult readDesigns(const std::vector<fs::path>& paths, std::stop_token stop, ImportProgress* progress) {
    ImportResult result;
    std::unordered_set<std::string> seen;
    std::vector<Candidate> toRead;
    for (const fs::path& item : paths) {
        std::vector<Candidate> candidates;
        std::error_code error;
        if (fs::is_directory(item, error)) {
            collectBelow(item, candidates, stop, progress);
        } else {
            candidates.push_back({item});
            if (progress != nullptr) {
                progress->found.fetch_add(1, std::memory_order_relaxed);
            }
        }
        if (stop.stop_requested()) {
            return result;
        }
        sortByPath(candidates);
        for (Candidate& candidate : candidates) {
            const std::string extension = lowercaseExtension(candidate.path.filename().native());
            if (extension != "dst" && extension != "pes") {
                continue;
            }
            std::error_code absoluteError;
            fs::path absolute = fs::absolute(candidate.path, absoluteError);
            if (absoluteError) {
                absolute = candidate.path;
            }
            if (seen.insert(absolute.lexically_normal().native()).second) {
                toRead.push_back(std::move(candidate));
            }
        }
    }
    if (progress != nullptr) {
        progress->total.store(static_cast<std::int64_t>(toRead.size()), std::memory_order_relaxed);
    }
    std::vector<std::uint8_t> buffer;
    for (const auto& [candidate, listedAsRegular] : toRead) {
        if (stop.stop_requested()) {
            return result;
        }
        if (std::optional<Design> design = readDesign(candidate, buffer, listedAsRegular)) {
            result.designs.push_back(std::move(*design));
        } else {
            ++result.failed;
        }
        if (progress != nullptr) {
            progress->read.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return result;
}

const QStringList& sampleFileNames() {
    static const QStringList names{QStringLiteral("Dahlia badge.dst"), QStringLiteral("Marigold patch.pes"),
                                   QStringLiteral("Compass mark.dst")};
    return names;
}

std::vector<Design> readSamples(const QStringList& folders) {
    std::vector<Design> samples;
    std::vector<std::uint8_t> buffer;
    for (const QString& name : sampleFileNames()) {
        for (const QString& folder : folders) {
            if (std::optional<Design> design = readDesign(localPath(folder) / localPath(name), buffer)) {
                samples.push_back(std::move(*design));
                break;
            }
        }
    }
    return samples;
}

}  // namespace loomvane
