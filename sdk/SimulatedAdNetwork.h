#pragma once

// The simulated ad network behind the desktop ad-mediation SDK: loads that succeed after a delay
// with a fill rate, and the advert on screen with its countdown, click and close controls.
//
// Pure logic on a clock the caller passes in (seconds), so it runs the same with or without a
// window: the overlay only draws OnScreen() and forwards the player's clicks to Click() and
// Close(). Results are reported through the sink at the moment they happen, from Advance() or
// from the call that caused them; delivering them later (on the main thread) is the caller's job.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sdk {

struct SimulatedAdNetworkConfig {
  double fillRate = 1.0;       // share of loads that get an advert, 0 to 1
  double loadDelay = 1.0;      // seconds from a load request to its result
  double initDelay = 0.25;     // seconds from initialise to "initialised"
  double adDuration = 5.0;     // seconds an advert plays: its countdown
  bool autoClose = false;      // close every advert when its countdown ends (runs without a player)
  double bannerRefresh = 0.0;  // seconds between banner reloads once loaded; 0 = never
  uint64_t seed = 1;           // of the fill draws; the game's own random source is not touched
};

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat f);

class SimulatedAdNetwork {
 public:
  struct Event {
    enum class Type {
      Initialized,
      Loaded,
      LoadFailed,
      Displayed,
      DisplayFailed,
      Clicked,
      RewardGranted,
      Hidden
    };
    Type type = Type::Initialized;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    int errorCode = 0;
  };
  using Sink = std::function<void(const Event&)>;

  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double startedAt = 0.0;
    double duration = 0.0;
    bool rewardGranted = false;
    bool clicked = false;
  };

  SimulatedAdNetwork(SimulatedAdNetworkConfig config, Sink sink);

  const SimulatedAdNetworkConfig& Config() const { return config_; }

  void Initialize(double now);
  bool Initialized() const { return initialized_; }

  // Interstitial and rewarded adverts. A load while one for the same unit is in flight is folded
  // into it (one result); a load of a unit that is ready reloads it.
  void Load(AdFormat format, const std::string& adUnitId, double now);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  // Puts the advert on screen (it is used up) or reports DisplayFailed: not ready, or another
  // advert on screen.
  void Show(AdFormat format, const std::string& adUnitId, double now);

  // Banners: created hidden, loaded after the delay, reloaded every bannerRefresh seconds.
  void CreateBanner(const std::string& adUnitId, double now);
  void SetBannerVisible(const std::string& adUnitId, bool visible);
  bool BannerVisible(const std::string& adUnitId) const;
  bool BannerLoaded(const std::string& adUnitId) const;
  // Unit ids of the banners that are loaded and visible.
  std::vector<std::string> VisibleBanners() const;

  // Fires everything due by now: load results, the reward at the end of the countdown, and the
  // automatic close.
  void Advance(double now);

  const std::optional<Showing>& OnScreen() const { return onScreen_; }
  // Seconds left of the countdown of the advert on screen (0 when none or over).
  double Remaining(double now) const;
  // The player's controls on the advert on screen; false when none is shown.
  bool Click(double now);
  bool Close(double now);

 private:
  struct Pending {
    double due;
    uint64_t order;
    Event event;
  };
  struct Unit {
    bool ready = false;
    bool loading = false;
  };
  struct Banner {
    bool created = false;
    bool loaded = false;
    bool visible = false;
    bool loading = false;
    double nextRefresh = -1.0;
  };

  void Schedule(double due, Event e);
  void StartLoad(AdFormat format, const std::string& adUnitId, double now);
  void Emit(const Event& e);
  Unit& UnitOf(AdFormat format, const std::string& adUnitId);

  SimulatedAdNetworkConfig config_;
  Sink sink_;
  std::mt19937_64 rng_;
  bool initialized_ = false;
  bool initPending_ = false;
  std::map<std::string, Unit> interstitials_;
  std::map<std::string, Unit> rewarded_;
  std::map<std::string, Banner> banners_;
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 1;
  std::optional<Showing> onScreen_;
};

}  // namespace sdk
