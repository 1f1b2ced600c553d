#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/gen/EffectsTextures.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/effects/AWVignette.h"
#include "game/effects/NoSignalPanel.h"
#include "game/effects/VHSOverlay.h"
#include "game/frontend/MaterialTranslator.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

class ScreenEffectsLevel : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::data = GameData();
    GameData::data->gameMode = 0;
    RegisterScenes();
  }
  void TearDown() override {
    HalvornSDK::IsRus = false;
    EngineTest::TearDown();
    GameData::Reset();
  }
  void Load() {
    SceneManager::LoadScene(1);
    RunFrames(2);
  }
  static std::vector<MaterialTranslator*> Translators() {
    return GameObject::FindObjectsOfType<MaterialTranslator>();
  }
};

TEST_F(ScreenEffectsLevel, TheLevelHasItsOverlaysDustAndGuideMarksOnlyWithShowTargets) {
  for (bool show : {false, true}) {
    GameData::data->showTargets = show;
    Load();
    ASSERT_NE(VHSOverlay::Instance, nullptr);
    ASSERT_NE(VHSOverlay::Instance->redDotObj, nullptr);
    ASSERT_NE(AWVignette::Instance, nullptr);
    EXPECT_EQ(AWVignette::Instance->img->color.a, 0);
    ASSERT_NE(NoSignalPanel::Instance, nullptr);
    EXPECT_FALSE(NoSignalPanel::Instance->obj->activeSelf());
    int marks = 0;
    for (GameObject* lever : GameObject::FindGameObjectsWithTag("Lever"))
      marks += lever->transform().Find("Mark")->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(marks, show ? 8 : 0);
    // The motes under the flickering lamps are there from the first frame.
    int lampDust = 0;
    for (ParticleSystem* ps : GameObject::FindObjectsOfType<ParticleSystem>())
      if (ps->name().rfind("LampDust_", 0) == 0 && ps->particleCount() > 10) ++lampDust;
    EXPECT_GE(lampDust, 5);
  }
}

TEST_F(ScreenEffectsLevel, SignsAndNotesSwapLanguagesAndTheEnglishPictureSurvivesARussianRun) {
  HalvornSDK::IsRus = true;
  Load();
  std::vector<MaterialTranslator*> ts = Translators();
  ASSERT_GE(ts.size(), 5u);  // the exit door and four notes
  std::map<const Material*, std::pair<TexturePtr, TexturePtr>> seen;
  for (MaterialTranslator* t : ts) {
    ASSERT_NE(t->rusTex, t->engTex);
    EXPECT_EQ(t->mat->mainTexture, t->rusTex) << t->mat->name;
    // A note's English picture is put away in a Russian run, to be painted again if wanted.
    if (t->engTex->paint) {
      EXPECT_TRUE(t->engTex->rgba.empty()) << t->mat->name;
    }
    // The one shown has its pixels, or paints them when first drawn (put away by an English
    // run before).
    EXPECT_TRUE(!t->rusTex->rgba.empty() || t->rusTex->paint) << t->mat->name;
    seen[t->mat.get()] = {t->rusTex, t->engTex};
  }
  // Loaded again (a retry), the shared door material holds the Russian picture by now; the
  // swapper must still know the English one.
  Load();
  for (MaterialTranslator* t : Translators()) {
    EXPECT_EQ(t->engTex, seen[t->mat.get()].second) << t->mat->name;
    HalvornSDK::IsRus = false;
    t->UpdateMaterial();
    EXPECT_EQ(t->mat->mainTexture, t->engTex);
    HalvornSDK::IsRus = true;
  }
}

TEST(EffectsTextures, TheRussianExitSignChangesOnlyTheSignBand) {
  auto door = std::make_shared<Texture>();
  door->width = door->height = 64;
  door->rgba.assign(64 * 64 * 4, 90);
  TexturePtr ru = EffectsTextures::RelabelExitDoor(*door, "ВЫХОД");
  ASSERT_EQ(ru->rgba.size(), door->rgba.size());
  const size_t band = size_t(64 * 0.14f) * 64 * 4;
  EXPECT_NE(std::vector<uint8_t>(ru->rgba.begin(), ru->rgba.begin() + long(band)),
            std::vector<uint8_t>(door->rgba.begin(), door->rgba.begin() + long(band)));
  EXPECT_EQ(std::vector<uint8_t>(ru->rgba.begin() + long(band), ru->rgba.end()),
            std::vector<uint8_t>(door->rgba.begin() + long(band), door->rgba.end()));
  // Every letter the level's texts use has a shape.
  for (const char* s : {"ВЫХОД", "ОНО СЛЫШИТ РЫЧАГИ", "НЕ ДАЙ ЕМУ УВИДЕТЬ, КАК ТЫ ПРЯЧЕШЬСЯ",
                        "НАЗАД ПУТИ НЕТ. ТОЛЬКО ВПЕРЕД", "КТО ВЫКЛЮЧИЛ СВЕТ?",
                        "DON'T LET IT SEE YOU HIDE", "WHO TURNED THE LIGHTS OFF?"})
    for (uint32_t cp : EffectsTextures::Codepoints(s))
      EXPECT_TRUE(cp == ' ' || EffectsTextures::Letter(cp)) << s << " " << cp;
}

}  // namespace
}  // namespace ns::content
