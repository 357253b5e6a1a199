#!/usr/bin/env python3
"""Writes the application frame's scenes (resources/Scenes/AppLoading, Main, StageMain), the
battle test stage (resources/Scenes/BattleTest, with its field materials in resources/Materials/Field),
the ranged battle stage where every kind of projectile is fired (resources/Scenes/Test_RangedBattle)
the developer tools' portrait capture scene (resources/Scenes/PortraitCapture) and the service
test screens' developer scene (resources/Scenes/ServiceTest).

The scenes are data; this script keeps their layout in one reviewable place. The test stage's
units are copies of the unit templates (tools/make_unit_templates.py), so run that first when
the templates change. Run it from anywhere: python3 tools/make_scenes.py
"""
import json, os, sys
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Scenes") + os.sep

def rt(amin=(0.5,0.5), amax=None, pos=(0,0), size=(100,100), pivot=(0.5,0.5)):
    amax = amax or amin
    return {"type": "engine.RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}}
FULL = dict(amin=(0,0), amax=(1,1), size=(0,0))
def obj(name, comps, children=None, active=True):
    o = {"name": name, "layer": 5, "components": comps}
    if not active: o["active"] = False
    if children: o["children"] = children
    return o
def img(color, raycast=True, **extra):
    f = {"color": color, "raycastTarget": raycast}; f.update(extra)
    return {"type": "engine.Image", "fields": f}
def txt(s, size=24, align="MiddleCenter", color="#FFFFFFFF"):
    return {"type": "engine.Text", "fields": {"text": s, "fontSize": size, "alignment": align,
            "color": color, "raycastTarget": False}}
def loc(tid): return {"type": "BattleGame.LocalizedText", "fields": {"stringId": tid}}
def text_obj(name, s, r, size=24, align="MiddleCenter", tid=None, color="#FFFFFFFF"):
    c = [r, txt(s, size, align, color)]
    if tid: c.append(loc(tid))
    return obj(name, c)
def button(name, label, r, color="#3D6FD6FF", onclick=None, tid=None, extra=None, size=24):
    b = {"type": "engine.Button", "fields": {}}
    if onclick: b["fields"]["onClick"] = onclick
    comps = [r, img(color, type="Sliced", sliceBorder=[6,6,6,6]), b] + (extra or [])
    return obj(name, comps, [text_obj("Label", label, rt(**FULL), size, tid=tid)])
def canvas(order):
    return [rt(**FULL), {"type": "engine.Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": order}},
            {"type": "engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}]
ESC = {"type": "BattleGame.ButtonEscape"}

def loading_screen():
    return obj("SceneLoader", canvas(100) + [{"type": "BattleGame.SceneLoader", "fields": {
            "wakeOnInstance": True, "root": {"ref": "/SceneLoader/LoadingScreen"},
            "progressImage": {"ref": "/SceneLoader/LoadingScreen/Bar/Fill"}}}], [
        obj("LoadingScreen", [rt(**FULL), img("#101626FF")], [
            text_obj("Title", "Battle Game", rt(pos=(0,80), size=(900,120)), 64, tid="Contact_Popup_GameTitle"),
            text_obj("Label", "Loading", rt(pos=(0,-160), size=(600,40)), 26, tid="UI_Text_Loading", color="#B8C4E0FF"),
            obj("Bar", [rt(pos=(0,-210), size=(640,22)), img("#26304BFF", type="Sliced", sliceBorder=[4,4,4,4])], [
                obj("Fill", [rt(amin=(0,0), amax=(1,1), size=(-6,-6)),
                             img("#4FA3FFFF", False, type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])])],
            active=False)])

def popup_panel(kind):
    path = "/AppMain/PopupCanvas/GamePopup/GamePopupPanel_" + kind
    fields = {"title": {"ref": path + "/Window/Title"}, "text": {"ref": path + "/Window/Text"},
              "okButton": {"ref": path + "/Window/OK"}}
    if kind == "Notify":
        window = obj("Window", [rt(amin=(0.5,1), pos=(0,-90), size=(720,90)), img("#1E2640EE", type="Sliced", sliceBorder=[8,8,8,8])], [
            text_obj("Title", "", rt(pos=(0,60), size=(0,0)), 1),
            text_obj("Text", "", rt(**FULL), 26)])
        return obj("GamePopupPanel_" + kind, [rt(**FULL), {"type": "BattleGame.GamePopup", "fields":
                   {"title": fields["title"], "text": fields["text"]}}], [window], active=False)
    kids = [text_obj("Title", "", rt(amin=(0.5,1), pos=(0,-40), size=(600,48)), 32),
            text_obj("Text", "", rt(pos=(0,20), size=(600,160)), 26)]
    if kind == "Confirm":
        kids.append(button("OK", "OK", rt(pos=(0,-110), size=(220,64)), tid="UI_Button_OK", extra=[ESC]))
    else:
        fields["calcelButton"] = {"ref": path + "/Window/Cancel"}
        kids.append(button("OK", "OK", rt(pos=(130,-110), size=(220,64)), tid="UI_Button_OK"))
        kids.append(button("Cancel", "Cancel", rt(pos=(-130,-110), size=(220,64)), "#5A6378FF", tid="UI_Button_Cancel", extra=[ESC]))
    window = obj("Window", [rt(size=(680,360)), img("#1E2640FF", type="Sliced", sliceBorder=[8,8,8,8])], kids)
    return obj("GamePopupPanel_" + kind, [rt(**FULL), img("#000000AA"), {"type": "BattleGame.GamePopup", "fields": fields}],
               [window], active=False)

def toggle_row(name, y, tid, label, with_link):
    base = "/AppMain/Canvas/NembraTerms/Window/" + name
    kids = [obj("Toggle", [rt(amin=(0,0.5), pos=(40,0), size=(36,36)), img("#D9DEEAFF"),
                           {"type": "engine.Toggle", "fields": {"isOn": False, "graphic": {"ref": base + "/Toggle/Check"}}}],
                [obj("Check", [rt(amin=(0,0), amax=(1,1), size=(-10,-10)), img("#3D6FD6FF", False)])]),
            text_obj("Text", label, rt(amin=(0,0.5), pos=(80,0), size=(500,64), pivot=(0,0.5)), 21, "MiddleLeft", tid)]
    if with_link:
        kids.append(button("Link", "View", rt(amin=(1,0.5), pos=(-90,0), size=(140,44)), "#5A6378FF", tid="Terms_Button_View", size=20))
    return obj(name, [rt(amin=(0,1), amax=(1,1), pos=(0,y), size=(-60,72))], kids)

def terms_panel():
    p = "/AppMain/Canvas/NembraTerms/"
    w = p + "Window/"
    fields = {"serviceTermToggle": {"ref": w + "ServiceRow/Toggle"}, "privateTermToggle": {"ref": w + "PrivacyRow/Toggle"},
              "nightTermToggle": {"ref": w + "NightRow/Toggle"}, "serviceLinkButton": {"ref": w + "ServiceRow/Link"},
              "privateLinkButton": {"ref": w + "PrivacyRow/Link"}, "allAgreeStartButton": {"ref": w + "AllAgree"},
              "startButton": {"ref": w + "Start"}, "disabledStartButton": {"ref": w + "DisabledStart"},
              "popupRoot": {"ref": p + "Popup"}, "popupText": {"ref": p + "Popup/Box/Text"},
              "popupButton": {"ref": p + "Popup/Box/OK"}}
    window = obj("Window", [rt(size=(760,520)), img("#1E2640FF", type="Sliced", sliceBorder=[8,8,8,8])], [
        text_obj("Title", "Battle Game", rt(amin=(0.5,1), pos=(0,-50), size=(700,60)), 38, tid="Contact_Popup_GameTitle"),
        toggle_row("ServiceRow", -125, "Terms_Text_Service", "Terms of Service (required)", True),
        toggle_row("PrivacyRow", -205, "Terms_Text_Privacy", "Privacy Policy (required)", True),
        toggle_row("NightRow", -285, "Terms_Text_NightPush", "Night-time notices (optional)", False),
        button("AllAgree", "Agree to all", rt(amin=(0.5,0), pos=(-150,70), size=(260,70)), tid="Terms_Button_AgreeAll"),
        button("Start", "Start", rt(amin=(0.5,0), pos=(150,70), size=(260,70)), "#2E9E5BFF", tid="Terms_Button_Start"),
        obj("DisabledStart", [rt(amin=(0.5,0), pos=(150,70), size=(260,70)), img("#2A2F3DDD")])])
    popup = obj("Popup", [rt(**FULL), img("#000000AA")], [
        obj("Box", [rt(size=(620,300)), img("#28314FFF", type="Sliced", sliceBorder=[8,8,8,8])], [
            text_obj("Text", "", rt(pos=(0,40), size=(560,160)), 24),
            button("OK", "OK", rt(pos=(0,-95), size=(200,60)), tid="UI_Button_OK")])], active=False)
    return obj("NembraTerms", [rt(**FULL), img("#000000CC"), {"type": "BattleGame.NembraTerms", "fields": fields}],
               [window, popup], active=False)

def app_main():
    return obj("AppMain", [{"type": "BattleGame.AppMain", "fields": {"wakeOnInstance": True,
                "nembraTerms": {"ref": "/AppMain/Canvas/NembraTerms"}, "debugPanel": {"ref": "/AppMain/Canvas/DebugPanel"}}},
               {"type": "BattleGame.AttributionSettings", "fields": {"startManually": True, "environment": "sandbox",
                "logLevel": "Info", "sendInBackground": False, "eventBuffering": False, "launchDeferredDeeplink": True}}], [
        obj("Canvas", canvas(10), [
            obj("DebugPanel", [rt(**FULL)], active=False),
            obj("LoadingPanel", [rt(**FULL), img("#00000099")], [
                text_obj("Text", "Loading", rt(size=(400,60)), 30, tid="UI_Text_Loading")], active=False),
            terms_panel()]),
        obj("PopupCanvas", canvas(50), [
            obj("GamePopup", [rt(**FULL)], [popup_panel("Confirm"), popup_panel("YesNo"), popup_panel("Notify")])]),
        # The local ad network serves any unit id; this one names the game's rewarded slot.
        obj("RewardedVideo", [{"type": "BattleGame.RewardedVideoController", "fields": {"id": "RewardedVideo",
                "adUnitIdForAOS": "local-rewarded-video", "delayTime": 5}}]),
        obj("LogController", [{"type": "BattleGame.LogController"}])])

def simple_scene(title, tid, color, bgm):
    root = "/Canvas"
    music = {"type": "BattleGame.BGMPlayer", "fields": {"audioClip": bgm, "volume": 0.6}}
    return {"objects": [obj("Canvas", canvas(0) + [{"type": "BattleGame.BackKeyButton"}, music], [
        obj("Background", [rt(**FULL), img(color, False)]),
        text_obj("Title", title, rt(amin=(0.5,1), pos=(0,-90), size=(900,100)), 56, tid=tid),
        button("Back", "Back", rt(amin=(0,1), pos=(110,-60), size=(180,64)), "#5A6378FF",
               onclick=[{"target": root, "type": "BattleGame.BackKeyButton", "method": "Press"}])])]}

# ---- the developer scene of the service test screens ----

def service_test():
    """Two columns of buttons: the platform connection's (shown once it is initialised) and the
    games service's, with the saved-game name to load."""
    ui = "/Canvas/"
    def call(target, kind, method): return [{"target": target, "type": "BattleGame." + kind, "method": method}]
    tenza = lambda name, label, y, method: button(name, label, rt(pos=(-300,y), size=(360,64)),
                                                  onclick=call("/TenzaTest", "TenzaTest", method))
    games = lambda name, label, y, method: button(name, label, rt(pos=(300,y), size=(360,64)), "#2E9E5BFF",
                                                  onclick=call("/GameServiceTest", "GameServiceTest", method))
    field = obj("FileName", [rt(pos=(300,-130), size=(360,56)), img("#F2F4F8FF", type="Sliced", sliceBorder=[6,6,6,6]),
                             {"type": "engine.InputField", "fields": {"characterLimit": 100,
                              "textComponent": {"ref": ui + "FileName/Text"},
                              "placeholder": {"ref": ui + "FileName/Placeholder"}}}], [
        obj("Text", [rt(**FULL), txt("", 22, "MiddleLeft", "#1A1F2BFF")]),
        obj("Placeholder", [rt(**FULL), txt("Saved-game name", 22, "MiddleLeft", "#8890A0FF")])])
    return {"objects": [
        obj("Canvas", canvas(0), [
            obj("Background", [rt(**FULL), img("#1B2230FF", False)]),
            text_obj("Title", "Service Test", rt(amin=(0.5,1), pos=(0,-60), size=(900,80)), 44),
            text_obj("TenzaHeader", "Platform", rt(pos=(-300,170), size=(360,40)), 26, color="#B8C4E0FF"),
            tenza("TenzaLogin", "Login", 100, "Login"),
            tenza("TenzaShowAchievement", "Show Achievement", 20, "ShowAchievement"),
            text_obj("GameServiceHeader", "Games Service", rt(pos=(300,170), size=(360,40)), 26, color="#B8C4E0FF"),
            games("GameServiceLogin", "Login", 100, "Login"),
            games("ShowLeaderboard", "Show Leaderboard", 20, "ShowLeaderboard"),
            games("GameServiceShowAchievement", "Show Achievement", -60, "ShowAchievement"),
            field,
            games("LoadCloudData", "Load Cloud Data", -200, "LoadCloudData")]),
        obj("TenzaTest", [{"type": "BattleGame.TenzaTest", "fields": {"_buttonList": [
            {"ref": ui + "TenzaLogin"}, {"ref": ui + "TenzaShowAchievement"}]}}]),
        obj("GameServiceTest", [{"type": "BattleGame.GameServiceTest", "fields": {
            "_filenameInputField": {"ref": ui + "FileName"}}}])]}

# ---- the battle test stage ----
sys.dont_write_bytecode = True  # no __pycache__ in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_unit_templates import rows as unit_rows, unit_object  # noqa: E402

MATERIALS = os.path.join(os.path.dirname(OUT.rstrip(os.sep)), "Materials", "Field") + os.sep
FIELD_SIZE = (40, 24)  # x by z, centred on the origin, top at y = 0
MAP_LAYER, ZONE_LAYER = 21, 20  # zones: a layer outside every line-of-fire mask that meets only fuselages
PLAYER_YAW, ENEMY_YAW = 90, -90  # the camps face each other along x

def unit_by_model():
    return {r["Model"]: r for r in unit_rows()}

def units_named(models):
    """Scene names for a camp: repeats get " (1)", " (2)", ..."""
    seen, out = {}, []
    for m in models:
        n = seen.get(m, 0)
        out.append(m if n == 0 else "%s (%d)" % (m, n))
        seen[m] = n + 1
    return out

def block(name, x, z, size):
    w, h, d = size
    return {"name": name, "layer": MAP_LAYER, "static": True, "transform": {"position": [x, 0, z]},
            "components": [{"type": "engine.NavMeshSource", "fields": {"shape": "Box", "center": [0, h / 2, 0],
                                                                      "size": [w, h, d], "area": 1}},
                           {"type": "engine.BoxCollider", "fields": {"center": [0, h / 2, 0], "size": [w, h, d]}}],
            "children": [{"name": "Mesh", "layer": MAP_LAYER, "transform": {"position": [0, h / 2, 0], "scale": [w, h, d]},
                          "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "cube",
                                          "materials": ["Materials/Field/Block"]}}]}]}

