// Reading designs from the files and folders the operator dropped or chose.
//
// Plain functions of paths: no widgets and no shared state, so an import can
// run them on a worker thread and a test on a temporary folder.
#pragma once

#include <QStringList>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <vector>

#include "design/design.h"

namespace loomvane {

struct ImportResult {
    std::vector<Design> designs;  // in reading order
    std::int64_t failed = 0;      // DST/PES candidates that could not be read
    std::vector<DesignFigures> figures = {};  // of each design, gathered as it is read
};

// How far an import has got, for the window to show while it runs. Written by
// the import's thread, read from any other.
struct ImportProgress {
    std::atomic<std::int64_t> found{0};   // files met by the folder walk so far
    std::atomic<std::int64_t> total{-1};  // design files to read; -1 while the walk runs
    std::atomic<std::int64_t> read{0};    // design files read so far, readable or not
};

// Expands each folder into every file below it (hidden items and links to
// folders left out), sorts each item's candidates by path, keeps the design
// files (isDesignFileName) not seen before in this import and reads them one after another.
// All folders are walked before the first file is read; the walk keeps only
// the folders and the entries named like a design, so its memory grows with
// those. A file is refused from what the file system says of it (not a
// regular file, or at or over the size limit) without being opened, and is
// opened relative to its folder, so a design deeper than the longest path the
// system takes is read like any other. A stop request ends
// the import early with what was read so far; `progress`, when given, is kept
// up to date throughout.
ImportResult readDesigns(const QStringList& paths, std::stop_token stop = {}, ImportProgress* progress = nullptr);
// The same for paths in the file system's own bytes, so that a dropped item
// whose name is not UTF-8 is still found.
ImportResult readDesigns(const std::vector<std::filesystem::path>& paths, std::stop_token stop = {},
                         ImportProgress* progress = nullptr);

// Where the memory of the designs comes from and how it goes back. With
// glibc's own settings a replaced queue stays resident: freeing the first
// large queue raises glibc's threshold for giving a large block its own
// mapping, so later queues are carved from the heaps, and the heaps of the
// pool threads that read them are not all given back by malloc_trim. This
// fixes the threshold, so that every block of 128 KiB or more (a design of
// some 3,300 movements) has its own mapping and goes back when it is freed,
// and keeps every thread on the one main heap, which returnFreedMemory()
// trims whole. The heap part only holds when this runs before the process
// starts its second thread: the program calls it first thing in main(); the
// window calls it again for the threshold. Does nothing where the C library
// is not glibc.
void keepDesignMemoryReturnable();
// After a replaced queue is freed: hands the free pages that smaller designs,
// names and lists left inside the heaps back to the system.
void returnFreedMemory();

// A path as Qt gives it, in the file system's bytes.
std::filesystem::path localPath(const QString& path);

// The shipped samples, in queue order, each as "name.ext".
const QStringList& sampleFileNames();

// Each sample from the first folder that holds a readable copy; missing or
// unreadable samples are left out.
std::vector<Design> readSamples(const QStringList& folders);

}  // namespace loomvane
