/*
 * Tests the recording format from both ends. Hand-written text goes through ParseRecording, first
 * whole and then with one fault at a time; after that a real InputRecorder's output is parsed and
 * played into a second engine, to compare what arrives there with what was put in. The last test
 * covers the match state hash, the kind of value a recording can hold to compare runs by.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/MemoryPreferences.h"
#include "engine/core/Random.h"
#include "game/match/LevelManager.h"

#include "Recording.h"

using gridiron::ParseRecording;
using gridiron::Recording;

namespace {

const std::string HEADER =
    R"({"recording":1,"seed":5,"fixed_dt":0.0,"ad_fill":1.0,"ad_delay":1.0,"offline":false,"overlays":true,)"
    R"("ads_auto_close":false,"wait_for_ping":false,"width":540,"height":960,"checkpoint_every":2,"prefs":{"Level":3}})"
    "\n";

// A whole recording of three frames of variable length.
const std::string GOOD = HEADER +
                         "{\"f\":1,\"dt\":0.016}\n"
                         "{\"f\":2,\"down\":[10.5,20.0]}\n"
                         "{\"f\":2,\"key\":\"enter\"}\n"
                         "{\"f\":2,\"dt\":0.02}\n"
                         "{\"f\":2,\"hash\":\"00112233445566ff\"}\n"
                         "{\"f\":3,\"up\":[10.5,20.0]}\n"
                         "{\"f\":3,\"typed\":4}\n"
                         "{\"f\":3,\"pause\":true}\n"
                         "{\"f\":3,\"dt\":0.5}\n"
                         "{\"end\":3}\n";

// The part must occur in the text: otherwise find gives npos and erase throws, so a case that no
// longer matches GOOD fails loudly instead of testing an unbroken file. Replace works the same
// way, and both change only the first occurrence.
std::string Without(std::string text, const std::string& part) {
  text.erase(text.find(part), part.size());
  return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

}  // namespace

TEST(Recording, AWholeRecordingReadsBackEveryLine) {
  Recording r;
  std::string error;
  std::istringstream in(GOOD);
  ASSERT_TRUE(ParseRecording(in, r, error)) << error;
  EXPECT_EQ(r.setup.seed, 5u);
  EXPECT_TRUE(r.setup.overlays);
  EXPECT_EQ(std::get<int>(r.setup.prefs.at("Level")), 3);
  EXPECT_EQ(r.endFrame, 3);
  // Frame 2 has four lines but two events: its length goes to frameDt and its hash to checkpoints.
  ASSERT_EQ(r.events[2].size(), 2u);
  EXPECT_EQ(r.events[2][0].kind, gridiron::RecordedEvent::Kind::Down);
  EXPECT_EQ(r.events[2][0].p, engine::Vector2(10.5f, 20.0f));
  EXPECT_EQ(r.events[2][1].key, engine::Key::Enter);
  // The release, the typed text and the pause, in file order.
  ASSERT_EQ(r.events[3].size(), 3u);
  EXPECT_EQ(r.events[3][1].count, 4);
  EXPECT_EQ(r.events[3][2].kind, gridiron::RecordedEvent::Kind::Pause);
  EXPECT_EQ(r.frameDt.at(3), 0.5);
  EXPECT_EQ(r.checkpoints.at(2), "00112233445566ff");
}

// Every broken file is refused with a message naming the fault (and the line), never read half.
TEST(Recording, BrokenFilesAreRefusedWithTheirFault) {
  const std::string lastLine = "{\"end\":3}\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "empty: no header line"},
      {"binary", std::string("\x00\xff\x13garbage\n", 11), "line 1: not a JSON object"},
      {"header cut short", HEADER.substr(0, 40), "line 1: not a JSON object"},
      {"no seed", Replace(GOOD, "\"seed\":5,", ""),
       "line 1: the first line is not a recording's header: \"seed\""},
      {"another format", Replace(GOOD, "\"recording\":1", "\"recording\":7"), "is format 7"},
      {"a float prefs value", Replace(GOOD, "\"Level\":3", "\"Level\":3.5"),
       "\"Level\" must be an int or a string"},
      {"no end line", Without(GOOD, lastLine), "truncated after line 10: no end line"},
      {"last line cut", GOOD.substr(0, GOOD.size() - 5), "line 11: not a JSON object"},
      {"frames going back", Replace(GOOD, "{\"f\":3,\"up\"", "{\"f\":1,\"up\""),
       "line 7: frame 1 comes after frame 2"},
      {"frame zero", Replace(GOOD, "{\"f\":1,", "{\"f\":0,"), "line 2: \"f\" is out of range"},
      {"unknown field", Replace(GOOD, "\"typed\":4", "\"wiggle\":4"), "line 8: unknown field \"wiggle\""},
      {"two fields", Replace(GOOD, "\"typed\":4", "\"typed\":4,\"key\":\"enter\""),
       "line 8: a frame line holds"},
      {"bad key", Replace(GOOD, "\"enter\"", "\"f13\""),
       "line 4: \"key\" must be backspace, enter or escape"},
      {"bad position", Replace(GOOD, "[10.5,20.0]", "[10.5]"), "line 3: a position must be [x, y]"},
      {"bad hash", Replace(GOOD, "00112233445566ff", "xyz"), "line 6: \"hash\" must be 16 hex digits"},
      {"a frame without its length", Without(GOOD, "{\"f\":2,\"dt\":0.02}\n"), "frame 2 has no length"},
      {"more after the end", GOOD + "{\"f\":4,\"dt\":0.1}\n", "line 12: there is more after the end line"},
      {"end before the last event", Replace(GOOD, lastLine, "{\"end\":2}\n"),
       "line 11: the end comes before frame 3"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string error;
    std::istringstream in(c.text);
    EXPECT_FALSE(ParseRecording(in, r, error)) << c.what;
    // Only a part of the message is compared, so the wording around it may change.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// The recorder keeps the player's name out twice: typed text goes in as its length only, and
// the stored name is dropped from the store's copy; what is typed replays as that many 'x's.
TEST(Recording, TypedTextAndTheStoredNameStayOutAndReplayAsTheirLength) {
  engine::Engine e;
  auto prefs = std::make_unique<engine::MemoryPreferences>();
  prefs->Preload("Name", "Quarterback Zoë");
  prefs->Preload("Level", 4);
  e.SetPreferences(std::move(prefs));
  gridiron::RecordedSetup setup;
  setup.fixedDt = 1.0 / 60.0;
  // Far beyond the three frames of this run, so no regular checkpoint falls inside it and the one
  // found at frame 3 must be the closing one.
  setup.checkpointEvery = 1000;
  auto* recorder = e.AddModule(std::make_unique<gridiron::InputRecorder>(e, setup));
  // The first frame runs without input; what is typed, pressed and tapped next belongs to frame 2,
  // and two more steps make three frames in all.
  e.Step();
  e.GetInput().TypeText("Zoë");
  e.GetInput().PressKey(engine::Key::Enter);
  e.GetInput().TapAt({12.0f, 34.0f});
  e.Step(2);
  recorder->Finish();
  const std::string text = recorder->Snapshot();
  // Searched only up to the ë, which could be written as an escape in JSON.
  EXPECT_EQ(text.find("Zo"), std::string::npos) << text;
  EXPECT_EQ(text.find("Quarterback"), std::string::npos) << text;

  Recording r;
  std::string error;
  std::istringstream in(text);
  ASSERT_TRUE(ParseRecording(in, r, error)) << error << "\n" << text;
  EXPECT_EQ(r.setup.prefs.count("Name"), 0u);
  EXPECT_EQ(std::get<int>(r.setup.prefs.at("Level")), 4);
  EXPECT_EQ(r.endFrame, 3);
  EXPECT_EQ(r.checkpoints.count(3), 1u);  // the last frame is always checked

  // A fresh engine without the recorded one's preferences or input, so whatever the observer sees
  // has come from the replayer.
  engine::Engine replayed;
  gridiron::InputReplayer replayer(replayed, r);
  std::vector<std::string> typed;
  std::vector<engine::Vector2> pressed;
  replayed.GetInput().SetSnapshotObserver(
      [&](const std::vector<engine::PointerEvent>& pointer, const std::vector<engine::TextEvent>& texts) {
        // Enter arrives as a key and not as text, so it gets a marker of its own to keep its place
        // in the order.
        for (const auto& t : texts) typed.push_back(t.key == engine::Key::Enter ? "<enter>" : t.text);
        for (const auto& p : pointer)
          if (p.kind == engine::PointerEvent::Kind::Down) pressed.push_back(p.p);
      });
  // The replayer is not added as a module here, so the test drives it by hand: Start before the
  // first frame, then for each frame its recorded length and OnEndFrame after it.
  replayer.Start();
  for (int64_t f = 1; f <= 3; ++f) {
    replayed.Frame(replayer.FrameDt(f));
    replayer.OnEndFrame();
  }
  // Three x's for Zoë: the length counts characters, although the name takes four bytes in UTF-8.
  EXPECT_EQ(typed, (std::vector<std::string>{"xxx", "<enter>"}));
  EXPECT_EQ(pressed, (std::vector<engine::Vector2>{{12.0f, 34.0f}}));
}

// The hash moves with each part of the match state it covers.
TEST(Recording, TheMatchStateHashFollowsTheMatchStatics) {
  // Starts from known statics, which earlier tests in the process may have changed.
  game::LevelManager::ResetStatics();
  engine::Engine e;
  const std::string base = gridiron::MatchStateHash(e);
  // Taking the hash twice with nothing changed in between must give the same value, or the
  // differences below would prove nothing.
  EXPECT_EQ(gridiron::MatchStateHash(e), base);
  std::vector<std::function<void(bool)>> changes = {
      [](bool on) { game::LevelManager::yourScore = on ? 7 : 0; },
      [](bool on) { game::LevelManager::timeLeft = on ? 59.5f : game::LevelManager::timeLeft; },
      [](bool on) { game::LevelManager::curEnemyName = on ? "Hawks" : ""; },
  };
  // The changes add up and each hash is compared with the one just before it, so every field has
  // to move the hash by itself.
  std::string before = base;
  for (auto& change : changes) {
    change(true);
    std::string after = gridiron::MatchStateHash(e);
    EXPECT_NE(after, before);
    before = after;
  }
  // The drawn value is thrown away; the draw matters because it advances the engine's random
  // source, which the hash covers too.
  e.GetRandom().Value();
  EXPECT_NE(gridiron::MatchStateHash(e), before);
  game::LevelManager::ResetStatics();
}
