/*
 * Checks through the UrlOpener interface that the recording opener returns its set result, true by
 * default, and keeps requests in order, refused ones included.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/UrlOpener.h"

namespace {

TEST(RecordingUrlOpener, RecordsEveryRequestAndOpensNothing) {
  engine::RecordingUrlOpener opener;
  engine::UrlOpener& asInterface = opener;
  EXPECT_TRUE(asInterface.Open("https://example.com/privacy"));
  opener.SetResult(false);
  EXPECT_FALSE(asInterface.Open("not even a url"));
  EXPECT_EQ(opener.Requests(), (std::vector<std::string>{"https://example.com/privacy", "not even a url"}));
}

}  // namespace
