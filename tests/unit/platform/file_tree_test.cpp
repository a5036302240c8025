// Contract of the folder-tree operations: listing by kind, copies, renames and removals that never
// go through a link, and the read-only mark.
#include "platform/file_tree.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using platform::EntryKind;

// The result maps each listed name to its kind. A failed listing is recorded without stopping the
// test and gives an empty map, so the comparison that follows fails as well.
std::map<std::string, EntryKind> listing(const fs::path& folder) {
  std::map<std::string, EntryKind> kinds;
  auto entries = platform::list_folder(folder);
  EXPECT_TRUE(entries) << entries.error().message();
  if (entries) {
    for (const auto& entry : *entries) kinds[entry.name] = entry.kind;
  }
  return kinds;
}

// Only direct entries are listed, so inner.txt does not appear. A missing path fails for both
// entry_kind and listing, and so does listing a file.
TEST(PlatformFileTree, EntriesAreListedWithTheirKinds) {
  TempDir dir;
  write_file(dir.path() / "d" / "inner.txt", "x");
  write_file(dir.path() / "f.txt", "x");
  EXPECT_EQ(listing(dir.path()), (std::map<std::string, EntryKind>{{"d", EntryKind::Folder},
                                                                   {"f.txt", EntryKind::File}}));
  EXPECT_EQ(*platform::entry_kind(dir.path() / "d"), EntryKind::Folder);
  EXPECT_EQ(*platform::entry_kind(dir.path() / "f.txt"), EntryKind::File);
  EXPECT_EQ(platform::entry_kind(dir.path() / "missing").error(), system::expected().missing_file);
  EXPECT_FALSE(platform::list_folder(dir.path() / "missing"));
  EXPECT_FALSE(platform::list_folder(dir.path() / "f.txt"));
}

// An entry that is a link is listed as Link whether it points at a folder, at a file or at
// nothing. entry_kind answers Link the same way.
TEST(PlatformFileTree, LinksAreListedAsLinksWhateverTheyPointAt) {
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const fs::path folder = dir.path() / "listed";
  write_file(dir.path() / "target" / "t.txt", "x");
  fs::create_directories(folder);
  system::make_link(dir.path() / "target", folder / "to_folder");
  system::make_link(dir.path() / "target" / "t.txt", folder / "to_file");
  system::make_link(dir.path() / "nowhere", folder / "dangling");
  EXPECT_EQ(listing(folder), (std::map<std::string, EntryKind>{{"to_folder", EntryKind::Link},
                                                               {"to_file", EntryKind::Link},
                                                               {"dangling", EntryKind::Link}}));
  EXPECT_EQ(*platform::entry_kind(folder / "to_folder"), EntryKind::Link);
  EXPECT_EQ(*platform::entry_kind(folder / "dangling"), EntryKind::Link);
  // A link is followed to reach the folder that is listed.
  EXPECT_EQ(listing(folder / "to_folder"),
            (std::map<std::string, EntryKind>{{"t.txt", EntryKind::File}}));
}