def zone(name, x, z, size, receive, send, targets):
    w, h, d = size
    return {"name": name, "tag": "TriggerController", "layer": ZONE_LAYER, "transform": {"position": [x, h / 2, z]},
            "components": [{"type": "engine.BoxCollider", "fields": {"isTrigger": True, "size": [w, h, d]}},
                           {"type": "BattleGame.TriggerController", "fields": {
                               "TriggerTargetList": [{"ref": "/" + t} for t in targets],
                               "TriggerReceiveEventSort": receive, "TriggerSendEventSort": send}}]}

# Where each camp stands: (model, x, z); the player on the -x side, the enemy on the +x side.
PLAYER_CAMP = [("Warlord", -15, 2), ("Warlord", -15, -2), ("Swordsman", -13, 0), ("Archer", -17.5, 3),
               ("FireMage", -17.5, -3)]
ENEMY_CAMP = [("Warchief", 15, 0), ("Skeleton", 11, 4), ("Skeleton", 11, -4), ("BoneBowman", 17, 3),
              ("Ogre", 13, -8)]
ENEMY_LEVEL = 3  # enemies deal damage only from level 2

def main_camera(position, rotation, fov):
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": list(position), "rotation": list(rotation)},
            "components": [{"type": "engine.Camera", "fields": {"fieldOfView": fov, "nearClipPlane": 0.3,
                            "farClipPlane": 200, "backgroundColor": "#1B2430FF"}}]}

