#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace engine;

TEST(Log, SubscribersSeeEveryMessageInOrderAndMayUnsubscribeDuringDelivery) {
  Log log;
  std::vector<std::string> seen;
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
