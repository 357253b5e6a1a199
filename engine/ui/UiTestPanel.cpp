/*
 * Builds a demo canvas in code, with widgets on the left and one line per language on the right.
 * The helpers build on each other: Box makes a fixed-size rectangle, Fill stretches one over its
 * parent, Label puts text in a Fill, and Panel adds an image to an existing rectangle.
 * BuildUiTestPanel works from parent to child, and adds the toggles, the slider and the input
 * field after the parts they refer to.
 */
#include "engine/ui/UiTestPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Both anchors share one point, so sizeDelta is the full size and pos is the pivot's offset from
// that point. With anchor {0, 1} and the default top left pivot, {16, -56} means 16 right of and
// 56 below the parent's top left corner.
RectTransform* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Vector2 pivot = {0, 1}) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// Moving anchorMax to the far corner makes the rectangle follow its parent. From then on sizeDelta
// is a difference from the parent's size: {-16, 0} makes it 16 narrower, 8 on each side because
// the pivot is centred.
RectTransform* Fill(const std::string& name, Transform* parent) {
    RectTransform* rt = Box(name, parent, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    rt->anchorMax = {1, 1};
    return rt;
}

// The text gets its own child object, which leaves the parent free to carry an Image.
// raycastTarget is off so that a label covering a button isn't itself a pointer target.
Text* Label(Transform* parent, const std::string& s, int size, TextAnchor align = TextAnchor::MiddleLeft,
            Color c = Color::white) {
    RectTransform* rt = Fill("Label", parent);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    t->raycastTarget = false;
    return t;
}

Image* Panel(RectTransform* rt, Color c) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = c;
    return img;
}

const Color kPanel{0.16f, 0.18f, 0.22f, 1};
const Color kWidget{0.27f, 0.45f, 0.75f, 1};
const Color kTrack{0.35f, 0.37f, 0.42f, 1};

}  // namespace

