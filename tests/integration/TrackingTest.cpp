// Tracking authorisation: the dummy answers inside the call, the facade, the asynchronous form,
// and the receiving end of a native prompt with its argument errors.

#include <stdexcept>

#include "integration/tracking/AppTrackingTransparency.h"
#include "integration/tracking/AppTrackingTransparencyBehaviour.h"
#include "integration/tracking/AppTrackingTransparencyDummy.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

namespace Idfa = Qel::Client::Ios::Idfa;
using Idfa::TrackingAuthorizationStatus;

// Drives tracking requests through the facade and, separately, feeds status names to the component
// that receives a native prompt's answer. The facade tests share static state: the implementation
// it holds, the dummy by default or a scripted one put in by a test. SetUp and TearDown both reset
// it, so no test inherits another's choice. The receiver tests leave the facade alone; each builds
// its own engine and object, then looks at the callback, the error and the object's destruction
// mark.
class Tracking : public ::testing::Test {
 protected:
  void SetUp() override { Idfa::AppTrackingTransparency::Reset(); }
  void TearDown() override { Idfa::AppTrackingTransparency::Reset(); }
};

// Takes WithParamInterface beside the fixture, since TestWithParam would bring in a second
// ::testing::Test base next to the one from Tracking.
class DummyAnswer : public Tracking, public ::testing::WithParamInterface<bool> {};

TEST_P(DummyAnswer, ComesInsideTheCallWhateverForceShow) {
  // Empty until the callback runs; a plain status could not tell a missing answer from
  // NotDetermined.
  std::optional<TrackingAuthorizationStatus> got;
  int calls = 0;
  Idfa::AppTrackingTransparency::RequestTrackingAuthorization(
      [&](TrackingAuthorizationStatus s) {
        got = s;
        ++calls;
      },
      GetParam());
  ASSERT_TRUE(got.has_value()) << "answered before the request returned";
  EXPECT_EQ(*got, TrackingAuthorizationStatus::NotDetermined);
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Tracking, DummyAnswer, ::testing::Bool());

TEST_F(Tracking, FacadeChoosesItsImplementationOnce) {
  Idfa::IAppTrackingTransparency* first = &Idfa::AppTrackingTransparency::appTracking();
  EXPECT_NE(dynamic_cast<Idfa::AppTrackingTransparencyDummy*>(first), nullptr);
  // Compares addresses: a facade that built a new implementation for each call would fail here.
  EXPECT_EQ(&Idfa::AppTrackingTransparency::appTracking(), first);
}

// Ignores the force flag and misbehaves on purpose: Twice answers Denied and then Authorized
// within one call, Throws fails before the callback has run at all.
class Scripted : public Idfa::IAppTrackingTransparency {
 public:
  enum class Kind { Twice, Throws } kind;
  explicit Scripted(Kind k) : kind(k) {}
  void RequestTrackingAuthorization(Idfa::TrackingAuthorizationDelegate cb, bool) override {
    if (kind == Kind::Throws) throw std::runtime_error("prompt unavailable");
    cb(TrackingAuthorizationStatus::Denied);
    cb(TrackingAuthorizationStatus::Authorized);
  }
};

