/*
 * Tests ParallelChecker, which hashes the files of a checksum list under an install folder on a
 * given number of threads and hands results out through take, an empty batch meaning the end. Each
 * CheckedEntry carries the file name, a status, an optional error, a failed result kept only for
 * entries that are not Ok, and a JSON record for the page. The fixture writes 300 files and forces
 * some digests to differ. It also adds a listed file that is never written and an escaping name,
 * so the Ok, Mismatch and Missing statuses all appear.
 */
#include "client/verify/parallel_checker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "client/hash/sha256.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using client::CheckedEntry;
using client::FileStatus;
using client::ParallelChecker;

// The list as the host reads it from its JSON text.
client::ChecksumMap list_of(const std::map<std::string, std::string>& digests) {
  // Going through JSON text gives the map from the same parser the host uses; the dereference
  // assumes the parse succeeds.
  return *client::parse_checksum_list(Json(digests).dump());
}

// The record as the page reads it.
Json record_of(const CheckedEntry& entry) {
  return Json::parse(entry.record);
}

std::vector<CheckedEntry> take_all(ParallelChecker& checker) {
  std::vector<CheckedEntry> all;
  // Collects batches until take returns an empty one.
  for (auto batch = checker.take(); !batch.empty(); batch = checker.take()) {
    for (auto& entry : batch) all.push_back(std::move(entry));
  }
  return all;
}

// Files of many sizes, a few of them large, some missing, unsafe or differing.
class ParallelCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 300; ++i) {
      // Names spread over seven folders; i = 250 gives res_5/f250.
      const std::string name = "res_" + std::to_string(i % 7) + "/f" + std::to_string(i);
      const std::size_t size =
          i % 50 == 0 ? (std::size_t{3} << 20) + std::size_t(i) : std::size_t(i * 37 % 4096);
      const std::string content(size, static_cast<char>('a' + i % 26));
      write_file(dir_.path() / name, content);
      client::Sha256 sha;
      sha.update(content.data(), content.size());
      // For i % 61 == 1 (i = 1, 62, 123, 184, 245) the listed digest is 64 zeros, which the tests
      // expect to be a Mismatch.
      list_[name] = i % 61 == 1 ? std::string(64, '0') : sha.finish_hex();
      sizes_[name] = size;
    }
    // gone.txt is never written, so it is expected as Missing.
    list_["gone.txt"] = std::string(64, '1');
    // ../escape has no size entry, so the tests expect Missing for it like any absent file.
    list_["../escape"] = std::string(64, '2');
  }
  TempDir dir_;
  // install_ can use dir_ because members are initialised in declaration order.
  const std::string install_ = dir_.path().string();
  std::map<std::string, std::string> list_;
  std::map<std::string, std::size_t> sizes_;
};

TEST_F(ParallelCheck, OneThreadChecksTheLargestFilesFirstAndTiesInListOrder) {
  const auto list = list_of(list_);
  // A single thread makes the order of results deterministic.
  ParallelChecker checker(install_, list, 1);
  const auto all = take_all(checker);
  ASSERT_EQ(all.size(), list_.size());
  std::vector<std::pair<std::size_t, std::string>> seen;
  for (const auto& entry : all) {
    const std::string file(entry.file);
    // Missing entries count as size 0 for the ordering.
    seen.emplace_back(sizes_.contains(file) ? sizes_[file] : 0, file);
  }
  auto expected = seen;
  // Largest first; equal sizes (the missing entries among them) keep the list's order.
  const auto position = [&](const std::string& file) {
    // list_ is a std::map, so a name's position in it is its alphabetical rank, which the test
    // takes as the list's order.
    return std::distance(list_.begin(), list_.find(file));
  };
  std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : position(a.second) < position(b.second);
  });
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen.front().second, "res_5/f250");
}

TEST_F(ParallelCheck, ManyThreadsReportEveryEntryOnceWithItsStatus) {
  for (unsigned threads : {2u, 16u, 64u}) {
    const auto list = list_of(list_);
    // A new checker for each thread count; 64 threads still have fewer than the 302 entries.
    ParallelChecker checker(install_, list, threads);
    std::set<std::string> files;
    for (const auto& entry : take_all(checker)) {
      const Json r = record_of(entry);
      const std::string file = r["file"];
      // Nothing in this list is unreadable, so no entry carries an error.
      EXPECT_FALSE(entry.error) << file;
      EXPECT_EQ(file, entry.file);
      EXPECT_TRUE(files.insert(file).second) << file << " twice";
      EXPECT_EQ(r["full_path"], install_ + "/" + file);
      EXPECT_EQ(r["expected_sha256"], list_[file]);
      const bool differs = list_[file] == std::string(64, '0');
      const FileStatus status = !sizes_.contains(file) ? FileStatus::Missing
                                : differs              ? FileStatus::Mismatch
                                                       : FileStatus::Ok;
      EXPECT_EQ(entry.status, status) << file;
      EXPECT_EQ(r["status"], client::to_string(status)) << file;
      // Only a missing or differing file keeps its result, for its log line.
      EXPECT_EQ(entry.failed.has_value(), status != FileStatus::Ok) << file;
      if (status == FileStatus::Missing) {
        EXPECT_TRUE(r["actual_sha256"].is_null());
      } else {
        // actual_sha256 is the digest of the file as written, for a Mismatch as well as for Ok.
        EXPECT_EQ(r["actual_sha256"], *client::sha256_file(dir_.path() / file));
      }
    }
    EXPECT_EQ(files.size(), list_.size()) << threads << " threads";
  }
}

TEST_F(ParallelCheck, AnUnreadableFileIsReportedAndStoppingEarlyWaitsForTheThreads) {
  std::filesystem::create_directories(dir_.path() / "folder");
  // A directory listed as a file cannot be hashed, and its entry carries errc::is_a_directory.
  list_["folder"] = std::string(64, '3');
  const auto list = list_of(list_);
  ParallelChecker checker(install_, list, 8);
  bool failed = false;
  // Stops taking as soon as that error shows, leaving later batches unread.
  for (auto batch = checker.take(); !batch.empty() && !failed; batch = checker.take()) {
    for (const auto& entry : batch) failed = failed || entry.error == std::errc::is_a_directory;
  }
  // Leaving here with entries still queued ends the checker without waiting for them all.
  EXPECT_TRUE(failed);
}

TEST(ParallelCheckEmpty, AnEmptyListGivesNothingAtOnce) {
  const client::ChecksumMap empty = list_of({});
  // The default thread count is used; an empty list ends at the first take, whatever the folder.
  ParallelChecker checker("/nowhere", empty);
  EXPECT_TRUE(checker.take().empty());
}

}  // namespace
}  // namespace pallund::testing
