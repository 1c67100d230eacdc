/*
 * Turns ad requests into events and keeps the state those events change. Initialize, Load and
 * CreateBanner queue a result with a due time in pending_; Advance later takes it out, updates the
 * unit or banner it names and passes it to the sink. Show, Click and Close work on onScreen_ and
 * report before they return. Queued results arrive only through Advance, so the caller has to keep
 * calling it with the current time.
 */
#include "sdk/SimulatedAdNetwork.h"

#include <algorithm>

#include "sdk/AdMediationSdk.h"

namespace sdk {

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "interstitial";
}

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdNetworkConfig config, Sink sink)
    : config_(config), sink_(std::move(sink)), rng_(config.seed) {
  config_.fillRate = std::clamp(config_.fillRate, 0.0, 1.0);
  config_.loadDelay = std::max(0.0, config_.loadDelay);
  config_.initDelay = std::max(0.0, config_.initDelay);
  config_.adDuration = std::max(0.0, config_.adDuration);
  config_.bannerRefresh = std::max(0.0, config_.bannerRefresh);
}

void SimulatedAdNetwork::Emit(const Event& e) {
  if (sink_) sink_(e);
}

void SimulatedAdNetwork::Schedule(double due, Event e) {
  // The running number separates results with the same due time, which Advance sorts by it.
  pending_.push_back({due, nextOrder_++, std::move(e)});
}

// Creates the unit on first use, neither ready nor loading. Anything but Rewarded lands in the
// interstitial map, so callers must deal with banners first.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitOf(AdFormat format, const std::string& adUnitId) {
  return format == AdFormat::Rewarded ? rewarded_[adUnitId] : interstitials_[adUnitId];
}

void SimulatedAdNetwork::Initialize(double now) {
  if (initialized_ || initPending_) return;
  initPending_ = true;
  Event e;
  e.type = Event::Type::Initialized;
  Schedule(now + config_.initDelay, e);
}

// One fill draw per load, decided when the load is asked for, so a run with a given seed
// gets the same fills whatever the frame rate.
void SimulatedAdNetwork::StartLoad(AdFormat format, const std::string& adUnitId, double now) {
  // With a fill rate of 1 the test stops before drawing, so the generator does not move. Draws lie
  // in [0, 1), so a rate of 0 fills nothing.
  bool filled =
      config_.fillRate >= 1.0 || std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < config_.fillRate;
  Event e;
  e.format = format;
  e.adUnitId = adUnitId;
  // Judged when the load is asked for: with the default delays, Initialize and Load both called at
  // 0 give a failure at 1.0, although initialisation finishes at 0.25.
  if (!initialized_) {
    e.type = Event::Type::LoadFailed;
    e.errorCode = AdErrorCode::UNSPECIFIED;
  } else if (filled) {
    e.type = Event::Type::Loaded;
  } else {
    e.type = Event::Type::LoadFailed;
    e.errorCode = AdErrorCode::NO_FILL;
  }
  Schedule(now + config_.loadDelay, e);
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId, double now) {
  if (format == AdFormat::Banner) {
    CreateBanner(adUnitId, now);
    return;
  }
  Unit& u = UnitOf(format, adUnitId);
  if (u.loading) return;
  u.loading = true;
  // A reload withdraws the ready advert, so Show reports AD_NOT_READY until the new result is in.
  u.ready = false;
  StartLoad(format, adUnitId, now);
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
  const auto& units = format == AdFormat::Rewarded ? rewarded_ : interstitials_;
  auto it = units.find(adUnitId);
  return it != units.end() && it->second.ready;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId, double now) {
  Event e;
  e.format = format;
  e.adUnitId = adUnitId;
  if (onScreen_) {
    e.type = Event::Type::DisplayFailed;
    e.errorCode = AdErrorCode::AD_ALREADY_SHOWING;
    Emit(e);
    return;
  }
  // The banner test comes first because IsReady would look a banner's id up among the
  // interstitials.
  if (format == AdFormat::Banner || !IsReady(format, adUnitId)) {
    e.type = Event::Type::DisplayFailed;
    e.errorCode = AdErrorCode::AD_NOT_READY;
    Emit(e);
    return;
  }
  // The advert is used up and on screen before the event goes out, so a sink that queries the
  // network sees the new state.
  UnitOf(format, adUnitId).ready = false;
  onScreen_ = Showing{format, adUnitId, now, config_.adDuration, false, false};
  e.type = Event::Type::Displayed;
  Emit(e);
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, double now) {
  Banner& b = banners_[adUnitId];
  b.created = true;
  if (b.loading) return;
  b.loading = true;
  // A negative time means no refresh is planned; the load now starting replaces it.
  b.nextRefresh = -1.0;
  StartLoad(AdFormat::Banner, adUnitId, now);
}