def field_ground(size):
    """The navigation settings and a flat ground of width (x) by depth (z), top at y = 0, baked on load."""
    w, d = size
    return [
        {"name": "NavMesh", "components": [{"type": "engine.NavMeshSettings", "fields": {
            "agentRadius": 0.4, "agentHeight": 2.0, "bakeOnLoad": True}}]},
        {"name": "Ground", "layer": MAP_LAYER, "static": True,
         "components": [{"type": "engine.NavMeshSource", "fields": {"shape": "Plane", "size": [w, 0, d]}},
                        {"type": "engine.BoxCollider", "fields": {"center": [0, -0.1, 0], "size": [w, 0.2, d]}}],
         "children": [{"name": "Surface", "layer": MAP_LAYER, "transform": {"scale": [w / 10, 1, d / 10]},
                       "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "plane",
                                       "materials": ["Materials/Field/Ground"]}}]}]}]

def place_camps(player, enemy, enemy_level):
    """Unit objects of both camps, (model, x, z) each, and their (name, model, x, z)."""
    by_model = unit_by_model()
    objects, camps = [], []
    for camp, lineup, yaw, level in (("Player", player, PLAYER_YAW, 1), ("Enemy", enemy, ENEMY_YAW, enemy_level)):
        names = units_named([m for m, _, _ in lineup])
        for (model, x, z), name in zip(lineup, names):
            objects.append(unit_object(by_model[model], name=name, camp=camp, level=level, position=(x, 0, z), yaw=yaw))
            camps.append((name, model, x, z))
    return objects, camps

