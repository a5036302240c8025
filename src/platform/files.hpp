#pragma once
// Files of the client installation: open files with the system's handle hidden, and writes that
// stay beneath a base folder (no symbolic link inside it is ever followed).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/result.hpp"

namespace pallund::platform {

enum class SeekFrom { Start, Current, End };

// An open file, closed when it goes out of scope. The system's handle stays inside the platform
// layer.
class OpenFile {
 public:
  struct Native;

  OpenFile();
  explicit OpenFile(std::unique_ptr<Native> native);
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  bool is_open() const { return native_ != nullptr; }
  Result<void, std::error_code> write_all(const char* data, std::size_t size);
  // Bytes read, 0 at the end.
  Result<std::size_t, std::error_code> read_some(char* buffer, std::size_t size);
  // Moves the position; gives the new one, counted from the start.
  Result<std::uint64_t, std::error_code> seek(std::int64_t offset, SeekFrom from);
  Result<void, std::error_code> close();

  // For the platform layer's own use.
  Native* native() const { return native_.get(); }

 private:
  std::unique_ptr<Native> native_;
};

// Opens an existing regular file for reading (links followed). A folder gives the system's error
// for one; a pipe, a device or a socket is refused without waiting on it.
Result<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path);

// Creates each missing folder of `components` beneath `base`; an existing folder is entered, a
// symbolic link or a file in the way fails. `base` itself is used as given (links followed).
Result<void, std::error_code> ensure_dir_beneath(const std::string& base,
                                                 const std::vector<std::string>& components);

// Creates or truncates the file named by the last component, its folders made as above. An existing
// symbolic link at any place beneath `base` fails with the system's error instead of being
// followed; an existing entry that is not a regular file is refused untouched, without waiting on
// it.
Result<OpenFile, std::error_code> create_file_beneath(const std::string& base,
                                                      const std::vector<std::string>& components);

// Removes the name of the last component beneath `base` (a link itself, never its target),
// reaching it as create_file_beneath does.
Result<void, std::error_code> remove_file_beneath(const std::string& base,
                                                  const std::vector<std::string>& components);

// A file beneath `base` replaced whole: the content goes to a temporary file named `temp_name` in
// the target's folder (its folders made as above), which commit_temp_beside renames over the
// target, so that the target is at every moment either the old file or the complete new one. The
// target is checked first as create_file_beneath would open it (a link, a folder, a file the
// system refuses to write fails) and is left untouched; the new file keeps the old one's
// permissions. The temporary file goes with remove_file_beneath.
Result<OpenFile, std::error_code> create_temp_beside(const std::string& base,
                                                     const std::vector<std::string>& components,
                                                     const std::string& temp_name);
Result<void, std::error_code> commit_temp_beside(const std::string& base,
                                                 const std::vector<std::string>& components,
                                                 const std::string& temp_name);

}  // namespace pallund::platform