void SimulatedAdNetwork::SetBannerVisible(const std::string& adUnitId, bool visible) {
  auto it = banners_.find(adUnitId);
  if (it != banners_.end() && it->second.created) it->second.visible = visible;
}

bool SimulatedAdNetwork::BannerVisible(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it != banners_.end() && it->second.visible;
}

bool SimulatedAdNetwork::BannerLoaded(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it != banners_.end() && it->second.loaded;
}

std::vector<std::string> SimulatedAdNetwork::VisibleBanners() const {
  std::vector<std::string> out;
  for (const auto& [id, b] : banners_)
    if (b.loaded && b.visible) out.push_back(id);
  return out;
}

// Due results are copied out and erased before any is reported, so a sink may call Load and grow
// pending_ without disturbing the loop. The 1e-9 absorbs rounding: ten steps of 0.1 add up to
// slightly less than 1.0 and still reach a result due at 1.0.
void SimulatedAdNetwork::Advance(double now) {
  // Results due by now, in due order (ties in the order they were asked for). A result may
  // schedule more (a banner refresh); those wait for a later Advance.
  std::vector<Pending> due;
  for (auto& p : pending_)
    if (p.due <= now + 1e-9) due.push_back(p);
  std::erase_if(pending_, [&](const Pending& p) { return p.due <= now + 1e-9; });
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const Pending& p : due) {
    const Event& e = p.event;
    if (e.type == Event::Type::Initialized) {
      initialized_ = true;
      initPending_ = false;
    } else if (e.format == AdFormat::Banner) {
      Banner& b = banners_[e.adUnitId];
      b.loading = false;
      if (e.type == Event::Type::Loaded) {
        b.loaded = true;
        // Counted from the due time, not from now: a load due at 1.0 but handled at 1.2 with a
        // refresh of 30 is next refreshed at 31.0.
        if (config_.bannerRefresh > 0.0) b.nextRefresh = p.due + config_.bannerRefresh;
      }
    } else {
      Unit& u = UnitOf(e.format, e.adUnitId);
      u.loading = false;
      u.ready = e.type == Event::Type::Loaded;
    }
    Emit(e);
  }

  for (auto& [id, b] : banners_) {
    if (b.nextRefresh >= 0.0 && now + 1e-9 >= b.nextRefresh && !b.loading) {
      b.loading = true;
      b.nextRefresh = -1.0;
      // Only queues a result and does not call the sink, so banners_ cannot change under this
      // loop.
      StartLoad(AdFormat::Banner, id, now);
    }
  }

  if (onScreen_) {
    bool over = now - onScreen_->startedAt + 1e-9 >= onScreen_->duration;
    if (over && onScreen_->format == AdFormat::Rewarded && !onScreen_->rewardGranted) {
      // Set before the event goes out, so that Close, called by the sink or just below, does not
      // grant the reward twice.
      onScreen_->rewardGranted = true;
      Event e;
      e.type = Event::Type::RewardGranted;
      e.format = AdFormat::Rewarded;
      e.adUnitId = onScreen_->adUnitId;
      Emit(e);
    }
    if (over && config_.autoClose) Close(now);
  }
}

double SimulatedAdNetwork::Remaining(double now) const {
  if (!onScreen_) return 0.0;
  // An advert of 5 seconds started at 10 has 3 left at 12 and 0 at 16.
  return std::max(0.0, onScreen_->duration - (now - onScreen_->startedAt));
}

bool SimulatedAdNetwork::Click(double now) {
  if (!onScreen_) return false;
  onScreen_->clicked = true;
  Event e;
  e.type = Event::Type::Clicked;
  e.format = onScreen_->format;
  e.adUnitId = onScreen_->adUnitId;
  Emit(e);
  return true;
}

// Also works before the countdown ends; a rewarded advert then hides without a reward. When a
// reward is due, it is reported before Hidden.
bool SimulatedAdNetwork::Close(double now) {
  if (!onScreen_) return false;
  // A rewarded advert closed after its countdown earned its reward even if Advance has not
  // run since the countdown ended.
  if (onScreen_->format == AdFormat::Rewarded && !onScreen_->rewardGranted &&
      now - onScreen_->startedAt + 1e-9 >= onScreen_->duration) {
    onScreen_->rewardGranted = true;
    Event r;
    r.type = Event::Type::RewardGranted;
    r.format = AdFormat::Rewarded;
    r.adUnitId = onScreen_->adUnitId;
    Emit(r);
  }
  Event e;
  e.type = Event::Type::Hidden;
  e.format = onScreen_->format;
  e.adUnitId = onScreen_->adUnitId;
  // Cleared after its fields are copied and before Hidden is reported, so the sink can show the
  // next advert from its handler.
  onScreen_.reset();
  Emit(e);
  return true;
}

}  // namespace sdk
