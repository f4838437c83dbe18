/*
 * Resolves resource names to paths, reads files whole and writes them, either as plain files or
 * through SDL. The setters store folders with a trailing '/', so that a lookup can build each
 * candidate path by joining strings. A read by name goes through fullPath(), which probes the
 * candidates with isFile(), and then through readFile(). One mutex guards the folder strings,
 * while the static helpers take no lock and depend only on the archive switch. That switch must be
 * set before the first lookup, since probing and reading both follow it.
 */
#include "engine/Files.h"

#include <SDL.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Atomic because the static helpers read it on any thread without holding the mutex.
std::atomic<bool> g_archive{false};

bool throughArchive(const std::string& path) {
    return g_archive.load() && !path.empty() && path[0] != '/';
}

// Reads a whole file through SDL's file access (an asset of the app package on Android).
bool readThroughSdl(const std::string& path, std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        VLOGW("Files", "cannot open %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    std::string data;
    // A negative size means SDL cannot tell the length: nothing is reserved, and the check after
    // the loop then accepts whatever was read.
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) data.reserve(static_cast<size_t>(size));
    char buf[16384];
    size_t n = 0;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) data.append(buf, n);
    // A short read that is not the end: SDL reports 0 for both, so the size tells them apart.
    bool complete = size < 0 || static_cast<Sint64>(data.size()) == size;
    SDL_RWclose(rw);
    if (!complete) {
        VLOGW("Files", "cannot read %s: %lld of %lld bytes", path.c_str(),
              static_cast<long long>(data.size()), static_cast<long long>(size));
        return false;
    }
    out = std::move(data);
    return true;
}

}  // namespace

void Files::setArchiveAccess(bool on) {
    g_archive.store(on);
}

Files& Files::instance() {
    static Files files;
    return files;
}

void Files::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = dir;
    // An empty root stays empty, so candidates remain relative and can still go through the
    // archive; adding '/' would make them absolute.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.clear();
    // Taken by value so that the slash can be added to the copy. An empty entry stays empty and
    // stands for the root itself.
    for (std::string p : paths) {
        if (!p.empty() && p.back() != '/') p += '/';
        paths_.push_back(p);
    }
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

void Files::setWritableDir(const std::string& dir) {
    std::error_code ec;
    // The error code overload reports failure without throwing. The directory is recorded below
    // even if it could not be created, so later writes fail and log on their own.
    fs::create_directories(dir, ec);
    if (ec)
        VLOGE("Files", "cannot create writable directory %s: %s", dir.c_str(),
              ec.message().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    writable_ = dir;
    if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

std::string Files::writableDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writable_;
}

bool Files::isFile(const std::string& path) {
    struct stat st;
    if (throughArchive(path)) {
        // A folder under the working directory would open as a file with the C library.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
        // Opening is the existence test here, because stat() does not see files inside the app
        // package.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return false;
        SDL_RWclose(rw);
        return true;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isFile(name) ? name : "";
    // Held during all the probes, so isFile() must never lock this mutex: it is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& p : paths_) {
        // With root "/res/" and name "a.png", the entry "ja/" gives "/res/ja/a.png", while the
        // absolute entry "/dl/" gives "/dl/a.png".
        std::string candidate = (!p.empty() && p[0] == '/') ? p + name : root_ + p + name;
        if (isFile(candidate)) return candidate;
    }
    std::string candidate = root_ + name;
    return isFile(candidate) ? candidate : "";
}

bool Files::readFile(const std::string& path, std::string& out) {
    out.clear();
    if (throughArchive(path)) return readThroughSdl(path, out);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VLOGW("Files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        VLOGW("Files", "cannot read %s", path.c_str());
        return false;
    }
    // An empty file ends up here too and counts as a success with empty text.
    out = ss.str();
    return true;
}

bool Files::readText(const std::string& name, std::string& out) const {
    out.clear();
    std::string path = fullPath(name);
    if (path.empty()) {
        VLOGW("Files", "%s: not found in the search paths", name.c_str());
        return false;
    }
    return readFile(path, out);
}

bool Files::readBytes(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string text;
    if (!readText(name, text)) return false;
    out.assign(text.begin(), text.end());
    return true;
}

bool Files::writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        VLOGE("Files", "cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffered bytes, so a full disk may show only now; the stream must be
    // tested after this, not before.
    out.close();
    if (!out) {
        VLOGE("Files", "cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool Files::writeFileAtomic(const std::string& path, const std::string& data) {
    // The temporary file sits beside its target, which keeps both on one file system as rename()
    // requires.
    std::string tmp = path + ".tmp";
    if (!writeFile(tmp, data)) {
        // A full disk leaves a part of the file: nothing of a failed write stays behind.
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        VLOGE("Files", "cannot replace %s: %s", path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
