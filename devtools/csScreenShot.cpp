/*
 * Captures PNG portraits of unit models, either as a batch coroutine over a whole folder or one at
 * a time from a browsed model. Both paths load the folder's templates, place an instance at the
 * origin, search its children for a head and put the capture camera in front of it. The search
 * hands its result over through m_head, which PlaceModel clears, so placing must come before
 * searching. m_bCapturing keeps a second batch from starting and blocks browsing while one runs,
 * since both use the same camera and m_head.
 */
#include "devtools/csScreenShot.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

namespace {

// Matched as a case-sensitive part of a child's name: "Bip Head" matches, "head" does not.
constexpr std::string_view kHead = "Head";

// Portraits are written by name into the working directory: a name must not lead elsewhere.
bool IsPlainFileName(const std::string& name) {
    // Empty names, either kind of slash and any ".." are refused, so even a harmless "a..b" is
    // turned down.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

// Any value other than Monsters yields "Heroic".
std::string_view ScreenShotFolderName(_screenShotFolder folder) {
    return folder == _screenShotFolder::Monsters ? "Monsters" : "Heroic";
}

std::string ScreenShotFolderPath(_screenShotFolder folder) {
    return "Graphics/Character/" + std::string(ScreenShotFolderName(folder));
}

void csScreenShot::OnStart() {
    engine::Log::Info("started");
    auto bind = [this](const engine::Ref<engine::Button>& button, void (csScreenShot::*handler)()) {
        if (!button) return;
        engine::Ref<csScreenShot> self(this);
        // Keeps the listener id beside its button so that OnRemoved can detach exactly this
        // handler. The Ref guards a click that arrives once the component is gone.
        int id = button->onClick.AddListener([self, handler] {
            if (csScreenShot* s = self.get()) (s->*handler)();
        });
        listeners_.emplace_back(button, id);
    };
    bind(m_btnCapture, &csScreenShot::OnCapture);
    bind(m_btnLeft, &csScreenShot::OnLeft);
    bind(m_btnRight, &csScreenShot::OnRight);
    bind(m_btnChangeFolder, &csScreenShot::OnChangeFolder);
    bind(m_btnSingleCapture, &csScreenShot::OnSingleCapture);
    if (m_btnChangeFolder) m_textChangeFolder = m_btnChangeFolder->GetComponentInChildren<engine::Text>(true);
    if (engine::Text* label = m_textChangeFolder.get())
        label->SetText(std::string(ScreenShotFolderName(m_folder)));
}

void csScreenShot::OnFrame() {
    if (engine::Input::GetKeyDown(engine::KeyCode::I)) {
        engine::Log::Info("pressed i");
        StartBatch();
    }
}

void csScreenShot::OnRemoved() {
    for (auto& [button, id] : listeners_)
        if (engine::Button* b = button.get()) b->onClick.RemoveListener(id);
    listeners_.clear();
}

void csScreenShot::OnCapture() {
    engine::Log::Info("button down");
    StartBatch();
}

void csScreenShot::StartBatch() {
    if (m_bCapturing) {
        engine::Log::Info("Capture already running; ignored");
        return;
    }
    // Raised before the routine starts, so a second key press or click is refused from this point
    // until the routine's last lines clear it.
    m_bCapturing = true;
    StartRoutine(RenderToTexture(targetWidth, targetHeight));
}

void csScreenShot::OnChangeFolder() {
    m_folder =
        m_folder == _screenShotFolder::Heroic ? _screenShotFolder::Monsters : _screenShotFolder::Heroic;
    if (engine::Text* label = m_textChangeFolder.get())
        label->SetText(std::string(ScreenShotFolderName(m_folder)));
}

std::vector<std::shared_ptr<const engine::Template>> csScreenShot::LoadFolder() const {
    std::vector<std::shared_ptr<const engine::Template>> models;
    // Templates that fail to load are dropped, so the list can be shorter than the folder and
    // indexes refer to the loaded models only.
    for (const std::string& path : engine::Resources::List(ScreenShotFolderPath(m_folder), ".prefab"))
        if (auto model = engine::Resources::LoadTemplate(path)) models.push_back(std::move(model));
    return models;
}

engine::GameObject* csScreenShot::PlaceModel(const engine::Template& model) {
    engine::GameObject* go = engine::Instantiate(model);
    if (!go) return nullptr;
    // The instance takes the template's name because the single capture builds its file name from
    // it.
    go->SetName(model.name());
    // With gravity on, the body could fall out of the frame between placing and rendering. A model
    // without a body is only logged and still used.
    if (auto* body = go->GetComponent<engine::Rigidbody>())
        body->SetUseGravity(false);
    else
        engine::Log::Info("Portrait model \"{0}\" has no body; nothing to hold up", model.name());
    go->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
    go->transform()->SetPosition(engine::Vector3::zero);
    // Forgets the previous model's head; otherwise a model without a matching child would be
    // framed on the old position.
    m_head = nullptr;
    return go;
}

engine::Transform* csScreenShot::FindTransformFromNameContain(engine::Transform* target,
                                                              const std::string& parentName,
                                                              const std::string& hasName) {
    engine::Transform* result = nullptr;
    if (!target) return result;
    for (engine::Transform* child : target->children()) {
        if (child->name().find(hasName) != std::string::npos) {
            m_head = child;
            engine::Log::Info("{0} Find Head ; {1},{2}", parentName, child->name(), child->position());
            return child;
        }
        // A match further down does not stop this loop, so a later branch can replace both m_head
        // and the result. With A holding "Head" and a childless sibling B after it, the return
        // value is null while m_head still points to A's head.
        result = FindTransformFromNameContain(child, parentName, hasName);
    }
    return result;
}

bool csScreenShot::WritePortrait(engine::Camera& camera, int width, int height, const std::string& file) {
    auto target = std::make_shared<engine::RenderTexture>(width, height, 24);
    // The camera's own target is put back before the file is written, so a failed write cannot
    // leave the camera drawing into the portrait texture.
    auto previous = camera.targetTexture;
    camera.targetTexture = target;
    camera.Render();
    engine::ImageBuffer image =
        target->ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)});
    camera.targetTexture = previous;
    if (!image.WritePng(file)) return false;
    engine::Log::Info("Portrait written: {0} ({1} x {2})", file, image.width(), image.height());
    return true;
}

