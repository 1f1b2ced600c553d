/*
 * Plays the real level through a loopback mixer and judges it by measured loudness in decibels.
 * The fixture starts from fresh game data, loads the scene and runs out the intro; Key then drives
 * the game like a player. The loudness taken while playing is the yardstick for the resumed and
 * unmuted level, so it has to be measured before the first key press.
 */
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/LampHum.h"
#include "game/effects/SoundDirector.h"
#include "game/frontend/SettingsPanel.h"
#include "support/LoopbackMix.h"

namespace ns::content {
namespace {

// The real level heard through the real mixer.
class LevelSound : public test::LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    Destroy(ear);  // the level's camera carries its own ear
    GameData::data = GameData();
    GameData::data->gameMode = 0;
    RegisterScenes();
    SceneManager::LoadScene(1);
    RunFrames(1);
    RunSeconds(6);  // past the intro, so that the game can be paused
  }
  // Press and release fall in separate steps of a 60th of a second, so a second call with the same
  // key counts as a new press.
  void Key(KeyCode k) {
    input.Press(k);
    Listen(1.f / 60);
    input.Release(k);
    Listen(1.f / 60);
  }
};

TEST_F(LevelSound, TheLevelHumsTheRoomRingsAndPauseAndMuteSilenceIt) {
  ASSERT_NE(SoundDirector::Instance, nullptr);
  const auto* lamps = GameObject::Find("Soundscape")->GetComponent<LampHum>();
  ASSERT_NE(lamps, nullptr);
  EXPECT_GT(lamps->lamps.size(), 50u);
  EXPECT_GE(std::count_if(lamps->assignment().begin(), lamps->assignment().end(),
                          [](int l) { return l >= 0; }),
            1)
      << "a tube overhead is heard";
  const float playing = RmsDb(Listen(2));
  EXPECT_GT(playing, -50.f);
  EXPECT_LT(playing, -20.f) << "an ambience, not a wall of sound";
  // The sum lets a player between corridor and hall pass too.
  if (mixer->hasEfx()) {
    const auto& r = mixer->roomLevels();
    EXPECT_GT(r[AudioMix::Corridor] + r[AudioMix::Hall], 0.9f) << "the player stands somewhere";
  }

  Key(KeyCode::Escape);
  ASSERT_TRUE(GameManager::Instance->IsPaused());
  // -120 dB is an amplitude of one millionth of full scale.
  EXPECT_LT(RmsDb(Listen(2), 0.5f, 2), -120.f) << "silence while paused";
  Key(KeyCode::Escape);
  EXPECT_NEAR(RmsDb(Listen(2)), playing, 3.f) << "and the level comes back";

  GameManager::Instance->settings->ChangeSoundState(false);
  EXPECT_LT(RmsDb(Listen(1), 0.2f, 1), -120.f) << "the sound setting off is a mute";
  GameManager::Instance->settings->ChangeSoundState(true);
  EXPECT_NEAR(RmsDb(Listen(2)), playing, 3.f);
}

}  // namespace
}  // namespace ns::content
