#pragma once
// The lobby's statue and unit menus built in code over the packaged tables and unit templates: the
// root object's popups, a canvas, recycling lists with row templates, and a probe that tells
// whether "game.dat" was written since a mark (a change kept in memory only shows up in the file
// exactly when something saved).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "app/Localization.h"
#include "app/data/GameSaveData.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "stage/StageSessionFixture.h"

namespace stage_test {

class LobbyMenuFixture : public StageSessionFixture {
protected:
    void SetUp() override {
        StageSessionFixture::SetUp();
        // The rules' refusals go to the popup panel, in the display language.
        InstallGameServices();
        SetSceneLoaderService(&loader_);
        BuildRootObject();
        canvas_ = MakeCanvas("Canvas", nullptr, 0);
    }

    void TearDown() override {
        SetPopupService(nullptr);
        SetTextService(nullptr);
        StageSessionFixture::TearDown();
    }

    // ---- building ----

    static engine::RectTransform* Box(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                      engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    template <class T>
    static engine::Ref<T> Widget(const std::string& name, engine::GameObject* parent) {
        return engine::Ref<T>(
            Box(name, parent->transform(), {0, 0}, {40, 20})->gameObject()->template AddComponent<T>());
    }

    // A vertical recycling list of `viewHeight` on the canvas, inactive until the caller has set
    // it up; its row template is `rowHeight` high and gets the row's children from the caller.
    struct ListParts {
        engine::GameObject* root = nullptr;
        engine::RecyclingListView* list = nullptr;
        engine::ScrollRect* scroll = nullptr;
        engine::GameObject* row = nullptr;
    };
    ListParts MakeList(const std::string& name, float viewHeight, float rowHeight) {
        ListParts p;
        engine::RectTransform* rect = Box(name, canvas_->transform(), {100, -60}, {600, viewHeight});
        p.root = rect->gameObject();
        p.root->SetActive(false);
        engine::RectTransform* viewport = Box("Viewport", p.root->transform(), {0, 0}, {0, 0});
        viewport->anchorMin = {0, 0};
        viewport->anchorMax = {1, 1};
        viewport->gameObject()->AddComponent<engine::RectMask>();
        engine::RectTransform* content = Box("Content", viewport->transform(), {0, 0}, {0, 0});
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        engine::RectTransform* row = Box("Row", content->transform(), {0, 0}, {0, rowHeight});
        row->anchorMax = {1, 1};
        row->pivot = {0.5f, 1};
        row->gameObject()->AddComponent<engine::RecyclingListItem>();
        p.row = row->gameObject();
        p.scroll = p.root->AddComponent<engine::ScrollRect>();
        p.scroll->horizontal = false;
        p.scroll->viewport = engine::Ref<engine::RectTransform>(viewport);
        p.scroll->content = engine::Ref<engine::RectTransform>(content);
        p.list = p.root->AddComponent<engine::RecyclingListView>();
        p.list->itemTemplates = {engine::Ref<engine::GameObject>(p.row)};
        return p;
    }
    static std::vector<engine::RecyclingListItem*> ShownRows(const engine::RecyclingListView* list) {
        std::vector<engine::RecyclingListItem*> rows;
        for (int i = 0; i < list->shownItemCount(); ++i) rows.push_back(list->GetShownItemByIndex(i));
        return rows;
    }

    // ---- popups ----

    bool ConfirmShown() const { return confirm_.popup->gameObject()->activeSelf(); }
    std::string ConfirmText() const { return ConfirmShown() ? confirm_.text->text : std::string(); }
    void CloseConfirm() {
        confirm_.popup->gameObject()->SetActive(false);
        confirm_.text->text.clear();
    }

    // ---- saving ----

    static std::string FileBytes() {
        std::ifstream in(engine::Application::PersistentDataPath() / GameSaveData::FILENAME,
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Saves the record, then changes a flag these menus never read, in memory only.
    void MarkSave() {
        ASSERT_TRUE(GameSaveData::Save());
        markBytes_ = FileBytes();
        GameSaveData::Data().isReadTutorial_unitPick = !GameSaveData::Data().isReadTutorial_unitPick;
    }
    bool SavedSinceMark() const { return FileBytes() != markBytes_; }

    engine::GameObject* canvas_ = nullptr;
    std::string markBytes_;
};

}  // namespace stage_test
