/*
 * Builds the user interface pieces and basic objects that several scenes share. The text helpers
 * create a widget with its Russian string, attach a TextTranslator that holds both languages and
 * refresh it at once. The panel helpers stretch an image over the given canvas and return its
 * object, and the loading panel and modals start inactive, so a caller shows them with
 * SetActive(true).
 */
#include "content/menu/MenuSceneParts.h"

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/ui/UINavigation.h"
#include "game/core/BlackPanel.h"
#include "game/core/GlobalTimer.h"
#include "game/platform/AdsInterstitialController.h"
#include "game/platform/AdsManager.h"
#include "game/platform/AdsRewardedController.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns::content::menu {

TextTranslator* Bilingual(GameObject* parent, const std::string& name, const std::string& rus,
                          const std::string& eng, const ui::Place& p, float fontSize,
                          TextAnchor align, Color color) {
  // The translator sits on the label's own object, so hiding or finding one also covers the other.
  // It is returned so that callers can reach the label through txt.
  Text* t = ui::MakeLabel(parent, name, rus, p, fontSize, align, color);
  auto* tr = t->gameObject()->AddComponent<TextTranslator>();
  tr->txt = t;
  tr->rusStr = rus;
  tr->engStr = eng;
  // Until the facade applies the language, show what a fresh run would pick.
  tr->UpdateText();
  return tr;
}

Button* BilingualButton(GameObject* parent, const std::string& name, const std::string& rus,
                        const std::string& eng, const ui::Place& p, std::function<void()> onClick,
                        float fontSize, Color color) {
  Text* caption = nullptr;
  // MakeButton hands back the caption it made through the pointer, so the translator can be
  // attached only after this call.
  Button* b = ui::MakeButton(parent, name, rus, p, std::move(onClick), &caption, fontSize, color);
  auto* tr = caption->gameObject()->AddComponent<TextTranslator>();
  tr->txt = caption;
  tr->rusStr = rus;
  tr->engStr = eng;
  tr->UpdateText();
  return b;
}

GameObject* MakeCamera(const Vector3& position, const Vector3& lookAt) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->backgroundColor = {0.01f, 0.01f, 0.012f, 1};
  c->fieldOfView = 50;
  cam->transform().SetPosition(position);
  // LookAt works out the rotation from where the camera stands, so the position has to be set
  // first.
  cam->transform().LookAt(lookAt);
  cam->AddComponent<AudioListener>();
  return cam;
}

GameObject* MakeBlackPanel(GameObject* canvas) {
  Image* img = ui::MakeFullPanel(canvas, "BlackPanel", Color::Black());
  // The panel covers the whole canvas; as a raycast target it would catch clicks meant for what
  // lies below.
  img->raycastTarget = false;
  auto* bp = img->gameObject()->AddComponent<BlackPanel>();
  bp->img = img;
  return img->gameObject();
}

GameObject* MakeLoadingPanel(GameObject* canvas) {
  Image* img = ui::MakeFullPanel(canvas, "LoadingPanel", {0.01f, 0.01f, 0.01f, 1});
  Bilingual(img->gameObject(), "Caption", "Загрузка...", "Loading...",
            {{-80, 70}, {600, 80}, {1, 0}, {1, 0}}, 44, TextAnchor::MiddleRight,
            ui::Theme::textDim);
  img->gameObject()->SetActive(false);
  return img->gameObject();
}

void MakeRunObjects() {
  GameObject* go = GameObject::Create("HalvornSDK");
  go->AddComponent<HalvornSDK>();
  go->AddComponent<AdsInterstitialController>();
  go->AddComponent<AdsRewardedController>();
  go->AddComponent<AdsStickyController>();
  go->AddComponent<AdsManager>();
  GameObject::Create("GlobalTimer")->AddComponent<GlobalTimer>();
}

// The returned object is the backdrop, the parent of the box, so switching it shows or hides the
// whole modal. Callers put their content in the box, which box receives unless it is null.
GameObject* MakeModal(GameObject* canvas, const std::string& name, Vector2 boxSize,
                      GameObject** box) {
  Image* backdrop = ui::MakeFullPanel(canvas, name, {0, 0, 0, 0.78f});
  Image* b = ui::MakeImage(backdrop->gameObject(), "Box", {{0, 0}, boxSize}, ui::Theme::panel);
  ui::MakeImage(b->gameObject(), "Rule", {{0, -2}, {boxSize.x, 4}, {0.5f, 1}, {0.5f, 1}},
                ui::Theme::accent)
      ->raycastTarget = false;
  if (box) *box = b->gameObject();
  // Keys and a pad stay inside the open box.
  backdrop->gameObject()->AddComponent<NavigationScope>();
  // Hidden last, once the box, the accent strip and the navigation scope are in place.
  backdrop->gameObject()->SetActive(false);
  return backdrop->gameObject();
}

}  // namespace ns::content::menu