def battle_test():
    objects = [main_camera((0, 30, -25), (52, 0, 0), 40)] + field_ground(FIELD_SIZE) + [
        block("Block North", 0, 6.5, (2, 2, 4)),
        block("Block South", 0, -6.5, (2, 2, 4)),
    ]
    units, camps = place_camps(PLAYER_CAMP, ENEMY_CAMP, ENEMY_LEVEL)
    objects += units
    skeletons = [n for n, m, _, _ in camps if m == "Skeleton"]
    ogres = [n for n, m, _, _ in camps if m == "Ogre"]
    zones = [zone("Trigger Skeletons", 5, 0, (4, 2, 16), "PlayerUnit", "AwakeSelectedUnit", skeletons),
             zone("Trigger Ogre", -5, 0, (4, 2, 16), "AllUnit", "AwakeAllEnemy", ogres)]
    # A zone that a unit already stands in would go off at the start.
    for z_obj in zones:
        zx, zz = z_obj["transform"]["position"][0], z_obj["transform"]["position"][2]
        zw, _, zd = z_obj["components"][0]["fields"]["size"]
        for name, _, x, z in camps:
            assert abs(x - zx) > zw / 2 + 1 or abs(z - zz) > zd / 2 + 1, "%s starts in %s" % (name, z_obj["name"])
    return {"objects": objects + zones}