TEST(PlatformFileTree, CopiesReplaceTheTargetsBytes) {
  TempDir dir;
  // The 300 KiB pattern, i * 7 % 251, repeats on a period that is not a power of two, so misplaced
  // blocks would not compare equal.
  std::string big(300 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  write_file(dir.path() / "big.bin", big);
  write_file(dir.path() / "short.txt", "new");
  write_file(dir.path() / "old.txt", "a much longer old content");
  ASSERT_TRUE(platform::copy_file_replacing(dir.path() / "big.bin", dir.path() / "copy.bin"));
  EXPECT_EQ(read_file(dir.path() / "copy.bin"), big);
  // The old target is longer than the source, so any leftover tail would show in the result.
  ASSERT_TRUE(platform::copy_file_replacing(dir.path() / "short.txt", dir.path() / "old.txt"));
  EXPECT_EQ(read_file(dir.path() / "old.txt"), "new");

  // A missing source fails with the system's missing-file code and leaves no target behind.
  auto missing = platform::copy_file_replacing(dir.path() / "missing", dir.path() / "m.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), system::expected().missing_file);
  EXPECT_FALSE(fs::exists(dir.path() / "m.txt"));
  fs::create_directories(dir.path() / "folder");
  // A folder as the source is refused.
  EXPECT_FALSE(platform::copy_file_replacing(dir.path() / "folder", dir.path() / "f.txt"));

  // A second name of the source is the source: it is left whole, not emptied.
  fs::create_hard_link(dir.path() / "short.txt", dir.path() / "same.txt");
  // The target is a hard link to the source. The copy succeeds, and the content survives.
  ASSERT_TRUE(platform::copy_file_replacing(dir.path() / "short.txt", dir.path() / "same.txt"));
  EXPECT_EQ(read_file(dir.path() / "short.txt"), "new");
}

// The link is refused both as the target and as the source. The file it points at stays unchanged,
// and no copy is made.
TEST(PlatformFileTree, CopiesNeitherReadNorWriteThroughALink) {
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  write_file(dir.path() / "source.txt", "source");
  write_file(dir.path() / "victim.txt", "victim");
  system::make_link(dir.path() / "victim.txt", dir.path() / "to_victim");
  EXPECT_FALSE(platform::copy_file_replacing(dir.path() / "source.txt", dir.path() / "to_victim"));
  EXPECT_EQ(read_file(dir.path() / "victim.txt"), "victim");
  EXPECT_FALSE(platform::copy_file_replacing(dir.path() / "to_victim", dir.path() / "copy.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "copy.txt"));
}

TEST(PlatformFileTree, RenamesMoveFilesAndFoldersWhole) {
  TempDir dir;
  const auto& expected = system::expected();
  write_file(dir.path() / "a.txt", "a");
  write_file(dir.path() / "b.txt", "b");
  // Renaming over an existing file replaces it.
  ASSERT_TRUE(platform::rename_replacing(dir.path() / "a.txt", dir.path() / "b.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));
  EXPECT_EQ(read_file(dir.path() / "b.txt"), "a");

  write_file(dir.path() / "tree" / "sub" / "f.txt", "f");
  // A folder moves whole, with everything beneath it.
  ASSERT_TRUE(platform::rename_replacing(dir.path() / "tree", dir.path() / "moved"));
  EXPECT_EQ(read_file(dir.path() / "moved" / "sub" / "f.txt"), "f");
  EXPECT_FALSE(fs::exists(dir.path() / "tree"));

  write_file(dir.path() / "full" / "keep.txt", "keep");
  // Renaming onto a non-empty folder fails, and both trees are left as they were.
  EXPECT_FALSE(platform::rename_replacing(dir.path() / "moved", dir.path() / "full"));
  EXPECT_EQ(read_file(dir.path() / "full" / "keep.txt"), "keep");
  EXPECT_EQ(read_file(dir.path() / "moved" / "sub" / "f.txt"), "f");

  fs::create_directories(dir.path() / "empty");
  // Whether an empty target folder may be replaced depends on the system, so the table gives the
  // expected answer.
  EXPECT_EQ(platform::rename_replacing(dir.path() / "moved", dir.path() / "empty").ok(),
            expected.rename_replaces_empty_folder);

  auto missing = platform::rename_replacing(dir.path() / "missing", dir.path() / "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), expected.missing_file);
}

// remove_name deletes one name, and a second removal of it fails with the missing-file code. A
// folder is refused by remove_name and is taken whole only by remove_tree.
TEST(PlatformFileTree, RemovalsTakeTheNameAndTheTree) {
  TempDir dir;
  write_file(dir.path() / "f.txt", "f");
  ASSERT_TRUE(platform::remove_name(dir.path() / "f.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "f.txt"));
  EXPECT_EQ(platform::remove_name(dir.path() / "f.txt").error(), system::expected().missing_file);

  write_file(dir.path() / "tree" / "a" / "b" / "f.txt", "f");
  write_file(dir.path() / "tree" / "g.txt", "g");
  EXPECT_FALSE(platform::remove_name(dir.path() / "tree")) << "a folder is no single name";
  EXPECT_TRUE(fs::exists(dir.path() / "tree" / "g.txt"));
  ASSERT_TRUE(platform::remove_tree(dir.path() / "tree"));
  EXPECT_FALSE(fs::exists(dir.path() / "tree"));
}

TEST(PlatformFileTree, RemovalsTakeLinksNeverWhatTheyPointAt) {
  // Where links cannot be trusted a removal next to one might go through it: never run it there.
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const fs::path outside = dir.path() / "outside";
  write_file(outside / "sub" / "keep.txt", "keep");
  system::make_link(outside, dir.path() / "folder_link");
  system::make_link(outside / "sub" / "keep.txt", dir.path() / "file_link");
  ASSERT_TRUE(platform::remove_name(dir.path() / "folder_link"));
  ASSERT_TRUE(platform::remove_name(dir.path() / "file_link"));
  // symlink_status keeps the check from following the link, so a link still present but pointing
  // elsewhere would still count.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "folder_link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "file_link")));

  const fs::path tree = dir.path() / "tree";
  fs::create_directories(tree / "deep");
  system::make_link(outside, tree / "deep" / "to_outside");
  system::make_link(outside / "sub" / "keep.txt", tree / "to_file");
  // The tree holds links to a folder and to a file outside it. Removing the tree takes the links
  // and leaves what they point at.
  ASSERT_TRUE(platform::remove_tree(tree));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(read_file(outside / "sub" / "keep.txt"), "keep");
}

// The same steps run for a file and for a folder. The folder is left out, with the reason printed,
// where the system's table says a folder does not keep the mark.
TEST(PlatformFileTree, TheReadOnlyMarkIsSeenAndClearedAlone) {
  TempDir dir;
  const auto& folders_unkept = system::expected().folder_read_only_unkept;
  for (const fs::path& path : {dir.path() / "f.txt", dir.path() / "folder"}) {
    if (path.extension() == ".txt") {
      write_file(path, "x");
    } else if (folders_unkept) {
      std::cout << "folder left out: " << *folders_unkept << "\n";
      continue;
    } else {
      fs::create_directories(path);
    }
    // Other attributes are set first, and their value is taken before the mark, so that the last
    // check proves make_writable cleared the read-only mark alone.
    system::give_other_attributes(path);
    const unsigned long before = system::attributes(path);
    EXPECT_FALSE(platform::is_read_only(path)) << path;
    system::mark_read_only(path);
    EXPECT_TRUE(platform::is_read_only(path)) << path;
    ASSERT_TRUE(platform::make_writable(path)) << path;
    EXPECT_FALSE(platform::is_read_only(path)) << path;
    EXPECT_EQ(system::attributes(path), before) << path << ": other attributes unchanged";
  }
  // A missing path reads as not read-only, while clearing its mark fails with the missing-file
  // code.
  EXPECT_FALSE(platform::is_read_only(dir.path() / "missing"));
  EXPECT_EQ(platform::make_writable(dir.path() / "missing").error(),
            system::expected().missing_file);
}

// The link itself is not read-only even though its target is, and make_writable succeeds on the
// link while the target keeps its mark.
TEST(PlatformFileTree, TheReadOnlyMarkOfALinksTargetIsLeftAlone) {
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  write_file(dir.path() / "target.txt", "x");
  system::mark_read_only(dir.path() / "target.txt");
  system::make_link(dir.path() / "target.txt", dir.path() / "link");
  EXPECT_FALSE(platform::is_read_only(dir.path() / "link"));
  EXPECT_TRUE(platform::make_writable(dir.path() / "link"));
  EXPECT_TRUE(platform::is_read_only(dir.path() / "target.txt"));
}

}  // namespace
}  // namespace pallund::testing
