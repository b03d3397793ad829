// Walking the source and reading its files.
#include "tools/lumivox-pack/SourceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// Reads a regular file whole; a link is not followed (links inside the source are opened by
// their target's path).
bool ReadRegularFile(const fs::path& path, std::string& bytes, std::string& error) {
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer, and O_NOFOLLOW makes it fail
  // if the last component has become a link since the walk.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // SomeEntryUnreadable looks for reasons beginning "cannot read", so this wording decides its
    // answer; the two refusals below do not match it.
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  // The type and size are asked of the open descriptor, so they belong to the very file that is
  // read, even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = "not a regular file";
    return false;
  }
  // Checked before the buffer is allocated; a file of exactly 16,777,216 bytes still passes.
  if (static_cast<uintmax_t>(st.st_size) > kLargestSourceFile) {
    close(fd);
    error = "larger than 16 MB: no text art is";
    return false;
  }
  bytes.assign(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    // One read may return less than asked, so the loop goes on from done. Bytes added after the
    // size was taken are not read.
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);  // a file that shrank meanwhile gives what it holds
  close(fd);
  return true;
}

PackEntry EntryFor(const std::string& name, const fs::path& path) {
  // The path is captured by value because the entry outlives this call; no file is opened until
  // the reader is called.
  return {name, [path](std::string& bytes, std::string& error) {
            return ReadRegularFile(path, bytes, error);
          }};
}

// Compares whole components, so with root /src/art the path /src/art/a is inside and /src/art2 is
// not. Both paths must be canonical, or a link or ".." could give a wrong answer.
bool Inside(const fs::path& root, const fs::path& path) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

}  // namespace

bool CollectSourceEntries(const fs::path& source, std::vector<PackEntry>& entries,
                          std::vector<SkippedSource>& skipped, std::string& error) {
  std::error_code ec;
  fs::file_status top = fs::status(source, ec);
  if (fs::is_regular_file(top)) {
    entries.push_back(EntryFor(source.filename().string(), source));
    return true;
  }
  if (!fs::is_directory(top)) {
    error = "no such folder or file";
    return false;
  }
  fs::path root = fs::canonical(source, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  std::vector<std::pair<std::string, fs::path>> found;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  if (ec) {
    error = ec.message();
    return false;
  }
  // A failed increment sets ec and ends the walk, so the test after the loop turns it into a
  // failure of the whole source, before any entry is added.
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& e = *it;
    std::string leaf = e.path().filename().string();
    std::string name = e.path().lexically_relative(root).generic_string();
    if (!leaf.empty() && leaf[0] == '.') {
      // Skipping the name alone would still let the iterator descend into the hidden folder.
      if (e.is_directory(ec) && !e.is_symlink(ec)) it.disable_recursion_pending();
      continue;
    }
    fs::file_status st = e.symlink_status(ec);
    if (fs::is_symlink(st)) {
      // A dangling link fails here and is reported like one that leads outside.
      fs::path target = fs::canonical(e.path(), ec);
      if (ec || !Inside(root, target)) {
        fs::path to = fs::read_symlink(e.path(), ec);
        skipped.push_back(
            {name, "a link out of the source (to " + to.string() + "): not followed"});
        ec.clear();
      } else if (fs::is_regular_file(fs::status(target, ec))) {
        // The entry keeps the link's name but takes the target's path, since ReadRegularFile
        // refuses to open a link.
        found.emplace_back(name, target);
      } else {
        skipped.push_back({name, "a link to a folder inside the source: not followed"});
      }
      continue;
    }
    if (fs::is_directory(st)) continue;
    if (!fs::is_regular_file(st)) {
      skipped.push_back({name, "not a regular file"});
      continue;
    }
    found.emplace_back(name, e.path());
  }
  if (ec) {
    error = ec.message();
    return false;
  }
  // Directory order is unspecified; sorting by name makes it repeatable.
  std::sort(found.begin(), found.end());
  for (auto& [name, path] : found) entries.push_back(EntryFor(name, path));
  return true;
}