# ---- the ranged battle stage ----
# Every kind of projectile in one fight: the player's eight ranged units behind a Guardian, the
# enemy's three ranged units that fire kinds of their own (Shaman, Rifleman, Wisp) with an Archer's
# and a Lich's counterparts behind a Troll. Open ground, so no shot is blocked; the camps start
# out of each other's range and meet in the middle, under a camera that sees the whole field.
RANGED_FIELD_SIZE = (36, 20)
RANGED_PLAYER_CAMP = [("Guardian", -10, 0), ("StormMage", -11.5, 2), ("Archer", -13, -3), ("Ranger", -13, 3),
                      ("FireMage", -14.5, -1), ("FrostMage", -14.5, 1), ("Illusionist", -16, -3),
                      ("WitchHunter", -16, 3), ("Priestess", -17, 0)]
RANGED_ENEMY_CAMP = [("Troll", 10, 0), ("Shaman", 13, -2), ("Rifleman", 13, 2), ("Wisp", 14.5, 0),
                     ("BoneBowman", 16, -3), ("Lich", 16, 3)]
RANGED_ENEMY_LEVEL = 3

def ranged_battle():
    objects = [main_camera((-1, 13, -13.5), (45, 0, 0), 45)] + field_ground(RANGED_FIELD_SIZE)
    units, _ = place_camps(RANGED_PLAYER_CAMP, RANGED_ENEMY_CAMP, RANGED_ENEMY_LEVEL)
    return {"objects": objects + units}