engine::Routine csScreenShot::RenderToTexture(int renderSizeX, int renderSizeY) {
    engine::Log::Info("routine started");
    // Folder, prefix and models are fixed before the first wait, so changing the folder during a
    // batch affects neither its models nor its file names.
    const std::string folder = ScreenShotFolderPath(m_folder);
    const std::string prefix(ScreenShotFolderName(m_folder));
    const auto models = LoadFolder();
    engine::Log::Info("{0},{1}", models.size(), folder);
    int written = 0, failed = 0;
    // An empty folder is not an error even without a camera: the batch ends with 0 written and 0
    // failed. With models but no camera, every model counts as failed.
    if (!_3DgameCamera && !models.empty()) {
        engine::Log::Error("Portrait batch refused: no capture camera (_3DgameCamera) is set");
        failed = static_cast<int>(models.size());
    } else {
        for (const auto& model : models) {
            const std::string name = model->name();
            // A skipped name counts neither as written nor as failed, so the two totals can add up
            // to less than the number of models.
            if (!IsPlainFileName(name)) {
                engine::Log::Warning("Portrait skipped: the model name \"{0}\" is not a plain file name",
                                     name);
                continue;
            }
            engine::Ref<engine::GameObject> instance = PlaceModel(*model);
            if (!instance) {
                ++failed;
                continue;
            }
            co_await engine::WaitEndOfFrame{};
            engine::Camera* camera = _3DgameCamera.get();
            // The model or the camera may have been destroyed during the wait, so both are checked
            // again before use.
            if (!instance || !camera) {
                engine::Log::Error("Portrait of \"{0}\" not taken: its model or the capture camera is gone",
                                   name);
                ++failed;
            } else {
                FindTransformFromNameContain(instance->transform(), instance->name(), std::string(kHead));
                // Without a head the camera stays where the previous portrait left it, and the
                // picture is still taken.
                if (engine::Transform* head = m_head.get()) {
                    const engine::Vector3 at = head->position();
                    engine::Transform* eye = camera->transform();
                    // The model faces -z, so stepping back along forward puts the camera before
                    // its face: a head at z 0 with an offset of 0.5 gives a camera at z -0.5. The
                    // random turn of up to 20 degrees either way varies the angle, and LookAt then
                    // centres the head again.
                    eye->SetPosition(at - engine::Vector3::forward * OffsetCamZ);
                    eye->RotateAround(at, engine::Vector3::up, engine::Random::Range(-20.0f, 20.0f));
                    eye->LookAt(at);
                }
                if (WritePortrait(*camera, renderSizeX, renderSizeY, prefix + "_" + name + ".png"))
                    ++written;
                else
                    ++failed;
            }
            engine::Destroy(instance);
            // Leaves a frame between removing this model and placing the next one at the same
            // origin.
            co_await engine::WaitNextFrame{};
        }
    }
    m_bCapturing = false;
    engine::Log::Info("Portrait batch done: {0} written, {1} failed", written, failed);
}

void csScreenShot::OnChangeCharacter(int step) {
    if (m_bCapturing) return;
    const auto models = LoadFolder();
    if (models.empty()) {
        engine::Log::Info("No models in \"{0}\" to browse", ScreenShotFolderPath(m_folder));
        return;
    }
    m_curIndex += step;
    // Stepping past either end lands on the first model: with 5 models, both -1 and 5 become 0.
    // This also catches an index kept from a larger folder after the folder was changed.
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(models.size())) m_curIndex = 0;
    engine::Destroy(m_curCharacter);
    m_curCharacter = PlaceModel(*models[static_cast<size_t>(m_curIndex)]);
    engine::GameObject* shown = m_curCharacter.get();
    if (!shown) return;
    FindTransformFromNameContain(shown->transform(), shown->name(), std::string(kHead));
    engine::Transform* head = m_head.get();
    if (head && _3DgameCamera)
        _3DgameCamera->transform()->SetPosition(head->position() - engine::Vector3::forward * OffsetCamZ);
}

void csScreenShot::OnSingleCapture() {
    engine::GameObject* shown = m_curCharacter.get();
    if (!shown) {
        engine::Log::Warning("Single capture refused: no model is shown (browse with left or right first)");
        return;
    }
    engine::Camera* camera = _3DgameCamera.get();
    if (!camera) {
        engine::Log::Error("Single capture refused: no capture camera (_3DgameCamera) is set");
        return;
    }
    if (!IsPlainFileName(shown->name())) {
        engine::Log::Warning("Single capture refused: the model name \"{0}\" is not a plain file name",
                             shown->name());
        return;
    }
    // Uses the camera as browsing left it, with no random turn, and names the file without the
    // folder prefix that batch files carry.
    WritePortrait(*camera, targetWidth, targetHeight, shown->name() + ".png");
}

}  // namespace BattleGame
