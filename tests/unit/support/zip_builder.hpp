#pragma once
// A minimal writer of stored zip archives, for the cases the stand-in's archives do not cover
// (names without the UTF-8 flag, in code page 437; entries of chosen faults at chosen places).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pallund::testing {

struct ZipItem {
  std::string raw_name;  // the bytes stored as the name
  std::string data;
  bool utf8_flag = false;
  bool encrypted_flag = false;  // marked as encrypted (its data stays plain)
  bool wrong_crc = false;       // a stored checksum that does not match the data
  std::uint16_t method = 0;     // the method recorded (the data is stored as it is)
  // The index of an earlier item whose local header this item's central-directory entry names
  // instead of a header of its own; -1 for its own.
  int shares_header_of = -1;
};

inline std::uint32_t crc32_of(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) {
    const auto byte = static_cast<unsigned char>(ch);
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The central directory lists the items in `central_order` (indices) when it is given, else in
// the order of their data.
inline void write_zip(const std::filesystem::path& path, const std::vector<ZipItem>& items,
                      const std::vector<std::size_t>& central_order = {}) {
  std::string out;
  std::vector<std::string> records;
  auto u16 = [](std::string& s, std::size_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& s, std::size_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  std::vector<std::uint32_t> offsets;
  for (const auto& item : items) {
    std::string central;
    const std::uint32_t offset = item.shares_header_of >= 0
                                     ? offsets[static_cast<std::size_t>(item.shares_header_of)]
                                     : static_cast<std::uint32_t>(out.size());
    offsets.push_back(offset);
    const std::uint32_t crc = crc32_of(item.data) ^ (item.wrong_crc ? 1u : 0u);
    const std::uint32_t size = static_cast<std::uint32_t>(item.data.size());
    const std::uint32_t flags = (item.utf8_flag ? 0x0800 : 0) | (item.encrypted_flag ? 1 : 0);
    if (item.shares_header_of < 0) {
      u32(out, 0x04034b50), u16(out, 20), u16(out, flags), u16(out, item.method), u32(out, 0);
      u32(out, crc), u32(out, size), u32(out, size), u16(out, item.raw_name.size()), u16(out, 0);
      out += item.raw_name + item.data;
    }
    u32(central, 0x02014b50), u16(central, 20), u16(central, 20), u16(central, flags);
    u16(central, item.method), u32(central, 0), u32(central, crc), u32(central, size);
    u32(central, size), u16(central, item.raw_name.size()), u16(central, 0), u16(central, 0);
    u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset);
    central += item.raw_name;
    records.push_back(central);
  }
  std::string central;
  if (central_order.empty()) {
    for (const auto& record : records) central += record;
  } else {
    for (std::size_t index : central_order) central += records[index];
  }
  const std::size_t listed = central_order.empty() ? items.size() : central_order.size();
  const std::uint32_t central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, listed), u16(out, listed);
  u32(out, central.size()), u32(out, central_offset), u16(out, 0);
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace pallund::testing
