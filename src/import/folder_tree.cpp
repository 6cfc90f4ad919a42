#include "import/folder_tree.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "design/formats.h"

namespace loomvane::detail {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Files counted by the walk before `counted` is told.
constexpr std::int64_t kProgressStep = 256;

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

}  // namespace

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

void walkBelow(Tree& tree, std::uint32_t top, std::vector<std::uint32_t>& candidates,
               const std::function<bool()>& stopped, const std::function<void(std::int64_t)>& counted) {
    std::vector<std::uint32_t> pending{top};
    OpenBranch branch;
    std::int64_t found = 0;
    while (!pending.empty() && !stopped()) {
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
        while (!stopped()) {
            const ::dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                break;
            }
            if (found >= kProgressStep) {
                counted(std::exchange(found, 0));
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
        counted(std::exchange(found, 0));
    }
}

}  // namespace loomvane::detail
