#!/usr/bin/env python3
"""Writes the application frame's scenes (resources/Scenes/AppLoading, Main, StageMain), the
battle test stage (resources/Scenes/BattleTest, with its field materials in resources/Materials/Field),
the ranged battle stage where every kind of projectile is fired (resources/Scenes/Test_RangedBattle)
the developer tools' portrait capture scene (resources/Scenes/PortraitCapture) and the service
test screens' developer scene (resources/Scenes/ServiceTest) and the SDK sample console
(resources/Scenes/SdkConsole), and the hand-testing bed of the test components
(resources/Scenes/DevTestBed, with its materials in resources/Materials/Field). The root object in
AppLoading carries the testers' debug panel (inactive until --debug-panel shows it).

"StageMain" is the stage session's interface, loaded over every stage scene (tools/make_stage_scenes.py
writes those): the session controller with the stage music, "StageCamera" (the battle camera with
its four modes, which takes over the stage's own camera and pan limits), the Canvas with the
camera mode button, its debug text and the joystick (outside the panels: shown in deployment and
battle), the deployment panel
(budget, start / clear / reload buttons, the budget video, the unit roster on the right third with
its sort buttons and a row template of four cells and a detail row), the in-battle panel (back
button, play clock, game speed 1-3, result banners, the markers of units out of view) and the two
result panels, and
"UnitPickCollider", the floor under every field that catches drags missing the grounds. With it
come the deployment's effects (Graphics/Effect/Prefabs/FX_spawn and FX_disappear, and the lobby's
FX_levelup: one-shot bursts
that play when created and remove themselves) and the red "cannot place" material
(Materials/Unit/NotInstall).

The scenes are data; this script keeps their layout in one reviewable place. The test stage's
units are copies of the unit templates (tools/make_unit_templates.py), so run that first when
the templates change. Run it from anywhere: python3 tools/make_scenes.py
"""
import json, math, os, sys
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
def text_obj(name, s, r, size=24, align="MiddleCenter", tid=None, color="#FFFFFFFF", active=True):
    c = [r, txt(s, size, align, color)]
    if tid: c.append(loc(tid))
    return obj(name, c, active=active)
def button(name, label, r, color="#3D6FD6FF", onclick=None, tid=None, extra=None, size=24, active=True):
    b = {"type": "engine.Button", "fields": {}}
    if onclick: b["fields"]["onClick"] = onclick
    comps = [r, img(color, type="Sliced", sliceBorder=[6,6,6,6]), b] + (extra or [])
    return obj(name, comps, [text_obj("Label", label, rt(**FULL), size, tid=tid)], active=active)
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

POPUP_TWEEN = 0.2

def popup_fade():
    """Fades the panel in when shown and out when hidden; real time, so a popup opens and closes
    while the game is paused (time scale 0)."""
    return {"type": "engine.TweenAnimation", "fields": {"animationType": "Fade", "endValueFloat": 0,
            "isFrom": True, "duration": POPUP_TWEEN, "easeType": "OutQuad", "autoPlay": True,
            "autoKill": False, "ignoreTimeScale": True}}

def popup_slide(offset):
    return {"type": "engine.TweenAnimation", "fields": {"animationType": "AnchorPos",
            "endValueV3": [offset[0], offset[1], 0], "isRelative": True, "isFrom": True,
            "duration": POPUP_TWEEN, "easeType": "OutQuad", "autoPlay": True, "autoKill": False,
            "ignoreTimeScale": True}}

CANVAS_GROUP = {"type": "engine.CanvasGroup"}

