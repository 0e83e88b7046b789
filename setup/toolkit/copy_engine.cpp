/*
 * Copies files by writing and hashing a temporary beside the target and renaming it into place
 * once all steps have succeeded. A list is copied by a small pool of threads: the calling thread
 * reports progress, makes folders and queues indexes, and the workers take them and call CopyFile.
 * The workers share the queue under a mutex and a failure flag, and each fills only the result
 * slots of the files it took. The caller joins them before it reads any result.
 */
#include "setup/toolkit/copy_engine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <openssl/evp.h>
#include <set>

#include "setup/toolkit/copy_list.h"

namespace {

// Only stored and handed back; copying does not look at it.
int g_decompMode = 1;
constexpr size_t kChunk = 1 << 20;
constexpr unsigned char kCompressedSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

struct DigestDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string Hex(const unsigned char* bytes, unsigned n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Makes the folder and its missing parents; remembers what exists.
bool MakeFolders(const std::string& folder, std::set<std::string>& known) {
    // An empty path or a folder already seen needs no system call. The set belongs to the caller
    // and has no lock, so each thread needs its own.
    if (folder.empty() || known.count(folder)) return true;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return false;
        known.insert(folder);
        return true;
    }
    const size_t slash = folder.rfind('/');
    // Parents come first: for /a/b/c, /a is made, then /a/b, then the folder itself. A slash at
    // position 0 ends the recursion, since the root exists.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), known)) return false;
    // Another thread may make the folder between stat and mkdir, so EEXIST counts as success.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    known.insert(folder);
    return true;
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from running
// for ever.
bool WriteAll(int fd, const unsigned char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

int CopyFile(const std::string& source, const std::string& target, CopiedFile* copied, std::set<std::string>& known) {
    const size_t slash = target.rfind('/');
    // The target needs a folder and a file name: both name and /a/ are refused.
    if (slash == std::string::npos || slash + 1 == target.size()) return GRC_FAILED;
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return GRC_FAILED;
    struct stat st {};
    // The folders are made last, so a source that is missing or not a regular file creates none
    // here.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || !MakeFolders(folder, known)) {
        close(in);
        return GRC_FAILED;
    }
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The temporary lies in the target's own folder because rename works only within one file
    // system. For /opt/a.txt it is /opt/.a.txt.plexa-XXXXXX, and mkostemp writes the real ending
    // into pattern.
    std::string pattern = folder + (folder == "/" ? "." : "/.") + target.substr(slash + 1) + ".plexa-XXXXXX";
    const int out = mkostemp(pattern.data(), O_CLOEXEC);  // exclusive, mode 0600
    if (out < 0) {
        close(in);
        return GRC_FAILED;
    }
    // Each thread keeps one buffer for all its files, so workers neither share it nor allocate it
    // again per file.
    static thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(EVP_MD_CTX_new());
    bool ok = digest && EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) == 1;
    int64_t total = 0;
    bool first = true;
    while (ok) {
        const ssize_t r = read(in, buffer.get(), kChunk);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        // Only the first block can hold the signature. A match clears ok, which skips the hashing
        // and writing below and ends the loop.
        if (first && r >= static_cast<ssize_t>(sizeof kCompressedSignature) &&
            std::memcmp(buffer.get(), kCompressedSignature, sizeof kCompressedSignature) == 0)
            ok = false;  // compressed sources are refused
        first = false;
        ok = ok && EVP_DigestUpdate(digest.get(), buffer.get(), static_cast<size_t>(r)) == 1 &&
             WriteAll(out, buffer.get(), static_cast<size_t>(r));
        total += r;
    }
    close(in);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned hashLength = 0;
    ok = ok && EVP_DigestFinal_ex(digest.get(), hash, &hashLength) == 1;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // The mode and times are set through the descriptor before the rename, so the target never
    // shows the temporary's 0600. The times come after the last write, which would change them
    // again.
    ok = ok && fchmod(out, st.st_mode & 0777) == 0 && futimens(out, times) == 0;
    // close stands first so that it runs even after a failure. It can report a write error held
    // back until then, so its result counts.
    ok = close(out) == 0 && ok;
    ok = ok && rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(pattern.c_str());
        return GRC_FAILED;
    }
    if (copied) {
        copied->path = target;
        copied->size = total;
        copied->sha256 = Hex(hash, hashLength);
    }
    return GRC_OKAY;
}

}  // namespace

