// Reading designs from the files and folders the operator dropped or chose.
//
// Plain functions of paths: no widgets and no shared state, so an import can
// run them on a worker thread and a test on a temporary folder.
#pragma once

#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <vector>

#include "design/design.h"

namespace loomvane {

struct ImportResult {
    std::vector<Design> designs;  // in reading order
    std::int64_t failed = 0;      // DST/PES candidates that could not be read
};

// Expands each folder into every file below it (hidden items and links to
// folders left out), sorts each item's candidates by path, keeps the "dst" and
// "pes" files not seen before in this import and reads them one after another.
// A stop request ends the walk early with what was read so far.
ImportResult readDesigns(const QStringList& paths, std::stop_token stop = {});
// The same for paths in the file system's own bytes, so that a dropped item
// whose name is not UTF-8 is still found.
ImportResult readDesigns(const std::vector<std::filesystem::path>& paths, std::stop_token stop = {});

// A path as Qt gives it, in the file system's bytes.
std::filesystem::path localPath(const QString& path);

// The shipped samples, in queue order, each as "name.ext".
const QStringList& sampleFileNames();

// Each sample from the first folder that holds a readable copy; missing or
// unreadable samples are left out.
std::vector<Design> readSamples(const QStringList& folders);

}  // namespace loomvane
