/*
 * Finds a zip archive's central directory by scanning backwards from the file's end for the end
 * record, and follows the zip64 locator when one of that record's fields is all ones. The records
 * are placed so that they end where the end records begin, taking the directory size from there,
 * rather than trusting the recorded offset. Each record is then read in turn: its fixed part, then
 * its extra field, yielding the local header offset (with the zip64 value when the 32-bit one is
 * all ones), the method and the flags. Every failure is text: the OS error text, or the single
 * damaged-directory message.
 */
#include "client/archive/central_directory.hpp"

#include <algorithm>
#include <cstring>

#include "platform/os_error.hpp"

namespace pallund::client {
namespace {

// Signatures and fixed sizes of the zip format's end record, zip64 locator, zip64 end record and
// central directory record; kLongestComment is the longest comment the end record's 2-byte length
// allows.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kRecordSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kRecordSize = 46;
constexpr std::size_t kLongestComment = 0xFFFF;

// Little-endian: builds the value from the highest byte down, e.g. bytes {0x01, 0x02} with bytes=2
// give 0x0201.
std::uint64_t little(const unsigned char* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::string broken() {
  return "the zip archive's central directory is damaged";
}

// Reads exactly `size` bytes at `offset`.
Result<void, std::string> read_at(platform::OpenFile& file, std::uint64_t offset,
                                  unsigned char* buffer, std::size_t size) {
  if (auto moved = file.seek(static_cast<std::int64_t>(offset), platform::SeekFrom::Start);
      !moved) {
    return fail(platform::io_error_text(moved.error()));
  }
  std::size_t done = 0;
  while (done < size) {
    auto got = file.read_some(reinterpret_cast<char*>(buffer) + done, size - done);
    if (!got) return fail(platform::io_error_text(got.error()));
    if (*got == 0) return fail(broken());
    done += *got;
  }
  return {};
}

struct Directory {
  std::uint64_t start = 0;  // where the records begin in the file
  std::uint64_t size = 0;
  std::uint64_t count = 0;
};

// The end record, found from the file's end; then the zip64 one when the end record defers to it.
// The records are taken to end right where the end records begin, which also holds for an archive
// behind a prefix (whose recorded offsets are all off by the prefix).
Result<Directory, std::string> find_directory(platform::OpenFile& file) {
  // Seeking to the end returns the file's length.
  auto length = file.seek(0, platform::SeekFrom::End);
  if (!length) return fail(platform::io_error_text(length.error()));
  if (*length < kEndSize) return fail(broken());
  // The end record plus its longest comment fits in the last 22+65535 bytes, so at most that tail
  // is read.
  const std::size_t tail =
      static_cast<std::size_t>(std::min<std::uint64_t>(*length, kEndSize + kLongestComment));
  std::vector<unsigned char> buffer(tail);
  const std::uint64_t tail_start = *length - tail;
  if (auto read = read_at(file, tail_start, buffer.data(), tail); !read) return fail(read.error());
  // Starts at the last place where a whole 22-byte end record fits and walks back; the do-while
  // also tests position 0, e.g. tail=22 checks only at=0.
  std::size_t at = tail - kEndSize + 1;
  do {
    --at;
    if (little(&buffer[at], 4) == kEndSignature) break;
  } while (at > 0);
  // When the signature was found, at holds the match nearest the file's end.
  if (little(&buffer[at], 4) != kEndSignature) return fail(broken());
  const unsigned char* end = &buffer[at];
  const std::uint64_t end_position = tail_start + at;
  // Offset 12 holds the directory size and offset 10 the total entry count; the directory offset
  // at 16 is read only to see whether it is all ones.
  Directory found{0, little(end + 12, 4), little(end + 10, 2)};
  std::uint64_t records_end = end_position;
  // Any one of the three saturated fields sends the reader to the zip64 records.
  if (found.count == 0xFFFF || found.size == 0xFFFFFFFF || little(end + 16, 4) == 0xFFFFFFFF) {
    // The locator and the zip64 end record must both fit before the end record.
    if (end_position < kLocatorSize + kZip64EndSize) return fail(broken());
    unsigned char locator[kLocatorSize];
    if (auto read = read_at(file, end_position - kLocatorSize, locator, kLocatorSize); !read) {
      return fail(read.error());
    }
    // Without a locator the 32-bit values stand, and the records end at the end record.
    if (little(locator, 4) == kZip64LocatorSignature) {
      unsigned char zip64[kZip64EndSize];
      // The zip64 end record is taken to sit directly before the locator with its fixed 56 bytes,
      // so the records end where it starts.
      records_end = end_position - kLocatorSize - kZip64EndSize;
      if (auto read = read_at(file, records_end, zip64, kZip64EndSize); !read) {
        return fail(read.error());
      }
      if (little(zip64, 4) != kZip64EndSignature) return fail(broken());
      // Offsets 32 and 40 of the zip64 end record hold the total entry count and the directory
      // size.
      found.count = little(zip64 + 32, 8);
      found.size = little(zip64 + 40, 8);
    }
  }
  // A directory larger than everything before its end cannot fit, and this check also keeps the
  // subtraction below from wrapping.
  if (found.size > records_end) return fail(broken());
  found.start = records_end - found.size;
  return found;
}

// The offset from the zip64 extra field, when the record's own field defers to it.
std::uint64_t header_offset(const unsigned char* record, const unsigned char* extra,
                            std::size_t extra_size) {
  // Offset 42 of a record holds its local header's 32-bit offset.
  const std::uint64_t recorded = little(record + 42, 4);
  if (recorded != 0xFFFFFFFF) return recorded;
  // Each extra field is a 2-byte id, a 2-byte size and its data; the walk stops at the first field
  // that runs past the end.
  for (std::size_t at = 0; at + 4 <= extra_size;) {
    const std::uint64_t id = little(extra + at, 2);
    const std::size_t size = static_cast<std::size_t>(little(extra + at + 2, 2));
    if (at + 4 + size > extra_size) break;
    if (id == 0x0001) {
      // Only the fields whose record values are all ones are present, in this order.
      std::size_t field = at + 4;
      // The uncompressed size (offset 24) and the compressed size (offset 20) each take 8 bytes
      // ahead of the offset when saturated, e.g. both saturated put the offset at field+16.
      if (little(record + 24, 4) == 0xFFFFFFFF) field += 8;
      if (little(record + 20, 4) == 0xFFFFFFFF) field += 8;
      // Too short a zip64 field leaves the all-ones recorded value.
      if (field + 8 <= at + 4 + size) return little(extra + field, 8);
      break;
    }
    at += 4 + size;
  }
  return recorded;
}

}  // namespace

Result<std::vector<DirectoryRecord>, std::string> read_central_directory(platform::OpenFile& file) {
  auto directory = find_directory(file);
  if (!directory) return fail(directory.error());
  // Every record takes at least its fixed part: a count beyond that is a lie.
  if (directory->count > directory->size / kRecordSize) return fail(broken());
  std::vector<DirectoryRecord> records;
  records.reserve(static_cast<std::size_t>(directory->count));
  // Room for the fixed part plus three 16-bit lengths; only the extra field is read past the fixed
  // part.
  std::vector<unsigned char> buffer(kRecordSize + 3 * std::size_t{0xFFFF});
  std::uint64_t at = directory->start;
  const std::uint64_t end = directory->start + directory->size;
  for (std::uint64_t i = 0; i < directory->count; ++i) {
    // at never passes end, because each step is checked against end below, so this unsigned
    // difference cannot wrap.
    if (end - at < kRecordSize) return fail(broken());
    if (auto read = read_at(file, at, buffer.data(), kRecordSize); !read) return fail(read.error());
    if (little(buffer.data(), 4) != kRecordSignature) return fail(broken());
    const std::size_t name = static_cast<std::size_t>(little(&buffer[28], 2));
    const std::size_t extra = static_cast<std::size_t>(little(&buffer[30], 2));
    const std::size_t comment = static_cast<std::size_t>(little(&buffer[32], 2));
    // The whole record, with its name, extra field and comment, must fit before the directory's
    // end.
    if (end - at < kRecordSize + name + extra + comment) return fail(broken());
    // The name and the comment are skipped, never read.
    if (extra > 0) {
      if (auto read = read_at(file, at + kRecordSize + name, &buffer[kRecordSize], extra); !read) {
        return fail(read.error());
      }
    }
    // Offset 10 holds the method and offset 8 the flags.
    records.push_back({header_offset(buffer.data(), &buffer[kRecordSize], extra),
                       static_cast<std::uint16_t>(little(&buffer[10], 2)),
                       static_cast<std::uint16_t>(little(&buffer[8], 2))});
    at += kRecordSize + name + extra + comment;
  }
  return records;
}

}  // namespace pallund::client