// Positions are in units of the 1280 x 720 reference: the left panel spans x 20 to 620 and the
// right one 640 to 1260. Each call creates another root object.
void BuildUiTestPanel() {
    GameObject* root = GameObject::Create("UiTestPanel");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    Transform* top = root->transform();
    Panel(Fill("Background", top), {0.08f, 0.09f, 0.11f, 1});

    // Left: the widgets.
    RectTransform* left = Box("Widgets", top, {0, 1}, {20, -20}, {600, 680});
    Panel(left, kPanel);
    Transform* L = left->transform();
    Label(Box("Title", L, {0, 1}, {16, -8}, {560, 36})->transform(), "UI toolkit", 26);

    RectTransform* button = Box("Button", L, {0, 1}, {16, -56}, {160, 44});
    Image* bimg = Panel(button, kWidget);
    bimg->type = ImageType::Sliced;
    bimg->sliceBorder = {6, 6, 6, 6};
    button->gameObject()->AddComponent<Button>()->targetGraphic = bimg;
    Label(button->transform(), "Button", 20, TextAnchor::MiddleCenter);

    auto* group = left->gameObject()->AddComponent<ToggleGroup>();
    for (int i = 0; i < 2; ++i) {
        RectTransform* t = Box("Toggle" + std::to_string(i), L, {0, 1}, {200.0f + 150 * i, -60}, {140, 36});
        RectTransform* boxRt = Box("Box", t->transform(), {0, 0.5f}, {0, 0}, {30, 30}, {0, 0.5f});
        Panel(boxRt, kTrack);
        Image* check = Panel(Box("Check", boxRt->transform(), {0.5f, 0.5f}, {0, 0}, {18, 18}, {0.5f, 0.5f}),
                             Color::white);
        RectTransform* lbl = Box("Text", t->transform(), {0, 0.5f}, {40, 0}, {100, 30}, {0, 0.5f});
        Label(lbl->transform(), i == 0 ? "Toggle A" : "Toggle B", 18);
        auto* toggle = t->gameObject()->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->SetGroup(group);
        toggle->SetIsOn(i == 0);
        toggle->SetIsOnWithoutNotify(i == 0);
        // The check mark's visibility comes from the same test as the value, so toggle 0 starts on
        // with its mark and toggle 1 off without.
        check->SetEnabled(i == 0);
    }

    RectTransform* slider = Box("Slider", L, {0, 1}, {16, -124}, {300, 20});
    Panel(slider, kTrack);
    RectTransform* fillRt = Fill("Fill", slider->transform());
    Panel(fillRt, kWidget);
    RectTransform* handle = Box("Handle", slider->transform(), {0, 0.5f}, {0, 0}, {16, 30}, {0.5f, 0.5f});
    handle->anchorMax.y = 0.5f;
    Panel(handle, Color::white);
    auto* s = slider->gameObject()->AddComponent<Slider>();
    s->fillRect = fillRt;
    s->handleRect = handle;
    // Set after fillRect and handleRect, so the slider has both parts when the value arrives. The
    // label beside it is fixed text.
    s->SetValue(0.6f);
    Label(Box("SliderLabel", L, {0, 1}, {330, -118}, {200, 32})->transform(), "Slider 0.6", 18);

    RectTransform* field = Box("InputField", L, {0, 1}, {16, -164}, {300, 40});
    Panel(field, {0.9f, 0.9f, 0.92f, 1});
    RectTransform* ftext = Fill("Text", field->transform());
    ftext->sizeDelta = {-16, 0};
    Text* fieldText = Label(ftext->transform(), "", 20, TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.1f, 1});
    auto* input = field->gameObject()->AddComponent<InputField>();
    input->textComponent = fieldText;
    input->characterLimit = 16;
    input->SetText("Player name");

    // Filled gauges at 0, 0.5 and 1, horizontal and radial.
    const float amounts[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        RectTransform* bar = Box("Bar" + std::to_string(i), L, {0, 1}, {16.0f + 100 * i, -224}, {90, 16});
        Panel(bar, kTrack);
        Image* g = Panel(Fill("Gauge", bar->transform()), {0.3f, 0.8f, 0.35f, 1});
        g->type = ImageType::Filled;
        g->fillMethod = FillMethod::Horizontal;
        g->fillAmount = amounts[i];
        RectTransform* dial = Box("Dial" + std::to_string(i), L, {0, 1}, {330.0f + 80 * i, -214}, {60, 60});
        Panel(dial, kTrack);
        Image* d = Panel(Fill("Sweep", dial->transform()), {0.95f, 0.7f, 0.2f, 1});
        d->type = ImageType::Filled;
        d->fillMethod = FillMethod::Radial360;
        d->fillOrigin = 2;
        // The first dial shows a quarter rather than an empty sweep, so the dials stand at 0.25,
        // 0.5 and 1 while the bars stand at 0, 0.5 and 1.
        d->fillAmount = amounts[i] == 0 ? 0.25f : amounts[i];
    }

    // A scroll view with a recycling list of 100 rows.
    RectTransform* view = Box("ScrollView", L, {0, 1}, {16, -290}, {568, 374});
    Panel(view, kTrack);
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = Box("Content", view->transform(), {0, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    scroll->content = content;
    // The callback below asks for this template by the name "Row", so the two strings must change
    // together.
    RectTransform* row = Box("Row", content->transform(), {0, 1}, {0, 0}, {0, 40});
    Panel(row, {0.22f, 0.25f, 0.3f, 1});
    row->gameObject()->AddComponent<RecyclingListItem>();
    RectTransform* rowText = Fill("Text", row->transform());
    rowText->sizeDelta = {-20, 0};
    Label(rowText->transform(), "", 18);
    auto* list = view->gameObject()->AddComponent<RecyclingListView>();
    list->itemTemplates = {Ref<GameObject>(row->gameObject())};
    list->itemPadding = 4;
    list->InitListView(100, [](RecyclingListView& lv, int index) -> RecyclingListItem* {
        if (index < 0 || index >= lv.itemCount()) return nullptr;
        RecyclingListItem* item = lv.NewListViewItem("Row");
        if (!item) return nullptr;
        // A reused row may still hold the text of an earlier index, so the text is written on
        // every call; index 0 gives "Recycled row 1". The Text component sits on the Label two
        // levels below the row, hence the search through children.
        if (Text* t = item->GetComponentInChildren<Text>())
            t->text = "Recycled row " + std::to_string(index + 1);
        return item;
    });

    // Right: a line in each language.
    RectTransform* right = Box("Languages", top, {1, 1}, {-20, -20}, {620, 680}, {1, 1});
    Panel(right, kPanel);
    auto* column = right->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->padding = {16, 16, 10, 10};
    column->spacing = 2;
    column->childControlWidth = true;
    column->childForceExpandHeight = false;
    const char* lines[] = {
        "한국어: 게임을 시작합니다",      "日本語: ゲームを始めます",
        "English: Start the battle",      "Français: Démarrer la partie",
        "Italiano: Inizia la partita",    "Deutsch: Spiel starten, Größe",
        "Español: Empezar el juego, año", "简体中文: 开始游戏，选择单位",
        "繁體中文: 開始遊戲，選擇單位",   "Bahasa Indonesia: Mulai permainan",
        "Português: Começar o jogo",      "Русский: Начать игру",
        "ไทย: เริ่มเกมและเลือกหน่วย",         "Türkçe: Oyunu başlat, İğdır",
        "العربية: ابدأ اللعبة الآن",
    };
    const char* languages[] = {"ko",      "ja", "en", "fr", "it", "de", "es", "zh-Hans",
                               "zh-Hant", "id", "pt", "ru", "th", "tr", "ar"};
    // lines and languages are matched by position, and the count of 15 is written out, so a new
    // language needs an entry in both arrays and a higher count.
    for (int i = 0; i < 15; ++i) {
        // The width of 0 is left to the column, which controls child widths. Fifteen rows of 42,
        // 14 gaps of 2 and padding of 10 above and below make 678, just within the panel's 680.
        RectTransform* r = Box("Line", right->transform(), {0, 1}, {0, 0}, {0, 42});
        Label(r->transform(), lines[i], 24)->language = languages[i];
    }
}

}  // namespace engine
