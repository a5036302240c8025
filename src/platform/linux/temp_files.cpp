/*
 * Creates temporary files in the system temp folder: an unnamed O_TMPFILE file where the file
 * system supports it, otherwise a named file made with O_EXCL under a random six-character
 * alphanumeric suffix. create_vanishing_temp_file unlinks the named fallback at once, while
 * create_named_temp_file leaves its name in place. open_reader gives a separate read descriptor
 * for a file already open, and remove_stale_temp_files deletes old named files whose names match a
 * prefix and the suffix shape.
 */
#include "platform/temp_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>

#include "platform/linux/open_file_native.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;

// 62 characters in 6 places give 62^6 possible suffixes per prefix.
constexpr std::size_t kSuffixLength = 6;

std::error_code last_error() {
  return {errno, std::system_category()};
}

bool is_suffix_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string random_suffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One engine per thread, seeded once, so no locking is needed.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // sizeof counts the closing NUL: 63 - 2 = 61, the last letter's index.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix += kAlphabet[pick(engine)];
  return suffix;
}

// A new file `prefix` + suffix in `folder`, created exclusively (never an existing name or link).
Result<TempFile, std::error_code> create_exclusive(const fs::path& folder, std::string_view prefix,
                                                   int access) {
  // Only EEXIST leads to another name; any other error returns at once, and 100 collisions give
  // file_exists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path path = folder / (std::string(prefix) + random_suffix());
    OpenFile file =
        adopt_descriptor(::open(path.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.is_open()) return TempFile{std::move(path), std::move(file)};
    if (errno != EEXIST) return fail(last_error());
  }
  return fail(std::make_error_code(std::errc::file_exists));
}

bool names_own_file(std::string_view name, std::string_view prefix) {
  // The length must match exactly: prefix "pl-" requires 9 characters.
  if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
  for (char c : name.substr(prefix.size())) {
    if (!is_suffix_character(c)) return false;
  }
  return true;
}

}  // namespace

Result<TempFile, std::error_code> create_vanishing_temp_file() {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  if (error) return fail(error);
  // An unnamed file: no name in the folder at any moment, gone with the last descriptor.
  OpenFile unnamed =
      adopt_descriptor(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  // The path is a fresh random name under which no entry is created in the folder.
  if (unnamed.is_open()) return TempFile{folder / (".tmp" + random_suffix()), std::move(unnamed)};
  // These errors mean the kernel or file system lacks O_TMPFILE; any other is returned.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(last_error());
  // A file system without unnamed files: the name goes again right after it was made.
  auto named = create_exclusive(folder, ".tmp", O_WRONLY);
  if (!named) return fail(named.error());
  // On failure the descriptor closes with `named`, leaving the named file behind.
  if (::unlink(named->path.c_str()) != 0) return fail(last_error());
  return named;
}

Result<OpenFile, std::error_code> open_reader(const OpenFile& file) {
  if (!file.is_open()) return fail(std::make_error_code(std::errc::bad_file_descriptor));
  // Opening through /proc gives a new read-only descriptor with its own offset, which works even
  // after the file was unlinked.
  const std::string self = "/proc/self/fd/" + std::to_string(file.native()->fd);
  OpenFile reader = adopt_descriptor(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
  if (!reader.is_open()) return fail(last_error());
  return reader;
}

Result<TempFile, std::error_code> create_named_temp_file(std::string_view prefix) {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  if (error) return fail(error);
  return create_exclusive(folder, prefix, O_RDWR);
}

std::size_t remove_stale_temp_files(std::string_view prefix, std::chrono::seconds min_age) {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  // Any failure to find or list the folder removes nothing and returns 0.
  if (error) return 0;
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return 0;
  const int at = ::dirfd(dir.get());
  const auto now = std::chrono::system_clock::now();
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!names_own_file(entry->d_name, prefix)) continue;
    struct stat info {};
    if (::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only regular files of the effective user with a single link are removed; links and other
    // users' files are left alone.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) continue;
    // Age is judged from the modification time in whole seconds since the Unix epoch.
    const auto written = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtime));
    if (now - written < min_age) continue;
    // Only successful unlinks are counted.
    if (::unlinkat(at, entry->d_name, 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace pallund::platform
