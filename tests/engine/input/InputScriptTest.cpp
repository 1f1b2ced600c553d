/*
 * Tests the text format for scripted input, its playback and its recording. Parse turns lines of
 * time, action and arguments into InputAction values; InputScriptPlayer takes these and feeds them
 * to the engine as the overlay of Input; InputRecorder turns observed frames back into such lines.
 * The recording test closes the circle: it records a session, resets the engine, replays the file
 * and compares the two runs frame by frame. Overlay, observer and findLabel are shared by all
 * tests in the process, so the fixture clears them after each one.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/InputScript.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

using K = InputAction::Kind;

// A line that must parse, with the kind and time expected of it. Arguments are not compared here.
struct GoodLine {
  std::string line;
  K kind;
  float time;
};

class ScriptLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptLines, EachActionReadsAsItsKind) {
  std::vector<InputAction> out;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(GetParam().line, out, error)) << error;
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, GetParam().kind);
  EXPECT_FLOAT_EQ(out[0].time, GetParam().time);
}

// Besides the action kinds, the lines cover leading blanks, a trailing comment, a label with a
// blank in it and fractional or negative numbers.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptLines,
                         ::testing::Values(GoodLine{"0.5 key down W", K::KeyDown, 0.5f},
                                           GoodLine{"1 key up leftshift", K::KeyUp, 1},
                                           GoodLine{"  2 key tap Tab   # pause", K::KeyTap, 2},
                                           GoodLine{"3 mouse move 10 -5", K::MouseMove, 3},
                                           GoodLine{"3 mouse down 100 200", K::MouseDown, 3},
                                           GoodLine{"3 mouse click 100.5 200", K::MouseClick, 3},
                                           GoodLine{"4 touch begin 1 10 20", K::TouchBegin, 4},
                                           GoodLine{"4 touch end 1 10 20", K::TouchEnd, 4},
                                           GoodLine{"5 click-text Main menu", K::ClickText, 5},
                                           GoodLine{"6 frame 0.016666666666666666", K::Frame, 6}));

TEST(InputScriptParse, LabelsKeepTheirBlanksAndCommentsAndOrderAreHandled) {
  std::vector<InputAction> out;
  std::string error;
  ASSERT_TRUE(
      InputScript::Parse("# a comment\n\n2 key tap E\n1 click-text Главное  меню # go\n"
                         "1 key down W\n",
                         out, error))
      << error;
  ASSERT_EQ(out.size(), 3u);
  // The double blank inside the label stays, while the blank before the comment is trimmed.
  EXPECT_EQ(out[0].text, "Главное  меню");
  // Line numbers start at 1 and count comments and empty lines too, so they match what an editor
  // shows.
  EXPECT_EQ(out[0].line, 4) << "equal times keep the file's order";
  EXPECT_EQ(out[1].key, KeyCode::W);
  EXPECT_EQ(out[2].key, KeyCode::E);
}

TEST(InputScriptParse, ABadLineIsRefusedWithItsNumberAndNothingPlays) {
  // Each entry breaks one rule, such as an unknown key, a missing or extra argument, or a negative
  // time. "nan" needs its own check in the parser: it compares false with everything, so a test
  // for "less than zero" would let it pass.
  const char* bad[] = {"x key down W",
                       "1 key press W",
                       "1 key down Hyper",
                       "1 mouse move 1",
                       "1 mouse drag 1 2",
                       "1 touch begin -1 0 0",
                       "1 touch begin 1 a 0",
                       "1 click-text  ",
                       "1 jump",
                       "-1 key tap E",
                       "1",
                       "1 frame -0.1",
                       "nan key tap E",
                       "1 key down W extra"};
  for (const char* line : bad) {
    std::vector<InputAction> out;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(std::string("0 key tap E\n") + line, out, error)) << line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << " -> " << error;
    EXPECT_TRUE(out.empty()) << line;
  }
}

TEST(InputScriptParse, EveryKeyHasANameThatReadsBack) {
  // Walks the enum by value, so a key added before Count without a name that reads back fails
  // here.
  for (int i = 1; i < int(KeyCode::Count); ++i) {
    const auto k = static_cast<KeyCode>(i);
    const std::string name = InputScript::KeyName(k);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(InputScript::KeyFromName(name), k) << name;
  }
  // Lookup ignores case and takes the short "up" for UpArrow; an unknown name such as F13 gives
  // None, not an error.
  EXPECT_EQ(InputScript::KeyFromName("up"), KeyCode::UpArrow);
  EXPECT_EQ(InputScript::KeyFromName("f11"), KeyCode::F11);
  EXPECT_EQ(InputScript::KeyFromName("F13"), KeyCode::None);
}

class InputScriptTest : public EngineTest {
 protected:
  // The locals of the test body, including the player and whatever an observer captured by
  // reference, are already gone here. The hooks that point at them are cleared before the base
  // class does its own teardown.
  void TearDown() override {
    Input::SetOverlay(nullptr);
    Input::SetObserver(nullptr);
    InputScriptPlayer::findLabel = nullptr;
    EngineTest::TearDown();
  }
  // The caller owns the player, while Input gets only a raw pointer: keep the result alive for as
  // long as frames run. A script that does not parse fails the test but does not stop it.
  std::unique_ptr<InputScriptPlayer> Play(const std::string& text) {
    std::vector<InputAction> actions;
    std::string error;
    EXPECT_TRUE(InputScript::Parse(text, actions, error)) << error;
    auto p = std::make_unique<InputScriptPlayer>(std::move(actions));
    Input::SetOverlay(p.get());
    return p;
  }
};

TEST_F(InputScriptTest, ActionsFollowTheUnscaledClockSoTheyActWhilePaused) {
  // Stops the game clock while unscaled time runs on, as in a paused game.
  Time::timeScale = 0;
  auto player = Play(
      "0.1 key down W\n0.2 key up W\n0.25 key tap E\n0.3 mouse click 100 80\n"
      "0.3 touch begin 2 50 60\n0.35 touch end 2 55 60\n");
  ASSERT_TRUE(RunUntil([] { return Input::GetKeyDown(KeyCode::W); }, 0.2f));
  // The tolerance leaves room for the action landing on a frame boundary a little after its time.
  EXPECT_NEAR(Time::unscaledTime, 0.1f, 0.02f);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "held until its up line";
  ASSERT_TRUE(RunUntil([] { return Input::GetKeyUp(KeyCode::W); }, 0.2f));
  EXPECT_NEAR(Time::unscaledTime, 0.2f, 0.02f);
  RunUntil([] { return Input::GetKeyDown(KeyCode::E); }, 0.1f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E)) << "a tap is down and up in one frame";
  RunUntil([] { return Input::GetMouseButtonDown(0); }, 0.1f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Scripts count y from the top and Input counts it from the bottom, so 80 becomes height - 80.
  EXPECT_EQ(Input::mousePosition(), Vector2(100, Screen::height - 80)) << "pixels from the top";
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  // touchCount() is tested first, because touches()[0] must not be read while the list is empty.
  RunUntil([] { return Input::touchCount() && Input::touches()[0].phase == TouchPhase::Ended; },
           0.1f);
  // The end line carries its own position: the finger went from x = 50 to 55 without a separate
  // move line.
  EXPECT_EQ(Input::touches()[0].position, Vector2(55, Screen::height - 60));
  EXPECT_TRUE(player->finished());
  EXPECT_FLOAT_EQ(Time::time, 0) << "the game clock never moved";
}

TEST_F(InputScriptTest, ClickTextClicksTheFoundLabelAndAMissIsAnErrorNamingIt) {
  // Stands in for the search of labels on screen: a position is a hit, nullopt a miss.
  InputScriptPlayer::findLabel = [](const std::string& label) -> std::optional<Vector2> {
    if (label == "Resume") return Vector2(300, 400);
    return std::nullopt;
  };
  auto player = Play("0 click-text Resume\n0.05 click-text Quit now\n");
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The position found is used as it is, without the flip of y that mouse lines get.
  EXPECT_EQ(Input::mousePosition(), Vector2(300, 400));
  // Runs past the second action at 0.05 s, whose label the hook does not know.
  RunSeconds(0.1f);
  EXPECT_EQ(player->misses(), 1);
  bool named = false;
  for (const auto& line : Log::Captured())
    named = named || line.find("\"Quit now\"") != std::string::npos;
  EXPECT_TRUE(named);
}

// A copy of one frame's input that can be compared. The defaulted operator compares member by
// member and floats exactly, so a replay must give back the very same numbers.
struct Seen {
  KeySet keys, down, up;
  std::array<bool, 3> buttons, bdown, bup;
  Vector2 position, delta;
  std::vector<std::tuple<int, int, float, float>> touches;
  bool operator==(const Seen&) const = default;
};
// Touches are reduced to finger, phase and position; their deltas are not compared.
Seen Of(const InputFrame& f) {
  Seen s{f.keys,          f.keysDown,   f.keysUp, f.mouseButtons, f.mouseDown, f.mouseUp,
         f.mousePosition, f.mouseDelta, {}};
  for (const Touch& t : f.touches)
    s.touches.emplace_back(t.fingerId, int(t.phase), t.position.x, t.position.y);
  return s;
}

TEST_F(InputScriptTest, ARecordingReplaysTheSameFrames) {
  const std::string path = testing::TempDir() + "recording.txt";
  std::string error;
  auto recorder = InputRecorder::Open(path, "# test\n", error);
  ASSERT_TRUE(recorder) << error;
  std::vector<Seen> recorded, replayed;
  Input::SetObserver([&](const InputFrame& f, const InputFrame& prev) {
    recorder->Record(f, prev);
    recorded.push_back(Of(f));
  });
  // As a window reports it: the pointer's motion comes with its moves.
  auto pointTo = [&](Vector2 p) {
    // The motion is taken from the old position, so it must be worked out before the next line
    // replaces that position.
    input.MoveMouse(p - input.next.mousePosition);
    input.SetMousePosition(p);
  };
  // A session: walking, a tap, the pointer moving and clicking, look motion while locked, a
  // release and re-press between frames, and two fingers.
  auto step = [&](int i) {
    // Steps 8 to 10 run with the cursor locked. The replay loop sets the same schedule by hand, so
    // both lists must change together.
    Cursor::lockState = i >= 8 && i < 11 ? CursorLockMode::Locked : CursorLockMode::None;
    switch (i) {
      case 1:
        input.Press(KeyCode::W);
        break;
      case 2:
        input.Tap(KeyCode::E);
        break;
      case 3:
        pointTo({400, 300});
        break;
      case 4:
        input.SetMouseButton(0, true);
        break;
      case 5:
        pointTo({420, 310});
        break;
      case 6:
        input.SetMouseButton(0, false);
        break;
      case 7:
        input.Click();
        break;
      case 8:
        input.MoveMouse({5, -3});
        break;
      case 9:
        // W has been held since step 1. Setting both edges directly gives a release and a new
        // press inside one frame, with the key still held afterwards.
        input.next.keysUp.set(size_t(KeyCode::W));
        input.next.keysDown.set(size_t(KeyCode::W));
        break;
      case 11:
        input.BeginTouch(3, {100, 100});
        break;
      case 12:
        input.MoveTouch(3, {130, 90});
        break;
      case 13:
        input.EndTouch(3);
        // Finger 4 begins and ends between the same two frames, in the step where finger 3 ends.
        input.BeginTouch(4, {700, 200});
        input.EndTouch(4);
        break;
      case 14:
        input.Release(KeyCode::W);
        break;
      // Steps 0, 10 and 15 change nothing, so idle frames are recorded too, one of them with the
      // cursor locked.
      default:
        break;
    }
  };
  const int frames = 16;
  for (int i = 0; i < frames; ++i) {
    step(i);
    RunFrames(1);
  }
  // Ends the recording before the file is read. The observer still refers to the recorder, so no
  // frame may run until it is removed on the next line.
  recorder.reset();
  Input::SetObserver(nullptr);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  Engine::Reset();  // a new run: the clock starts again
  // Takes the test's own input away, so what is replayed has to come from the script.
  Input::SetSource(nullptr);
  auto player = Play(text.str());
  Input::SetObserver([&](const InputFrame& f, const InputFrame&) { replayed.push_back(Of(f)); });
  for (int i = 0; i < frames; ++i) {
    Cursor::lockState = i >= 8 && i < 11 ? CursorLockMode::Locked : CursorLockMode::None;
    RunFrames(1);
  }
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    Seen a = recorded[i], b = replayed[i];
    // A locked cursor only looks (its motion counts); a free one only points (its place counts).
    if (i >= 8 && i < 11)
      a.position = b.position = Vector2(0);
    else
      a.delta = b.delta = Vector2(0);
    EXPECT_TRUE(a == b) << "frame " << i << "\n" << text.str();
  }
  std::filesystem::remove(path);
}

TEST_F(InputScriptTest, RecordedFrameLengthsReplayInOrderThenTheClockRunsFree) {
  // Each time is the running sum of the lengths: 0.01, then 0.01 + 0.025 = 0.035.
  auto player = Play("0.01 frame 0.01\n0.035 frame 0.025\n");
  // No frame runs in this test: each call takes the next length, whatever the clock says. The
  // fallback of -1 cannot be mistaken for a recorded length, as the parser refuses negative ones.
  EXPECT_DOUBLE_EQ(player->TakeFrameSeconds().value_or(-1), 0.01);
  EXPECT_DOUBLE_EQ(player->TakeFrameSeconds().value_or(-1), 0.025);
  EXPECT_FALSE(player->TakeFrameSeconds());
}

TEST_F(InputScriptTest, ASessionRefusesAMissingOrBrokenScript) {
  std::string error;
  EXPECT_FALSE(InputSession::LoadScript(testing::TempDir() + "no-such-script.txt", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  const std::string path = testing::TempDir() + "broken.txt";
  std::ofstream(path) << "1 key tap E\n2 key smash E\n";
  EXPECT_FALSE(InputSession::LoadScript(path, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  // Neither failed load may leave a player installed.
  EXPECT_EQ(Input::overlay(), nullptr);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ns::test
