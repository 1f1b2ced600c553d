/*
 * Covers the translated labels, the tips built on top of them and the text files both draw on. A
 * label shows its text for the current language followed by a suffix, and the tips component uses
 * that suffix for the current tip. Choosing a tip and showing it are separate steps, so a new
 * index or language appears in the tip only after UpdateTip.
 */
#include <fstream>

#include "game/frontend/TextAsset.h"
#include "game/frontend/TextTranslator.h"
#include "game/frontend/TipsText.h"
#include "game/platform/PlatformFixture.h"

namespace ns::test {
namespace {

class TextsTest : public PlatformTest {
 protected:
  // A label with Russian scene text and an English tuning value, registered with the facade.
  TextTranslator* MakeLabel(const std::string& rus, const std::string& eng) {
    GameObject* go = GameObject::Create("Label");
    go->AddComponent<Text>()->SetText(rus);
    auto* t = go->AddComponent<TextTranslator>();
    t->engStr = eng;
    RunFrames(1);
    return t;
  }
  // The fixed text is the same in both languages, so a difference after a switch can come only
  // from the tip.
  TipsText* MakeTips(const std::string& fixed, const std::string& tipsText) {
    TextTranslator* label = MakeLabel(fixed, fixed);
    GameObject* go = label->gameObject();
    // The object is switched off while the component is added, so that the tips data is set before
    // it wakes and parses them.
    go->SetActive(false);
    auto* tips = go->AddComponent<TipsText>();
    tips->tipsData = TextAsset::FromString("tips", tipsText);
    go->SetActive(true);
    return tips;
  }
};

TEST_F(TextsTest, LabelShowsItsLanguageTextThenTheSuffixAcrossSwitches) {
  StartedFacade();
  TextTranslator* label = MakeLabel("R", "E");
  label->AddAdditionalText(" S1");
  // A new suffix replaces the earlier one instead of adding to it: the result is "E S", not "E S1
  // S".
  label->AddAdditionalText(" S");
  EXPECT_EQ(label->txt->text(), "E S");
  sdk->ForceLang(0);
  EXPECT_EQ(label->txt->text(), "R S");
  sdk->ForceLang(1);
  EXPECT_EQ(label->txt->text(), "E S");
}

// The translator acts on the facade's language; with no facade it leaves the text as it was.
TEST_F(TextsTest, LabelWithoutFacadeKeepsItsSceneText) {
  TextTranslator* label = MakeLabel("Русский", "English");
  RunFrames(2);
  EXPECT_EQ(label->txt->text(), "Русский");
}

// A slash separates tips, while the plus stays inside and divides Russian from English. Carriage
// returns and line feeds are removed wherever they stand, even right beside a separator.
TEST_F(TextsTest, TipsSplitAtSlashesAndPlusesIgnoringLineFeeds) {
  EXPECT_EQ(TipsText::ParseTips("r1+e1/r2+e2/r3+e3"),
            (std::vector<std::string>{"r1+e1", "r2+e2", "r3+e3"}));
  EXPECT_EQ(TipsText::ParseTips("r1+\ne1/\nr2+e2\r\n/r3\n+e3\n"),
            TipsText::ParseTips("r1+e1/r2+e2/r3+e3"));
  EXPECT_EQ(TipsText::ParseTips("a+b//c+d").size(), 3u);  // an empty piece is a tip too
}

TEST_F(TextsTest, TipShowsAfterTheFixedTextInTheShownLanguage) {
  StartedFacade();
  TipsText* tips = MakeTips("Tip: ", "р0+e0/р1+e1/р2+e2");
  RunFrames(1);
  ASSERT_EQ(tips->tips.size(), 3u);
  // Set by hand so that the result does not depend on which tip was chosen at the start.
  tips->tipId = 2;
  tips->UpdateTip();
  EXPECT_EQ(tips->txt->txt->text(), "Tip: e2");
  sdk->ForceLang(0);  // the label switches; its tip suffix waits for UpdateTip
  EXPECT_EQ(tips->txt->txt->text(), "Tip: e2");
  tips->UpdateTip();
  EXPECT_EQ(tips->txt->txt->text(), "Tip: р2");
  // From the last of three tips the index wraps to 0, while the label keeps showing the old tip
  // until UpdateTip.
  tips->NextTip();
  EXPECT_EQ(tips->tipId, 0);
  EXPECT_EQ(tips->txt->txt->text(), "Tip: р2");
  tips->UpdateTip();
  EXPECT_EQ(tips->txt->txt->text(), "Tip: р0");
}

TEST_F(TextsTest, TipsAreReadyBeforeAnyStartRuns) {
  // The menu shows a tip in its own start step, which may run before the tips' start.
  GameObject* go = GameObject::Create("Tips");
  go->SetActive(false);
  go->AddComponent<Text>()->SetText("T ");
  go->AddComponent<TextTranslator>()->engStr = "T ";
  auto* tips = go->AddComponent<TipsText>();
  tips->tipsData = TextAsset::FromString("tips", "a+b");
  go->SetActive(true);
  // No frame has run since activation, so the tips must have been parsed when the object became
  // active.
  tips->UpdateTip();
  EXPECT_EQ(go->GetComponent<Text>()->text(), "T b");
}

TEST_F(TextsTest, GameTipsAndUpdateNotesAssetsAreWellFormed) {
  TextAssetPtr tips = TextAsset::Load("texts/tips.txt");
  ASSERT_NE(tips, nullptr);
  auto list = TipsText::ParseTips(tips->text);
  EXPECT_GE(list.size(), 12u);
  // Each tip needs exactly one plus with text on both sides, or one language would have nothing to
  // show.
  for (auto& t : list) {
    SCOPED_TRACE(t);
    auto plus = t.find('+');
    ASSERT_NE(plus, std::string::npos);
    EXPECT_EQ(t.find('+', plus + 1), std::string::npos);
    EXPECT_GT(plus, 0u);
    EXPECT_LT(plus + 1, t.size());
  }
  TextAssetPtr notes = TextAsset::Load("texts/update_notes.txt");
  ASSERT_NE(notes, nullptr);
  // A single ampersand divides the Russian notes from the English ones.
  EXPECT_EQ(std::count(notes->text.begin(), notes->text.end(), '&'), 1);
  EXPECT_EQ(TextAsset::Load("texts/missing.txt"), nullptr);
}

}  // namespace
}  // namespace ns::test