# ---- the portrait capture ----

def portrait_capture():
    """The capture camera looks along +z at the head of a model standing at the origin turned to
    face it (the tool places both); the buttons sit along the bottom, browsing at the sides."""
    cam = lambda fields: {"type": "engine.Camera", "fields": fields}
    ui = "/Canvas/"
    tool = {"type": "BattleGame.csScreenShot", "fields": {
        "m_folder": "Heroic", "targetWidth": 75, "targetHeight": 75, "OffsetCamZ": 0.5,
        "m_btnCapture": {"ref": ui + "Capture"}, "m_btnSingleCapture": {"ref": ui + "SingleCapture"},
        "m_btnLeft": {"ref": ui + "Left"}, "m_btnRight": {"ref": ui + "Right"},
        "m_btnChangeFolder": {"ref": ui + "ChangeFolder"},
        "_3DgameCamera": {"ref": "/3DGameCamera"}, "_uiCamera": {"ref": "/UICamera"}}}
    hint = "I or Capture: a portrait of every model of the folder   < >: browse   Single: the model shown"
    return {"objects": [
        {"name": "3DGameCamera", "tag": "MainCamera", "transform": {"position": [0, 1.62, -0.5]},
         "components": [cam({"fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 50,
                             "backgroundColor": "#3A4A5CFF"})]},
        # Draws only the UI layer, which holds no meshes: the canvases overlay the screen anyway.
        {"name": "UICamera", "components": [cam({"depth": 1, "cullingMask": 1 << 5})]},
        {"name": "Light", "transform": {"rotation": [35, 25, 0]},
         "components": [{"type": "engine.Light", "fields": {"color": "#FFF6E8FF", "intensity": 1.0}}]},
        obj("Canvas", canvas(0), [
            text_obj("Hint", hint, rt(amin=(0.5,1), pos=(0,-30), size=(1200,40)), 20, color="#D8E0ECFF"),
            button("Left", "<", rt(amin=(0,0.5), pos=(70,0), size=(90,120)), "#5A6378FF", size=48),
            button("Right", ">", rt(amin=(1,0.5), pos=(-70,0), size=(90,120)), "#5A6378FF", size=48),
            button("Capture", "Capture (I)", rt(amin=(0.5,0), pos=(-290,60), size=(240,70))),
            button("SingleCapture", "Single", rt(amin=(0.5,0), pos=(0,60), size=(240,70)), "#2E9E5BFF"),
            button("ChangeFolder", "Heroic", rt(amin=(0.5,0), pos=(290,60), size=(240,70)), "#8A5A2EFF")]),
        {"name": "ScreenShot", "components": [tool]},
        # Creeps forward while a body stays in its trigger; it stands behind the models' place.
        {"name": "CaptureCam", "transform": {"position": [0, 1, 3]},
         "components": [{"type": "engine.BoxCollider", "fields": {"isTrigger": True, "size": [1, 1, 1]}},
                        {"type": "BattleGame.csCaptureCam"}]},
        # Its camera only aims the look (off, so it does not draw over the capture camera's view).
        {"name": "DemoCamera", "transform": {"position": [1.5, 1.6, 1.5], "rotation": [0, -135, 0]},
         "components": [{"type": "engine.Camera", "enabled": False, "fields": {"fieldOfView": 60}},
                        {"type": "engine.BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                        {"type": "BattleGame.csDemoCamera"}]},
    ]}

def write_material(name, color):
    os.makedirs(MATERIALS, exist_ok=True)
    with open(MATERIALS + name + ".mat", "w") as f:
        json.dump({"shader": "Standard", "colors": {"_Color": color}}, f, indent=1)
        f.write("\n")

def write(name, data):
    with open(OUT + name + ".scene", "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")

write("AppLoading", {"objects": [loading_screen(), app_main()]})
write("Main", simple_scene("Battle Game", "Contact_Popup_GameTitle", "#17324AFF", "Sound/BGM_Main"))
write("StageMain", simple_scene("Stage", "UI_Menu_Stage", "#3A2430FF", "Sound/BGM_Stage"))
write("BattleTest", battle_test())
write("Test_RangedBattle", ranged_battle())
write("PortraitCapture", portrait_capture())
write("ServiceTest", service_test())
write_material("Ground", "#5B7A4AFF")
write_material("Block", "#8A8378FF")