def popup_panel(kind):
    path = "/AppMain/PopupCanvas/GamePopup/GamePopupPanel_" + kind
    fields = {"title": {"ref": path + "/Window/Title"}, "text": {"ref": path + "/Window/Text"},
              "okButton": {"ref": path + "/Window/OK"}}
    if kind == "Notify":
        window = obj("Window", [rt(amin=(0.5,1), pos=(0,-90), size=(720,90)), img("#1E2640EE", type="Sliced", sliceBorder=[8,8,8,8]),
                                popup_slide((0, 120))], [
            text_obj("Title", "", rt(pos=(0,60), size=(0,0)), 1),
            text_obj("Text", "", rt(**FULL), 26)])
        return obj("GamePopupPanel_" + kind, [rt(**FULL), CANVAS_GROUP, popup_fade(), {"type": "BattleGame.GamePopup", "fields":
                   {"title": fields["title"], "text": fields["text"]}}], [window], active=False)
    kids = [text_obj("Title", "", rt(amin=(0.5,1), pos=(0,-40), size=(600,48)), 32),
            text_obj("Text", "", rt(pos=(0,20), size=(600,160)), 26)]
    if kind == "Confirm":
        kids.append(button("OK", "OK", rt(pos=(0,-110), size=(220,64)), tid="UI_Button_OK", extra=[ESC]))
    else:
        fields["calcelButton"] = {"ref": path + "/Window/Cancel"}
        kids.append(button("OK", "OK", rt(pos=(130,-110), size=(220,64)), tid="UI_Button_OK"))
        kids.append(button("Cancel", "Cancel", rt(pos=(-130,-110), size=(220,64)), "#5A6378FF", tid="UI_Button_Cancel", extra=[ESC]))
    window = obj("Window", [rt(size=(680,360)), img("#1E2640FF", type="Sliced", sliceBorder=[8,8,8,8]),
                            popup_slide((0, -60))], kids)
    return obj("GamePopupPanel_" + kind, [rt(**FULL), img("#000000AA"), CANVAS_GROUP, popup_fade(),
                                          {"type": "BattleGame.GamePopup", "fields": fields}],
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

# The testers' panel: a column of its controls at the right edge, each named after its field of
# GameDebug (the two level buttons have no control). Authored inactive; --debug-panel shows it.
DEBUG_BUTTONS = [("Mineral1000", "mineral1000Button", "Mineral +1000"), ("MineralReset", "mineralResetButton", "Mineral 0"),
                 ("GameSaveDataReset", "gameSaveDataResetButton", "Save data reset"),
                 ("AllStageSuccess", "allStageSuccessButton", "All stages cleared"),
                 ("AllStageReset", "allStageResetButton", "All stages uncleared"),
                 ("IngameSuccess", "ingameSuccessButton", "Force win"), ("IngameFail", "ingameFailButton", "Force loss"),
                 ("RequestRewardBasedVideo", "requestRewardBasedVideoButton", "Request video"),
                 ("ShowRewardBasedVideo", "showRewardBasedVideoButton", "Show video")]
DEBUG_TOGGLES = [("VisibleDebugText", "visibleDebugTextToggle", "Debug text"), ("VisibleUi", "visibleUiToggle", "Scene UI"),
                 ("VisibleUnit", "visibleUnitButton", "Units"), ("VisibleMap", "visibleMapButton", "Stage map"),
                 ("VisibleLight", "visibleLightButton", "Lights")]
DEBUG_COLUMN_WIDTH, DEBUG_ROW = 230, 40

def debug_panel():
    p = "/AppMain/Canvas/DebugPanel/"
    w, row = DEBUG_COLUMN_WIDTH, DEBUG_ROW
    at = lambda i, h=row - 4: rt(amin=(1,1), pos=(-10, -8 - i * row), size=(w - 20, h), pivot=(1,1))
    kids = [obj("Column", [rt(amin=(1,0), amax=(1,1), size=(w, 0), pivot=(1,0.5)), img("#101626CC")])]
    fields = {}
    kids.append(text_obj("DebugText", "Debug", at(0), 18, color="#9FE8A8FF"))
    for i, (name, field, label) in enumerate(DEBUG_BUTTONS, start=1):
        kids.append(button(name, label, at(i), "#5A6378FF", size=18))
        fields[field] = {"ref": p + name}
    for i, (name, field, label) in enumerate(DEBUG_TOGGLES, start=1 + len(DEBUG_BUTTONS)):
        kids.append(obj(name, [at(i), img("#26304BFF"), {"type": "engine.Toggle", "fields": {"isOn": True, "graphic": {"ref": p + name + "/Box/Check"}}}], [
            obj("Box", [rt(amin=(0,0.5), pos=(18,0), size=(26,26)), img("#D9DEEAFF")],
                [obj("Check", [rt(amin=(0,0), amax=(1,1), size=(-8,-8)), img("#3D6FD6FF", False)])]),
            text_obj("Label", label, rt(amin=(0,0), amax=(1,1), pos=(20,0), size=(-40,0)), 18, "MiddleLeft")]))
        fields[field] = {"ref": p + name}
    return obj("DebugPanel", [rt(**FULL), {"type": "BattleGame.GameDebug", "fields": fields}], kids, active=False)

def app_main():
    return obj("AppMain", [{"type": "BattleGame.AppMain", "fields": {"wakeOnInstance": True,
                "nembraTerms": {"ref": "/AppMain/Canvas/NembraTerms"}, "debugPanel": {"ref": "/AppMain/Canvas/DebugPanel"}}},
               {"type": "BattleGame.AttributionSettings", "fields": {"startManually": True, "environment": "sandbox",
                "logLevel": "Info", "sendInBackground": False, "eventBuffering": False, "launchDeferredDeeplink": True}}], [
        obj("Canvas", canvas(10), [
            debug_panel(),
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

# ---- the SDK sample console ----

def sdk_console():
    """The SDK sample console: "Main" with the root screen and every operation screen (each draws
    only while it is the shown one), the log view and the SDK's answer receiver. The console draws
    with the engine GUI, so the objects need no rectangles."""
    screens = ["MainScreen", "LoginScreen", "PushScreen", "ContentsScreen", "LogScreen",
               "ChangeLocationScreen", "PlayGameServiceScreen", "GameCenterScreen", "ChangeServiceScreen"]
    return {"objects": [
        {"name": "Main", "components": [{"type": "BattleGame." + s} for s in screens]},
        {"name": "ResultLog", "components": [{"type": "BattleGame.ResultLog"}]},
        {"name": "TenzaCallbackObject", "components": [{"type": "com.zorbel.tenza.plugin.TenzaCallbackObject"}]}]}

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

# ---- the hand-testing bed ----
# The seven test components on one field: a wanderer between four target points, a path tester,
# a hopping bomb, the camera shake, the save buttons and a small battle started from the canvas
# (two units a camp, the player's stronger, so it settles well within a minute).
TEST_BED_FIELD = (30, 20)
TEST_BED_PLAYER = [("Warlord", -6, 1.5), ("Swordsman", -6, -1.5)]
TEST_BED_ENEMY = [("Skeleton", 6, 1.5), ("Skeleton", 6, -1.5)]
TEST_BED_POINTS = [(-11, 7), (11, 7), (11, -7), (-11, -7)]
TEST_BED_MATERIALS = [("Wanderer", "#D9A441FF"), ("PathTester", "#4FA3FFFF"), ("Bomb", "#2A2A2AFF")]

def test_bed():
    ui = "/Canvas/"
    units, camps = place_camps(TEST_BED_PLAYER, TEST_BED_ENEMY, 1)
    camera = main_camera((0, 24, -20), (50, 0, 0), 45)
    camera["components"].append({"type": "BattleGame.CameraMultitarget", "fields": {
        "targetObjects": [ref("/" + name) for name, _, _, _ in camps] + [ref(p) for p in ("/Wanderer", "/PathTester", "/Bomb")], "minDistanceToTarget": 18,
        "maxDistanceToTarget": 60, "screenSafeArea": 160}})
    marker = lambda name, x, z: {"name": name, "transform": {"position": [x, 0, z]}, "children": [
        {"name": "Mesh", "transform": {"position": [0, 0.05, 0], "scale": [0.8, 0.1, 0.8]},
         "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "cylinder", "materials": ["Materials/Field/Block"]}}]}]}
    agent = {"type": "engine.NavAgent", "fields": {"speed": 3.5, "radius": 0.4, "height": 1.8}}
    body_mesh = lambda material: {"name": "Mesh", "transform": {"position": [0, 0.9, 0], "scale": [0.8, 0.9, 0.8]},
        "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "capsule", "materials": [material]}}]}
    save = {"type": "BattleGame.GameSaveDataBehaviour", "fields": {"saveButton": ref(ui + "SaveButton"),
            "loadButton": ref(ui + "LoadButton"), "resetButton": ref(ui + "ResetButton")}}
    shake = [{"target": ui + "ShakeButton", "type": "BattleGame.TestShake", "method": "TestCameraShake"}]
    objects = [camera,
        {"name": "Light", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "engine.Light", "fields": {"color": "#FFF6E8FF", "intensity": 1.0}}]}] + \
        field_ground(TEST_BED_FIELD) + [
        {"name": "TargetPoints", "children": [marker("Point%d" % i, x, z) for i, (x, z) in enumerate(TEST_BED_POINTS)]},
        {"name": "Wanderer", "transform": {"position": [-11, 0, 0]},
         "components": [agent, {"type": "BattleGame.CharacterMovement"}], "children": [body_mesh("Materials/Field/Wanderer")]},
        {"name": "PathTester", "transform": {"position": [11, 0, 0]},
         "components": [agent, {"type": "engine.Animator", "fields": {"controller": "Animators/UnitSteady", "applyPose": False}},
                        {"type": "BattleGame.TestPathFinder", "fields": {"Target": ref("/TargetPoints/Point0")}}],
         "children": [body_mesh("Materials/Field/PathTester")]},
        # Hops in a corner, clear of the battle.
        {"name": "Bomb", "transform": {"position": [-12, 0.5, -8]},
         "components": [{"type": "engine.Rigidbody", "fields": {"mass": 1.0}},
                        {"type": "engine.SphereCollider", "fields": {"radius": 0.5}},
                        {"type": "BattleGame.BombShakeController", "fields": {"minJumpTime": 1, "maxJumpTime": 2,
                                                                               "jumpForce": 300}}],
         "children": [{"name": "Mesh", "components": [{"type": "engine.MeshRenderer", "fields": {
             "mesh": "sphere", "materials": ["Materials/Field/Bomb"]}}]}]},
        obj("Canvas", canvas(0) + [save], [
            text_obj("Hint", "Test bed: Start runs the battle of the placed units; the log tells who won",
                     rt(amin=(0.5,1), pos=(0,-26), size=(1200,36)), 20, color="#D8E0ECFF"),
            obj("FPSText", [rt(amin=(0,1), pos=(90,-26), size=(160,36)), txt("FPS", 20),
                            {"type": "BattleGame.HUDFPS", "fields": {"fpsText": ref(ui + "FPSText"), "updateInterval": 0.5}}]),
            button("StartButton", "Start", rt(amin=(0.5,0), pos=(-400,50), size=(180,60)), "#2E9E5BFF",
                   extra=[{"type": "BattleGame.TestGameController", "fields": {"StartButton": ref(ui + "StartButton")}}]),
            button("ShakeButton", "Shake", rt(amin=(0.5,0), pos=(-200,50), size=(180,60)), onclick=shake,
                   extra=[{"type": "BattleGame.TestShake", "fields": {"amount": 0.6, "time": 1.0}}]),
            button("SaveButton", "Save", rt(amin=(0.5,0), pos=(0,50), size=(180,60)), "#5A6378FF"),
            button("LoadButton", "Load", rt(amin=(0.5,0), pos=(200,50), size=(180,60)), "#5A6378FF"),
            button("ResetButton", "Reset", rt(amin=(0.5,0), pos=(400,50), size=(180,60)), "#8A5A2EFF")]),
        ] + units
    return {"objects": objects}

# ---- the stage session's interface ("StageMain", loaded over every stage scene) ----
# 1280 x 720 reference. During deployment the roster fills the right 28% and two slim bars sit
# at the top and bottom left, so the install ground (left middle of every stage's view) stays
# uncovered; the panel itself has no graphic, so a drag over the field reaches the 3D scene.
SM = "/Canvas/"
PICK, INGAME = SM + "UnitPickPanel/", SM + "IngamePanel/"
SUCCESS, FAIL = SM + "GameResultSuccessPanel/", SM + "GameResultFailPanel/"
ROSTER = PICK + "Roster/UnitScrollView/"
ROSTER_WIDTH = 360
SORT_BAR = 76
CELL_ROW, INFO_ROW = 112, 196  # a row's height shut and the detail under it
NOT_INSTALL_MATERIAL = "Materials/Unit/NotInstall"

def slide(offset, duration=0.3, tid=""):
    """Slides its object in from `offset` (anchored units) when shown and back out when hidden."""
    return {"type": "engine.TweenAnimation", "fields": {"id": tid, "animationType": "AnchorPos",
            "endValueV3": [offset[0], offset[1], 0], "isRelative": True, "isFrom": True,
            "duration": duration, "easeType": "OutQuad", "autoPlay": True, "autoKill": False}}

def pop_in(duration=0.25):
    return {"type": "engine.TweenAnimation", "fields": {"animationType": "Scale",
            "endValueV3": [0.8, 0.8, 1], "isFrom": True, "duration": duration, "easeType": "OutBack",
            "autoPlay": True, "autoKill": False}}

def tween_group(gid):
    return {"type": "BattleGame.TweenGroup", "fields": {"id": gid}}

def ref(path): return {"ref": path}

def sort_button(name, label, x):
    """A sort button: "Text" shows while another order is chosen, "Act" (with "Asc" or "Desc")
    while its own is."""
    return obj(name, [rt(amin=(0,1), pos=(x,-10), size=(80,56), pivot=(0,1)),
                      img("#3A4466FF", type="Sliced", sliceBorder=[6,6,6,6]), {"type": "engine.Button"}], [
        text_obj("Text", label, rt(**FULL), 22, color="#C8D0E0FF"),
        obj("Act", [rt(**FULL), img("#4F7BE0FF", False, type="Sliced", sliceBorder=[6,6,6,6])], [
            text_obj("Label", label, rt(amin=(0,0), amax=(1,1), pos=(-8,0), size=(-16,0)), 22)], active=False),
        text_obj("Asc", "▲", rt(amin=(1,0.5), pos=(-14,0), size=(20,20)), 16, active=False),
        text_obj("Desc", "▼", rt(amin=(1,0.5), pos=(-14,0), size=(20,20)), 16, active=False)])

def roster_cell(i):
    path = ROSTER + "Content/UnitPickRow/Cells/Cell%d" % i
    item = {"type": "BattleGame.UnitPickItemPresenter", "fields": {
        "iconImage": ref(path + "/Icon"), "lockImage": ref(path + "/Lock"),
        "unitLevelText": ref(path + "/Level"), "unitPickGemText": ref(path + "/Cost/Text"),
        "selectButton": ref(path), "selectedObject": ref(path + "/Selected"),
        "disabledInstallObject": ref(path + "/DisabledInstall"), "dragHandler": ref(path)}}
    drag = {"type": "BattleGame.UnitPickDragHandler", "fields": {"notInstallCharacterMaterial": NOT_INSTALL_MATERIAL}}
    # Only the cell itself takes the pointer: its button (a tap) and its drag handler.
    return obj("Cell%d" % i, [rt(amin=(0.125 + 0.25 * i, 0.5), size=(80,104)),
                              img("#2B3450FF", type="Sliced", sliceBorder=[6,6,6,6]),
                              {"type": "engine.Button"}, item, drag], [
        obj("Icon", [rt(pos=(0,8), size=(64,64)), img("#FFFFFFFF", False)]),
        obj("Lock", [rt(pos=(0,8), size=(64,64)), img("#10131CCC", False)], [
            text_obj("Text", "LOCK", rt(**FULL), 16, color="#FFD36BFF")], active=False),
        text_obj("Level", "Lv.1", rt(amin=(0,1), pos=(6,-4), size=(60,22), pivot=(0,1)), 16, "UpperLeft"),
        obj("Cost", [rt(amin=(0.5,0), pos=(0,4), size=(72,24), pivot=(0.5,0)), img("#1A2030CC", False)], [
            obj("Mineral", [rt(amin=(0,0.5), pos=(12,0), size=(14,14)), img("#5FD3F3FF", False)]),
            text_obj("Text", "0", rt(amin=(0,0), amax=(1,1), pos=(10,0), size=(-20,0)), 18, color="#5FD3F3FF")]),
        obj("Selected", [rt(**FULL), img("#FFD36B55", False, type="Sliced", sliceBorder=[6,6,6,6])], active=False),
        obj("DisabledInstall", [rt(**FULL), img("#000000AA", False)], active=False)])

def stat_line(name, tid, label, y):
    return obj(name + "Row", [rt(amin=(0,1), amax=(1,1), pos=(0,y), size=(-24,24), pivot=(0.5,1))], [
        text_obj("Label", label, rt(amin=(0,0), amax=(0.6,1), size=(0,0)), 18, "MiddleLeft", tid, "#B8C4E0FF"),
        text_obj("Value", "0", rt(amin=(0.6,0), amax=(1,1), size=(0,0)), 18, "MiddleRight")])

def roster_row():
    path = ROSTER + "Content/UnitPickRow/"
    info = path + "Info/"
    presenter = {"type": "BattleGame.UnitPickInfoPresenter", "fields": {
        "nameText": ref(info + "Name"), "unitLevelText": ref(info + "Level"),
        "hpText": ref(info + "HpRow/Value"), "damageText": ref(info + "DamageRow/Value"),
        "attackSpeedText": ref(info + "AttackSpeedRow/Value"),
        "movementSpeedText": ref(info + "MoveSpeedRow/Value"),
        "expandContentRoot": ref(info.rstrip("/")), "shrinkAnchorY": CELL_ROW,
        "expandAnchorY": CELL_ROW + INFO_ROW}}
    for i in range(5):
        presenter["fields"]["skillIcon%d" % (i + 1)] = ref(info + "Skills/Skill%d" % (i + 1))
    skills = [obj("Skill%d" % (i + 1), [rt(amin=(0,0.5), pos=(24 + 44 * i,0), size=(40,40)),
                                         img("#FFFFFFFF", False)]) for i in range(5)]
    return obj("UnitPickRow", [rt(amin=(0,1), amax=(1,1), size=(0,CELL_ROW), pivot=(0.5,1)),
                               {"type": "engine.RecyclingListItem"}, presenter], [
        obj("Cells", [rt(amin=(0,1), amax=(1,1), size=(0,CELL_ROW), pivot=(0.5,1))],
            [roster_cell(i) for i in range(4)]),
        obj("Info", [rt(amin=(0,1), amax=(1,1), pos=(0,-CELL_ROW), size=(-8,INFO_ROW - 6), pivot=(0.5,1)),
                     img("#222A40FF", False, type="Sliced", sliceBorder=[6,6,6,6])], [
            text_obj("Name", "", rt(amin=(0,1), pos=(12,-8), size=(260,28), pivot=(0,1)), 22, "MiddleLeft"),
            text_obj("Level", "", rt(amin=(1,1), pos=(-12,-8), size=(100,28), pivot=(1,1)), 20, "MiddleRight"),
            stat_line("Hp", "UI_Text_HP", "HP", -42),
            stat_line("Damage", "UI_Text_Damage", "Damage", -68),
            stat_line("AttackSpeed", "UI_Text_AttackSpeed", "Attack Speed", -94),
            stat_line("MoveSpeed", "UI_Text_MoveSpeed", "Move Speed", -120),
            obj("Skills", [rt(amin=(0,0), amax=(1,0), pos=(0,8), size=(0,44), pivot=(0.5,0))], skills)],
            active=False)])

def unit_pick_panel():
    presenter = {"type": "BattleGame.StageMainUnitPickPresenter", "fields": {
        "ingamePanel": ref(INGAME.rstrip("/")), "battleStart": ref(PICK + "BottomBar/Button_BattleStart"),
        "clearUnitPickButton": ref(PICK + "BottomBar/Button_ClearUnitPick"),
        "loadUnitPickButton": ref(PICK + "BottomBar/Button_LoadUnitPick"),
        "mineralAdButton": ref(PICK + "TopBar/Button_MineralAd"),
        "mineralText": ref(PICK + "TopBar/Mineral/Text")}}
    roster = {"type": "BattleGame.UnitPickScrollViewPresenter", "fields": {
        "loopListView": ref(ROSTER.rstrip("/")), "cols": 4, "visibleOnlyActivationUnit": True,
        "allowExpandInfo": True,
        "sortByLevelButton": ref(PICK + "Roster/SortButtons/SortLevel"),
        "sortByHpButton": ref(PICK + "Roster/SortButtons/SortHp"),
        "sortByDamageButton": ref(PICK + "Roster/SortButtons/SortDamage"),
        "sortBySkillDebuffCountButton": ref(PICK + "Roster/SortButtons/SortSkill")}}
    scroll_view = obj("UnitScrollView", [
        rt(amin=(0,0), amax=(1,1), pos=(0,-SORT_BAR / 2 + 4), size=(-16,-SORT_BAR - 16)),
        img("#161B2BFF"), {"type": "engine.RectMask"},
        {"type": "engine.ScrollRect", "fields": {"content": ref(ROSTER + "Content"), "horizontal": False,
         "vertical": True, "movementType": "Clamped"}},
        {"type": "engine.RecyclingListView", "fields": {"itemTemplates": [ref(ROSTER + "Content/UnitPickRow")],
         "itemPadding": 4}}, roster], [
        obj("Content", [rt(amin=(0,1), amax=(1,1), size=(0,0), pivot=(0.5,1))], [roster_row()])])
    top = obj("TopBar", [rt(amin=(0,1), pos=(20,-14), size=(560,66), pivot=(0,1)),
                         img("#161B2BDD", type="Sliced", sliceBorder=[8,8,8,8]), slide((0, 120))], [
        obj("Mineral", [rt(amin=(0,0.5), pos=(16,0), size=(250,50), pivot=(0,0.5))], [
            obj("Icon", [rt(amin=(0,0.5), pos=(18,0), size=(26,26)), img("#5FD3F3FF", False)]),
            text_obj("Label", "Mineral", rt(amin=(0,0.5), pos=(40,0), size=(110,40), pivot=(0,0.5)), 20,
                     "MiddleLeft", "UI_Text_Mineral", "#B8C4E0FF"),
            text_obj("Text", "0", rt(amin=(1,0.5), pos=(0,0), size=(100,44), pivot=(1,0.5)), 30,
                     "MiddleRight", color="#5FD3F3FF")]),
        button("Button_MineralAd", "Watch a Video for a Bonus", rt(amin=(1,0.5), pos=(-12,0), size=(270,48), pivot=(1,0.5)),
               "#8A5A2EFF", tid="UI_Button_WatchAd", size=18, active=False)])
    bottom = obj("BottomBar", [rt(amin=(0,0), pos=(20,14), size=(800,76), pivot=(0,0)), slide((0, -120))], [
        button("Button_BattleStart", "Begin Battle", rt(amin=(0,0.5), pos=(0,0), size=(260,72), pivot=(0,0.5)),
               "#2E9E5BFF", tid="UI_Button_BeginBattle", size=26),
        button("Button_ClearUnitPick", "Clear", rt(amin=(0,0.5), pos=(280,0), size=(200,64), pivot=(0,0.5)),
               "#5A6378FF", tid="UI_Button_ClearPlacement", size=22),
        button("Button_LoadUnitPick", "Last Setup", rt(amin=(0,0.5), pos=(500,0), size=(220,64), pivot=(0,0.5)),
               "#3D6FD6FF", tid="UI_Button_LoadPlacement", size=22)])
    roster_panel = obj("Roster", [rt(amin=(1,0), amax=(1,1), size=(ROSTER_WIDTH,0), pivot=(1,0.5)),
                                  img("#1E2640EE"), slide((ROSTER_WIDTH + 20, 0))], [
        obj("SortButtons", [rt(amin=(0,1), amax=(1,1), size=(0,SORT_BAR), pivot=(0.5,1))], [
            sort_button("SortLevel", "LV", 8), sort_button("SortHp", "HP", 95),
            sort_button("SortDamage", "DA", 182), sort_button("SortSkill", "SK", 269)]),
        scroll_view])
    return obj("UnitPickPanel", [rt(**FULL), tween_group("UnitSettingPanel"), presenter],
               [top, bottom, roster_panel, unit_pick_tip()])

def unit_pick_tip():
    """How to deploy, over the whole deployment (so nothing under it takes a tap) until the player
    confirms it once; the record remembers that."""
    tip = PICK + "UnitPickTip/"
    presenter = {"type": "BattleGame.TutorialPresenter", "fields": {
        "target": ref(tip + "Panel"), "confirmButton": ref(tip + "Panel/Window/Button_Confirm")}}
    window = obj("Window", [rt(size=(760, 280)), img("#1E2640F2", type="Sliced", sliceBorder=[10,10,10,10])], [
        text_obj("Text", "Drag units from the list on the right onto the ground. Place as many as your "
                 "minerals allow, then begin the battle.",
                 rt(amin=(0,0), amax=(1,1), pos=(0,45), size=(-60,-130)), 26, tid="Tutorial_UnitPick"),
        button("Button_Confirm", "OK", rt(amin=(0.5,0), pos=(0,60), size=(240,70)), "#3D6FD6FF",
               tid="UI_Button_OK")])
    return obj("UnitPickTip", [rt(**FULL), presenter], [obj("Panel", [rt(**FULL), img("#000000AA")], [window])])

def banner(name, kind, label, tid, color):
    return obj(name, [rt(**FULL), {"type": "BattleGame." + kind, "fields": {"root": ref(INGAME + "Banners/" + name + "/Root")}}], [
        obj("Root", [rt(pos=(0,120), size=(520,110)), img(color, False, type="Sliced", sliceBorder=[8,8,8,8])], [
            text_obj("Text", label, rt(**FULL), 56, tid=tid)], active=False)])

def ingame_panel():
    speed = INGAME + "TopBar/GameSpeed/"
    slider = {"type": "engine.Slider", "fields": {"minValue": 1, "maxValue": 3, "wholeNumbers": True, "value": 1,
              "fillRect": ref(speed + "Slider/Fill"), "handleRect": ref(speed + "Slider/Handle"),
              "onValueChanged": [{"target": speed.rstrip("/"), "type": "BattleGame.GameSpeedPresenter",
                                  "method": "OnValueChanged_GameSpeedSlider"}]}}
    top = obj("TopBar", [rt(amin=(0,1), amax=(1,1), size=(0,80), pivot=(0.5,1)), slide((0, 100))], [
        button("Button_Back", "<", rt(amin=(0,0.5), pos=(60,0), size=(80,60)), "#5A6378FF", size=36),
        obj("PlayTime", [rt(pos=(0,0), size=(200,56)), img("#161B2BDD", False, type="Sliced", sliceBorder=[8,8,8,8]),
                         {"type": "BattleGame.StagePlayTimePresenter", "fields": {"timeText": ref(INGAME + "TopBar/PlayTime/Text")}}], [
            text_obj("Text", "00:00.0", rt(**FULL), 30)]),
        obj("GameSpeed", [rt(amin=(1,0.5), pos=(-170,0), size=(300,56)), {"type": "BattleGame.GameSpeedPresenter"}], [
            text_obj("Label", "x1 - x3", rt(amin=(0,0.5), pos=(40,0), size=(80,40)), 18, color="#B8C4E0FF"),
            obj("Slider", [rt(amin=(1,0.5), pos=(-100,0), size=(180,24)), img("#26304BFF", type="Sliced", sliceBorder=[4,4,4,4]), slider], [
                obj("Fill", [rt(amin=(0,0), amax=(0,1), size=(0,0), pivot=(0,0.5)), img("#4FA3FFFF", False)]),
                obj("Handle", [rt(amin=(0,0.5), size=(28,36)), img("#E8ECF4FF", False)])])])])
    banners = obj("Banners", [rt(**FULL)], [
        banner("SuccessBanner", "GameResultSuccessPresenter", "Victory", "UI_Text_Victory", "#2E9E5BEE"),
        banner("FailBanner", "GameResultFailPresenter", "Defeat", "UI_Text_Defeat", "#A33A3AEE")])
    return obj("IngamePanel", [rt(**FULL), tween_group("IngamePanel"),
                               {"type": "BattleGame.StageMainIngamePresenter", "fields": {"backButton": ref(INGAME + "TopBar/Button_Back")}}],
               [unit_markers(), top, banners], active=False)

def result_panel(success):
    base = SUCCESS if success else FAIL
    w = base + "Window/"
    fields = {"rewardText": ref(w + "Reward/Text"), "okButton": ref(w + "Button_OK"),
              "unitMenuButton": ref(w + "Button_UnitMenu")}
    kids = [text_obj("Title", "Victory" if success else "Defeat", rt(amin=(0.5,1), pos=(0,-56), size=(600,80)), 56,
                     tid="UI_Text_Victory" if success else "UI_Text_Defeat",
                     color="#FFD36BFF" if success else "#FF8A8AFF"),
            obj("Reward", [rt(pos=(0,50), size=(420,60)), img("#161B2BFF", False, type="Sliced", sliceBorder=[8,8,8,8])], [
                text_obj("Label", "Reward", rt(amin=(0,0.5), pos=(90,0), size=(160,50)), 24, "MiddleLeft", "UI_Text_Reward", "#B8C4E0FF"),
                obj("Gem", [rt(amin=(0.5,0.5), pos=(20,0), size=(24,24)), img("#C86BFFFF", False)]),
                text_obj("Text", "0", rt(amin=(1,0.5), pos=(-80,0), size=(140,50)), 30, "MiddleRight")]),
            button("Button_OK", "OK", rt(amin=(0.5,0), pos=(-150,60), size=(240,70)), "#3D6FD6FF", tid="UI_Button_OK"),
            button("Button_UnitMenu", "Units", rt(amin=(0.5,0), pos=(150,60), size=(240,70)), "#5A6378FF", tid="UI_Menu_Unit")]
    if success:
        fields.update({"nextStageButton": ref(w + "Button_NextStage"), "retryButton": ref(w + "Button_Retry"),
                       "adsRewardBasedVideoButton": ref(w + "Button_AdsReward")})
        kids += [button("Button_Retry", "Retry", rt(amin=(0.5,0), pos=(-150,150), size=(240,70)), "#5A6378FF", tid="UI_Button_Retry"),
                 button("Button_NextStage", "Next Stage", rt(amin=(0.5,0), pos=(150,150), size=(240,70)), "#2E9E5BFF", tid="UI_Button_NextStage"),
                 button("Button_AdsReward", "Watch a Video for a Bonus", rt(pos=(0,-20), size=(420,56)), "#8A5A2EFF",
                        tid="UI_Button_WatchAd", size=20, active=False)]
    kind = "StageMainGameResultSuccessPresenter" if success else "StageMainGameResultFailPresenter"
    name = "GameResultSuccessPanel" if success else "GameResultFailPanel"
    window = obj("Window", [rt(size=(720, 520 if success else 420)), img("#1E2640FF", type="Sliced", sliceBorder=[10,10,10,10]), pop_in()], kids)
    return obj(name, [rt(**FULL), img("#000000AA"), tween_group(name), {"type": "BattleGame." + kind, "fields": fields}],
               [window], active=False)

STAGE_CAMERA = "/StageCamera"

def stage_camera():
    """The battle camera and its five parts; the controller, last so that it finds the others,
    switches among them by mode and takes over the stage scene's own camera and pan limits."""
    follow_distance, pitch = 14.0, 57.0
    up, back = follow_distance * math.sin(math.radians(pitch)), follow_distance * math.cos(math.radians(pitch))
    return {"name": "StageCamera", "tag": "MainCamera",
            "transform": {"position": [4, 31, -23], "rotation": [pitch, 0, 0]}, "components": [
        {"type": "engine.Camera", "fields": {"fieldOfView": 42, "nearClipPlane": 0.3, "farClipPlane": 200,
                                             "backgroundColor": "#1B2430FF"}},
        {"type": "engine.TouchInput"},
        {"type": "engine.TouchCamera", "fields": {"zoomSpeed": 2.0, "minDistance": 10.0, "maxDistance": 60.0}},
        {"type": "engine.TouchPicking"},
        {"type": "BattleGame.CameraFollow", "fields": {"smoothing": 5, "offset": [0, round(up, 2), -round(back, 2)]}},
        # A margin of a fifth of the view around the units, between 15 and 60 away.
        {"type": "BattleGame.CameraMultitarget", "fields": {"screenSafeArea": 20, "minDistanceToTarget": 15,
                                                            "maxDistanceToTarget": 60, "additionalZRotation": 0}},
        {"type": "BattleGame.CameraController"}]}

def camera_mode_widgets():
    """Shown in deployment and in battle: the mode button with its debug text, and the joystick of
    the joystick mode (bottom left, between the deployment's bottom bar and where the install
    ground shows)."""
    presenter = {"type": "BattleGame.CameraModePresenter", "fields": {
        "buttonChangeMode": ref(SM + "Button_CameraMode"), "joystic": ref(SM + "Joystick"),
        "cameraModeTextForDebug": ref(SM + "Text_CameraMode")}}
    button_rt = rt(amin=(1,1), pos=(-ROSTER_WIDTH - 20,-90), size=(150,50), pivot=(1,1))
    mode_button = button("Button_CameraMode", "CAM", button_rt, "#3A4466DD", extra=[presenter], size=20)
    mode_text = text_obj("Text_CameraMode", "", rt(amin=(1,1), pos=(-ROSTER_WIDTH - 20,-144), size=(300,24), pivot=(1,1)),
                         16, "MiddleRight", color="#B8C4E0FF")
    stick = obj("Joystick", [rt(amin=(0,0), pos=(40,100), size=(150,150), pivot=(0,0)), img("#FFFFFF33"),
                             {"type": "engine.Joystick", "fields": {"handle": ref(SM + "Joystick/Handle")}}], [
        obj("Handle", [rt(size=(60,60)), img("#FFFFFFAA", False)])], active=False)
    return [mode_button, mode_text, stick]

def unit_markers():
    """Markers on the edges of the battle view pointing to the units outside it, kept clear of the
    top bar; a tap glides the camera to the unit."""
    base = INGAME + "UnitPositionIcons/"
    presenter = {"type": "BattleGame.UnitPositionIconPresenter", "fields": {
        "camera": ref(STAGE_CAMERA), "canvas": ref("/Canvas"), "localRectTransform": ref(base.rstrip("/")),
        "playerIcon": ref(base + "PlayerIcon"), "enemyIcon": ref(base + "EnemyIcon")}}
    def marker(name, color):
        return obj(name, [rt(size=(36,36)), img(color, type="Sliced", sliceBorder=[6,6,6,6]), {"type": "engine.Button"}],
                   active=False)
    return obj("UnitPositionIcons", [rt(amin=(0,0), amax=(1,1), size=(-100,-200)), presenter],
               [marker("PlayerIcon", "#4F9BFFEE"), marker("EnemyIcon", "#FF5A5AEE")])

def stage_main():
    controller = {"type": "BattleGame.StageMainController", "fields": {
        "unitSettingPanel": ref(PICK.rstrip("/")), "ingamePanel": ref(INGAME.rstrip("/")),
        "gameResultSuccessPanel": ref(SUCCESS.rstrip("/")), "gameResultFailPanel": ref(FAIL.rstrip("/")),
        "successPresenter": ref(SUCCESS.rstrip("/")), "failPresenter": ref(FAIL.rstrip("/"))}}
    music = {"type": "BattleGame.BGMPlayer", "fields": {"audioClip": "Sound/BGM_Stage", "volume": 0.6}}
    # Under every field and far wider: a drag that misses the grounds still hits something, and
    # the unit shows it cannot stand there. Shown only during deployment.
    pick_floor = {"name": "UnitPickCollider", "layer": 0, "static": True, "transform": {"position": [0, -0.2, 0]},
                  "components": [{"type": "engine.BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [1000, 1, 1000]}}]}
    # The camera comes first: the deployment panel subscribes to its pick event when it is
    # activated, and the camera has taken over the stage's own camera before the session shows
    # the map variant, whose enemies then find it as the main camera to be framed by.
    return {"objects": [
        stage_camera(),
        {"name": "StageMain", "components": [controller, music]},
        obj("Canvas", canvas(0), [unit_pick_panel()] + camera_mode_widgets() +
            [ingame_panel(), result_panel(True), result_panel(False)]),
        pick_floor]}

# ---- the deployment's effects and material ----
EFFECTS = os.path.join(os.path.dirname(OUT.rstrip(os.sep)), "Graphics", "Effect", "Prefabs") + os.sep

def fx_burst(name, color, count, speed, lifetime, size, gravity, seed):
    """A one-shot burst that plays when created and removes itself once its particles are gone."""
    end = color[:7] + "00"
    return {"name": name, "components": [{"type": "engine.ParticleSystem", "fields": {
        "duration": 0.2, "looping": False, "playOnAwake": True, "startLifetime": lifetime,
        "startSpeed": speed, "startSize": size, "startColor": color, "endColor": end,
        "emissionRate": 0.0, "burstCount": count, "maxParticles": count, "gravity": gravity,
        "coneAngle": 60.0, "seed": seed, "stopAction": "Destroy"}}]}

def write_deployment_assets():
    os.makedirs(EFFECTS, exist_ok=True)
    for data in (fx_burst("FX_spawn", "#7FD8FFEE", 24, 2.2, 0.6, 0.3, -1.5, 51),
                 fx_burst("FX_disappear", "#D8D0E8DD", 20, 1.4, 0.5, 0.28, 0.5, 52),
                 # The lobby preview's level-up: golden sparks rising around the unit.
                 fx_burst("FX_levelup", "#FFD36BEE", 32, 1.8, 0.9, 0.22, -2.0, 53)):
        with open(EFFECTS + data["name"] + ".prefab", "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
    path = os.path.join(os.path.dirname(OUT.rstrip(os.sep)), NOT_INSTALL_MATERIAL + ".mat")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        # Red, on every part of a unit held over ground where it cannot stand.
        json.dump({"shader": "Standard", "colors": {"_Color": "#E0303099", "_SubColor": "#E0303099"}}, f, indent=1)
        f.write("\n")

def write_material(name, color):
    os.makedirs(MATERIALS, exist_ok=True)
    with open(MATERIALS + name + ".mat", "w") as f:
        json.dump({"shader": "Standard", "colors": {"_Color": color}}, f, indent=1)
        f.write("\n")

def write(name, data):
    with open(OUT + name + ".scene", "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")

def main():
    write("AppLoading", {"objects": [loading_screen(), app_main()]})
    from lobby_scene import lobby_scene
    write("Main", lobby_scene())
    write("StageMain", stage_main())
    write("BattleTest", battle_test())
    write("Test_RangedBattle", ranged_battle())
    write("PortraitCapture", portrait_capture())
    write("DevTestBed", test_bed())
    write("ServiceTest", service_test())
    write("SdkConsole", sdk_console())
    write_material("Ground", "#5B7A4AFF")
    write_material("Block", "#8A8378FF")
    for name, color in TEST_BED_MATERIALS: write_material(name, color)
    write_deployment_assets()


if __name__ == "__main__":
    main()
