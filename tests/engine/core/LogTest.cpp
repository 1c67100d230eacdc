/*
 * Checks a log that hands each message to its subscribers during the logging call, can capture
 * messages with their types, and can keep a bounded list of recent formatted lines. Each test
 * builds its own Log, so subscriptions, capture and the recent limit do not carry over between
 * tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace engine;

TEST(Log, SubscribersSeeEveryMessageInOrderAndMayUnsubscribeDuringDelivery) {
  Log log;
  std::vector<std::string> seen;
  // Declared before the first lambda, which captures it by reference and so sees the id that the
  // later Subscribe stores here.
  int second = 0;
  int first = log.Subscribe([&](const std::string& text, const std::string&, LogType type) {
    seen.push_back(std::string(LogTypeName(type)) + ":" + text);
    log.Unsubscribe(second);  // removing a later subscriber mid-delivery
  });
  second = log.Subscribe(
      [&](const std::string& text, const std::string&, LogType) { seen.push_back("2:" + text); });
  log.Info("a");
  log.Exception("b", "stack");
  log.Unsubscribe(first);
  // No subscriber is left by now, so this message must not reach seen.
  log.Error("c");
  EXPECT_EQ(seen, (std::vector<std::string>{"info:a", "exception:b"}));
}

TEST(Log, CaptureKeepsTextVerbatimWithTypes) {
  Log log;
  log.SetCapture(true);
  log.Warning("[ADS] -> Interstitial is not ready");
  log.Error("InternetStatus already existed!");
  ASSERT_EQ(log.Captured().size(), 2u);
  EXPECT_EQ(log.Captured()[1].type, LogType::Error);
  EXPECT_EQ(log.CapturedTexts(LogType::Warning),
            (std::vector<std::string>{"[ADS] -> Interstitial is not ready"}));
  EXPECT_EQ(log.CountContaining("already"), 1);
}

TEST(Log, RecentKeepsTheLastLinesOnlyAndNoneUntilAsked) {
  Log log;
  log.Info("before");
  EXPECT_TRUE(log.Recent().empty());
  log.KeepRecent(3);
  for (const char* t : {"a", "b", "c", "d"}) log.Info(t);
  log.Error("e");
  EXPECT_EQ(std::vector<std::string>(log.Recent().begin(), log.Recent().end()),
            (std::vector<std::string>{"[info] c", "[info] d", "[error] e"}));
  // Lowering the limit trims lines already held: of c, d and e only the newest stays.
  log.KeepRecent(1);
  EXPECT_EQ(std::vector<std::string>(log.Recent().begin(), log.Recent().end()),
            (std::vector<std::string>{"[error] e"}));
}
