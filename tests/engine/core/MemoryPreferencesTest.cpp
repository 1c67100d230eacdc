// What only the in-memory test store offers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/MemoryPreferences.h"

namespace {

TEST(MemoryPreferences, CountsFlushesAndListsKeysWrittenSinceTheLast) {
  engine::MemoryPreferences p;
  EXPECT_EQ(p.FlushCount(), 0);
  p.SetInt("Level", 3);
  p.SetString("Name", "Ann");
  // A second write to Level before the flush must not list the key twice.
  p.SetInt("Level", 4);
  EXPECT_EQ(p.KeysWrittenSinceFlush(), (std::vector<std::string>{"Level", "Name"}));
  EXPECT_EQ(p.FlushCount(), 0);

  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.FlushCount(), 1);
  EXPECT_TRUE(p.KeysWrittenSinceFlush().empty());

  p.SetInt("Gold", 10);
  p.DeleteKey("Name");
  EXPECT_EQ(p.KeysWrittenSinceFlush(), (std::vector<std::string>{"Gold"}));
  EXPECT_EQ(p.KeysDeletedSinceFlush(), (std::vector<std::string>{"Name"}));
  EXPECT_FALSE(p.DeletedAllSinceFlush());
  // The second of these two flushes has nothing pending and still counts, so the total is 1 + 2 =
  // 3.
  p.Flush();
  p.Flush();
  EXPECT_EQ(p.FlushCount(), 3);
}

TEST(MemoryPreferences, PreloadIsNeitherAWriteNorAFlush) {
  engine::MemoryPreferences p;
  p.Preload("Season", 2);
  p.Preload("Name", "Bo");
  EXPECT_EQ(p.GetInt("Season"), 2);
  EXPECT_EQ(p.GetString("Name"), "Bo");
  EXPECT_TRUE(p.IsInt("Season"));
  EXPECT_TRUE(p.IsString("Name"));
  EXPECT_FALSE(p.IsInt("Name"));
  EXPECT_TRUE(p.KeysWrittenSinceFlush().empty());
  EXPECT_EQ(p.FlushCount(), 0);
}

TEST(MemoryPreferences, DumpListsEveryKeyInOrder) {
  engine::MemoryPreferences p;
  p.SetString("Name", "Ann");
  p.SetInt("Gold", 120);
  p.SetInt("fillSkinID", -1);
  // Keys are sorted by character code and not by insertion, so capital G and N come before
  // lower-case f. Quotes mark strings and tell them from integers.
  EXPECT_EQ(p.Dump(), "Gold = 120\nName = \"Ann\"\nfillSkinID = -1\n");
}

TEST(MemoryPreferences, DiscardUnflushedLosesWhatACrashWouldLose) {
  engine::MemoryPreferences p;
  p.Preload("Coins", 5);
  p.SetInt("Coins", 50);
  p.Flush();
  // These changes come after the last flush, so discarding them brings Coins back to the flushed
  // 50, not the preloaded 5 or the later 500. Wins was never flushed and vanishes, and the
  // DeleteAll is undone as well.
  p.SetInt("Coins", 500);
  p.SetInt("Wins", 1);
  p.DeleteAll();
  p.DiscardUnflushed();
  EXPECT_EQ(p.GetInt("Coins"), 50);
  EXPECT_FALSE(p.HasKey("Wins"));
  EXPECT_TRUE(p.KeysWrittenSinceFlush().empty());
  EXPECT_FALSE(p.DeletedAllSinceFlush());
}

}  // namespace
