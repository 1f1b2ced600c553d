/*
 * Tests the settings panel alone, without a menu or facade around it. A widget change goes to the
 * live record and is reported as an event; added groups are called along with the panel, and hooks
 * let the holder decide on side effects. The fixture supplies the record that the panel reads and
 * writes, so it has to exist before any widget is touched.
 */
#include "game/frontend/SettingsPanel.h"

#include "game/core/GameData.h"
#include "game/platform/HalvornSDK.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// A group of its own settings, as later blocks of the panel will be.
class ProbeGroup : public SettingsGroup {
 public:
  // Borrowed from the test, so the list must exist whenever the panel calls the group.
  std::vector<std::string>* calls;
  explicit ProbeGroup(std::vector<std::string>* c) : calls(c) {}
  void ShowStored(SettingsPanel& p) override {
    // Notes whether the panel's flag is already up when groups are shown, since widget changes
    // made then must not count as the player's.
    calls->push_back(p.initializing ? "show while initializing" : "show");
  }
  void Apply(SettingsPanel&) override { calls->push_back("apply"); }
  void Translate(SettingsPanel&) override { calls->push_back("translate"); }
  // The fields go into the same event as the panel's own settings.
  void Describe(Events::Json& fields) const override { fields["subtitleSize"] = 3; }
};

// Wires just three controls and leaves the other references unset, so the paths used here must
// cope with absent widgets.
class SettingsPanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    // No facade runs here to load a record, so a default one is created by hand.
    GameData::data.emplace();
    HalvornSDK::IsRus = false;
    // The volume is static, and the tests compare against this starting value.
    AudioListener::volume = 1;
    panel = GameObject::Create("Settings")->AddComponent<SettingsPanel>();
    panel->sensitivitySlider = GameObject::Create("Slider")->AddComponent<Slider>();
    panel->sensitivitySlider->minValue = 0.1f;
    panel->sensitivitySlider->maxValue = 10;
    panel->soundToggle = GameObject::Create("Sound")->AddComponent<Toggle>();
    panel->languageDropdown = GameObject::Create("Language")->AddComponent<Dropdown>();
    panel->languageDropdown->options = {{"Русский"}, {"English"}};
  }
  void TearDown() override {
    // Drops the global record so that a later test does not inherit it.
    GameData::Reset();
    EngineTest::TearDown();
  }
  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, EachChangeReportsTheSettingsByRecordFieldAndGroupsFollowThePanel) {
  std::vector<std::string> calls;
  panel->AddGroup(std::make_unique<ProbeGroup>(&calls));
  // A value other than the slider's initial one would expose a write-back or an event during
  // ShowStored.
  GameData::data->sensitivity = 0.2f;
  panel->ShowStored();
  EXPECT_TRUE(EventsOf("settings").empty()) << "showing the stored values changes nothing";
  EXPECT_FLOAT_EQ(GameData::data->sensitivity, 0.2f);
  EXPECT_FALSE(panel->unsavedSettings);

  panel->sensitivitySlider->SetValue(3.5f);
  auto changes = EventsOf("settings");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FLOAT_EQ(changes[0]["sensitivity"].get<float>(), 3.5f);
  EXPECT_TRUE(changes[0]["soundEnabled"].get<bool>());
  EXPECT_EQ(changes[0]["textureQuality"], 1);
  EXPECT_EQ(changes[0]["subtitleSize"], 3) << "a group adds its own fields";

  panel->languageDropdown->SetValue(0);
  panel->ApplySettings();
  EXPECT_FALSE(panel->unsavedSettings);
  // One entry per action, in order: showing, the language switch, applying. The slider change
  // reached the group only through Describe, which leaves no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"show while initializing", "translate", "apply"}));
}

TEST_F(SettingsPanelTest, TheHoldersHooksDecideWhatFollowsAChange) {
  panel->ShowStored();
  bool audible = false;
  float sens = 0;
  // When this hook returns false the choice is still recorded, but the volume stays as it is.
  panel->soundAudible = [&] { return audible; };
  panel->sensitivityChanged = [&](float s) { sens = s; };
  panel->soundToggle->SetIsOn(false);
  EXPECT_FALSE(GameData::data->soundEnabled);
  EXPECT_EQ(AudioListener::volume, 1) << "not heard now (a paused level)";
  audible = true;
  // The toggle is already off, so it goes on first; switching it off again is then a real change
  // that sets the volume to 0.
  panel->soundToggle->SetIsOn(true);
  panel->soundToggle->SetIsOn(false);
  EXPECT_EQ(AudioListener::volume, 0);
  panel->sensitivitySlider->SetValue(6);
  EXPECT_FLOAT_EQ(sens, 6);
}

}  // namespace
}  // namespace ns::test