TEST_F(Tracking, AsyncFormCompletesWithTheFirstAnswerOrTheError) {
  auto dummy = Idfa::AppTrackingTransparency::RequestTrackingAuthorizationAsync(false);
  // A zero wait only polls, so the future must already be complete when the call returns; no
  // engine is stepped here to finish it later.
  ASSERT_EQ(dummy.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(dummy.get(), TrackingAuthorizationStatus::NotDetermined);

  Idfa::AppTrackingTransparency::SetForTests(std::make_unique<Scripted>(Scripted::Kind::Twice));
  EXPECT_EQ(Idfa::AppTrackingTransparency::RequestTrackingAuthorizationAsync(true).get(),
            TrackingAuthorizationStatus::Denied)
      << "a second completion is ignored";

  Idfa::AppTrackingTransparency::SetForTests(std::make_unique<Scripted>(Scripted::Kind::Throws));
  // Stands outside EXPECT_THROW: the exception must be carried by the future and surface in get(),
  // not escape from the request.
  auto failed = Idfa::AppTrackingTransparency::RequestTrackingAuthorizationAsync(false);
  EXPECT_THROW(failed.get(), std::runtime_error);
}

struct ReceivedCase {
  const char* name;
  const char* status;
  bool callbackSet;
  const char* errorParam;  // ArgumentError's parameter, "parse" for an unknown name, "" for success
  // Empty means the callback must stay silent and the object must not be marked for destruction.
  std::optional<TrackingAuthorizationStatus> delivered;
};

class StatusReceived : public ::testing::TestWithParam<ReceivedCase> {};

TEST_P(StatusReceived, PassesTheStatusOnOrFailsWithoutCallingBack) {
  const ReceivedCase& c = GetParam();
  engine::Engine eng;
  eng.GetLog().SetCapture(true);
  engine::SceneObject* obj = eng.CreateObject("TrackingReceiver");
  auto* receiver = obj->AddComponent<Idfa::AppTrackingTransparencyBehaviour>();
  std::vector<TrackingAuthorizationStatus> got;
  if (c.callbackSet) receiver->SetCallback([&](TrackingAuthorizationStatus s) { got.push_back(s); });

  std::string error;
  try {
    receiver->OnTrackingAuthorizationStatusReceived(c.status);
  } catch (const Idfa::ArgumentError& e) {
    error = e.ParamName();
  } catch (const Idfa::StatusParseError&) {
    error = "parse";
  }
  EXPECT_EQ(error, c.errorParam);
  if (c.delivered) {
    // Comparing the whole vector checks the value and also that the callback ran exactly once.
    EXPECT_EQ(got, std::vector<TrackingAuthorizationStatus>{*c.delivered});
    EXPECT_TRUE(obj->IsMarkedForDestruction()) << "removes its own object once it has passed the answer on";
  } else {
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(obj->IsMarkedForDestruction());
  }
}

// Names must match exactly: wrong case, a number or a leading space is a parse error. The case
// lacking both status and callback expects "status", which fixes the order of the two checks. The
// last argument makes each name part of the test's name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Tracking, StatusReceived,
    ::testing::Values(
        ReceivedCase{"NoStatus", "", true, "status", std::nullopt},
        ReceivedCase{"NoCallback", "Denied", false, "_callback", std::nullopt},
        ReceivedCase{"NoStatusNoCallback", "", false, "status", std::nullopt},
        ReceivedCase{"LowerCaseName", "denied", true, "parse", std::nullopt},
        ReceivedCase{"NumberIsNoName", "3", true, "parse", std::nullopt},
        ReceivedCase{"PaddedName", " Denied", true, "parse", std::nullopt},
        ReceivedCase{"NotDetermined", "NotDetermined", true, "", TrackingAuthorizationStatus::NotDetermined},
        ReceivedCase{"Restricted", "Restricted", true, "", TrackingAuthorizationStatus::Restricted},
        ReceivedCase{"Denied", "Denied", true, "", TrackingAuthorizationStatus::Denied},
        ReceivedCase{"Authorized", "Authorized", true, "", TrackingAuthorizationStatus::Authorized}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TrackingBridge, AFailureDeliveredThroughTheEngineIsLoggedAsAnException) {
  engine::Engine eng;
  eng.GetLog().SetCapture(true);
  auto* receiver =
      eng.CreateObject("TrackingReceiver")->AddComponent<Idfa::AppTrackingTransparencyBehaviour>();
  // SafeCall must stop the ArgumentError here and log it; the quoted parameter name is what the
  // last check looks for in the text.
  eng.SafeCall(receiver, "tracking status", [&] { receiver->OnTrackingAuthorizationStatusReceived(""); });
  auto exceptions = eng.GetLog().CapturedTexts(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("'status'"), std::string::npos) << exceptions[0];
}

}  // namespace
}  // namespace itest
