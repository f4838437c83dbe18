// Files: finds the program's resources by name and reads them, and names the writable
// directory. A name is looked up in the ordered search paths (each relative to the resource
// root, or absolute), then in the resource root itself; the first existing file wins.
//
// Ownership and lifecycle: one process-wide context, `Files::instance()`, created on first use
// and never freed; the program sets the root, the search paths and the writable directory at
// start-up. Thread: main thread for setters; lookups and reads are safe from any thread once
// start-up is done (they only read the path lists).
//
// On Android the resources are the app package's assets, which only SDL's file access can
// open: the app sets a relative resource root ("") and turns on archive access, and relative
// paths are then found and read through SDL_RWFromFile (which looks in the app's internal
// storage and then among its assets); absolute paths, such as the writable directory's
// files, stay plain files.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Files {
  public:
    static Files& instance();

    // The folder that relative search paths and bare names are resolved against.
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return root_; }

    // Replaces the search paths; relative entries are taken relative to the resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> searchPaths() const;

    // Whether relative paths are opened through SDL's file access (see above); off by default.
    // Set at start-up, before any lookup.
    static void setArchiveAccess(bool on);

    // The writable directory (created if missing), with a trailing '/'; "" until set.
    void setWritableDir(const std::string& dir);
    std::string writableDir() const;

    // The full path of the first match of `name` (search paths in order, then the root), or
    // "" when no file of that name exists. An absolute `name` is returned as it is when it
    // exists.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }

    // Read a whole file found through fullPath(). False (and a log line tagged "Files" with
    // the name and reason) when it is missing or unreadable; `out` is then left empty.
    bool readText(const std::string& name, std::string& out) const;
    bool readBytes(const std::string& name, std::vector<uint8_t>& out) const;

    // Plain file helpers on real paths (no search): read, write (truncating), write through
    // a temporary file and rename (atomic replacement; a failed one leaves neither the old file
    // changed nor the temporary file behind). False on failure, logged. readFile()
    // and isFile() take a relative path through SDL's file access when archive access is on.
    static bool readFile(const std::string& path, std::string& out);
    static bool writeFile(const std::string& path, const std::string& data);
    static bool writeFileAtomic(const std::string& path, const std::string& data);
    static bool isFile(const std::string& path);

  private:
    Files() = default;
    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
};

}  // namespace engine
