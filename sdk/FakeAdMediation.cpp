/*
 * Logs each ad SDK call as a name with text arguments, and plays the SDK's notifications when told
 * to. The SDK-facing methods go through Record; the Raise methods go through Post, so handlers run
 * when the engine works off its main-thread queue and not inside the Raise call. A load never
 * leads to a loaded notification by itself: a test has to raise it, which also turns the readiness
 * flag on, and a later show turns it off.
 */
#include "sdk/FakeAdMediation.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace sdk {

namespace {
// Advert notifications carry this id, whatever id was passed to the load or show call.
const std::string FAKE_UNIT = "fake-unit";
AdInfo Info() { return AdInfo{FAKE_UNIT, "Fake", 0.0}; }
ErrorInfo Error(int code) { return ErrorInfo{code, "fake error"}; }
}  // namespace

FakeAdMediation::FakeAdMediation(engine::Engine& engine) : engine_(engine) {}

void FakeAdMediation::Record(std::string name, std::vector<std::string> args) {
  calls_.push_back({std::move(name), std::move(args)});
}

// The closures posted below capture this, so the fake has to stay alive until the queue has run
// them.
void FakeAdMediation::Post(std::function<void()> fn) { engine_.MainThread().Post(std::move(fn)); }

void FakeAdMediation::SetSdkKey(const std::string& key) { Record("SetSdkKey", {key}); }
void FakeAdMediation::SetHasUserConsent(bool hasUserConsent) {
  Record("SetHasUserConsent", {engine::ToText(hasUserConsent)});
}
void FakeAdMediation::InitializeSdk() {
  Record("InitializeSdk", {});
  // The notification is only queued here, so a caller can still subscribe after InitializeSdk
  // returns.
  if (autoInitialize) RaiseSdkInitialized();
}
void FakeAdMediation::SetMuted(bool muted) {
  Record("SetMuted", {engine::ToText(muted)});
  // Kept apart from the log, so Muted() still answers after ClearCalls().
  muted_ = muted;
}
bool FakeAdMediation::IsInterstitialReady(const std::string& adUnitId) {
  // Queries are logged as well, so code that polls readiness adds entries that shift the indexes
  // of later calls.
  Record("IsInterstitialReady", {adUnitId});
  return interstitialReady;
}
void FakeAdMediation::LoadInterstitial(const std::string& adUnitId) {
  Record("LoadInterstitial", {adUnitId});
  // One field serves both kinds: a rewarded load overwrites the id left by an interstitial load.
  lastAdUnitId_ = adUnitId;
}
void FakeAdMediation::ShowInterstitial(const std::string& adUnitId) {
  Record("ShowInterstitial", {adUnitId});
  // The flag drops within the call, and a show is accepted even when nothing was ready. Displayed
  // and hidden have to be raised separately.
  interstitialReady = false;
}
bool FakeAdMediation::IsRewardedAdReady(const std::string& adUnitId) {
  Record("IsRewardedAdReady", {adUnitId});
  return rewardedReady;
}
void FakeAdMediation::LoadRewardedAd(const std::string& adUnitId) {
  Record("LoadRewardedAd", {adUnitId});
  lastAdUnitId_ = adUnitId;
}
void FakeAdMediation::ShowRewardedAd(const std::string& adUnitId) {
  Record("ShowRewardedAd", {adUnitId});
  rewardedReady = false;
}
void FakeAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Record("CreateBanner", {adUnitId, BannerPositionName(position)});
}
void FakeAdMediation::ShowBanner(const std::string& adUnitId) { Record("ShowBanner", {adUnitId}); }
void FakeAdMediation::HideBanner(const std::string& adUnitId) { Record("HideBanner", {adUnitId}); }
void FakeAdMediation::ShowMediationDebugger() { Record("ShowMediationDebugger", {}); }

void FakeAdMediation::RaiseSdkInitialized() {
  Post([this] { events_.sdkInitialized.Raise(SdkConfiguration{}); });
}
void FakeAdMediation::RaiseInterstitialLoaded() {
  Post([this] {
    // Set inside the task and before the handlers run, so a handler that asks IsInterstitialReady
    // gets true, while code running before delivery still gets the old answer.
    interstitialReady = true;
    events_.interstitialLoaded.Raise(FAKE_UNIT, Info());
  });
}
void FakeAdMediation::RaiseInterstitialLoadFailed(int errorCode) {
  // The code is captured by value because the task runs after this call has returned.
  Post([this, errorCode] { events_.interstitialLoadFailed.Raise(FAKE_UNIT, Error(errorCode)); });
}
void FakeAdMediation::RaiseInterstitialDisplayed() {
  Post([this] { events_.interstitialDisplayed.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseInterstitialDisplayFailed(int errorCode) {
  Post([this, errorCode] { events_.interstitialDisplayFailed.Raise(FAKE_UNIT, Error(errorCode), Info()); });
}
void FakeAdMediation::RaiseInterstitialHidden() {
  Post([this] { events_.interstitialHidden.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseInterstitialClicked() {
  Post([this] { events_.interstitialClicked.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseRewardedLoaded() {
  Post([this] {
    // Turned on at delivery, so a ShowRewardedAd made between the Raise call and the delivery has
    // its false overwritten.
    rewardedReady = true;
    events_.rewardedLoaded.Raise(FAKE_UNIT, Info());
  });
}
void FakeAdMediation::RaiseRewardedLoadFailed(int errorCode) {
  Post([this, errorCode] { events_.rewardedLoadFailed.Raise(FAKE_UNIT, Error(errorCode)); });
}
void FakeAdMediation::RaiseRewardedDisplayFailed(int errorCode) {
  Post([this, errorCode] { events_.rewardedDisplayFailed.Raise(FAKE_UNIT, Error(errorCode), Info()); });
}
void FakeAdMediation::RaiseRewardedDisplayed() {
  Post([this] { events_.rewardedDisplayed.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseRewardedClicked() {
  Post([this] { events_.rewardedClicked.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseRewardedHidden() {
  Post([this] { events_.rewardedHidden.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseRewardedReceivedReward() {
  // Needs no earlier display and leaves rewardedReady alone; the test decides where the reward
  // falls among the other notifications.
  Post([this] { events_.rewardedReceivedReward.Raise(FAKE_UNIT, Reward{"reward", 1}, Info()); });
}
void FakeAdMediation::RaiseBannerLoaded() {
  Post([this] { events_.bannerLoaded.Raise(FAKE_UNIT, Info()); });
}
void FakeAdMediation::RaiseBannerLoadFailed(int errorCode) {
  Post([this, errorCode] { events_.bannerLoadFailed.Raise(FAKE_UNIT, Error(errorCode)); });
}

std::vector<std::string> FakeAdMediation::CallNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.name);
  return out;
}

int FakeAdMediation::Count(const std::string& name) const {
  int n = 0;
  for (const auto& c : calls_)
    if (c.name == name) ++n;
  return n;
}

// Passing the previous result plus one finds the next call of that name. With calls A, B, A, a
// search for A from 1 gives 2, and from 3 gives -1. The start must not be negative, as it is used
// directly as an index.
int FakeAdMediation::IndexOf(const std::string& name, int from) const {
  for (int i = from; i < static_cast<int>(calls_.size()); ++i)
    if (calls_[i].name == name) return i;
  return -1;
}

}  // namespace sdk