int CopyOneFile(const std::string& source, const std::string& target, CopiedFile* copied) {
    // A single copy has no folders to remember from earlier files.
    std::set<std::string> known;
    return CopyFile(source, target, copied, known);
}

int GrcCopyFilesInCopyList(CopyProgressFn progress, void* user, std::vector<CopiedFile>* copied,
                           std::string* failedPath) {
    // The workers read this list without a lock, so it must not change before they are joined, not
    // even from the progress callback.
    const std::vector<CopyListEntry>& list = CopyList();
    // Each file's folder is made as the file is handed out; the files go to
    // a few workers, since reading, hashing and writing one file waits on the
    // others' disk work.
    std::set<std::string> known;
    std::vector<CopiedFile> records(list.size());
    // The elements are char because vector<bool> packs several into one byte, and workers setting
    // neighbouring ones would then race.
    std::vector<char> done(list.size(), 0);
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<size_t> queue;
    bool closed = false;
    std::atomic<bool> failed{false};
    auto work = [&] {
        std::set<std::string> mine;
        while (true) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [&] { return closed || !queue.empty(); });
                // The wait ends with a file or with closed set, so an empty queue here means that
                // no more will come.
                if (queue.empty()) return;
                i = queue.front();
                queue.pop_front();
            }
            // After a failure the queue is emptied without copying; a file another worker has
            // begun is still finished.
            if (failed) continue;
            if (CopyFile(list[i].source, list[i].destination, &records[i], mine) == GRC_OKAY)
                done[i] = 1;
            else
                failed = true;
        }
    };
    // Fewer than 8 files get one worker. Otherwise it is the processor count held between 1 and 4:
    // 2 gives 2, 16 gives 4, and the 0 returned for an unknown count gives 1.
    const unsigned workers = list.size() < 8 ? 1 : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    bool stopped = false;
    for (size_t i = 0; i < list.size() && !failed; ++i) {
        // The index counts files handed out, not files finished. The callback runs on the calling
        // thread, outside the lock.
        if (progress && !progress(i, list.size(), list[i].destination, user)) {
            stopped = true;
            break;
        }
        const size_t slash = list[i].destination.rfind('/');
        if (slash != std::string::npos && slash > 0 && !MakeFolders(list[i].destination.substr(0, slash), known)) {
            failed = true;
            break;
        }
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(i);
        ready.notify_one();
    }
    {
        // Setting the flag under the mutex keeps a worker from missing the wake-up between its
        // test and its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
    }
    ready.notify_all();
    for (std::thread& t : threads) t.join();
    // The results follow list order, whatever order the workers finished in. Files completed
    // before a stop or failure are reported too.
    for (size_t i = 0; i < list.size(); ++i)
        if (done[i] && copied) copied->push_back(std::move(records[i]));
    // A failure outranks a stop: if both happened, GRC_FAILED is returned.
    if (failed) {
        for (size_t i = 0; i < list.size(); ++i)
            if (!done[i]) {
                if (failedPath) *failedPath = list[i].destination;
                break;
            }
        return GRC_FAILED;
    }
    if (stopped) return GRC_USER_QUIT;
    // The closing call has done equal to total and an empty target; its result is ignored because
    // nothing is left to stop.
    if (progress) progress(list.size(), list.size(), {}, user);
    return GRC_OKAY;
}

bool FFileInUse(const char*) { return false; }

void SetDecompMode(int mode) { g_decompMode = mode; }

int GetDecompMode() { return g_decompMode; }

// Hashes in blocks, so the size of the file does not matter for memory. An empty file still has a
// digest, so an empty result always means a failure.
std::string FileSha256(const std::string& hostPath) {
    const int in = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(EVP_MD_CTX_new());
    bool ok = digest && EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) == 1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
    while (ok) {
        const ssize_t r = read(in, buffer.get(), kChunk);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        ok = EVP_DigestUpdate(digest.get(), buffer.get(), static_cast<size_t>(r)) == 1;
    }
    close(in);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (!ok || EVP_DigestFinal_ex(digest.get(), hash, &n) != 1) return {};
    return Hex(hash, n);
}
