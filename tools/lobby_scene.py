"""The lobby scene "Main": a title screen with the gem counter, four menus behind the bottom bar
(stage map, statues, units with a 3D preview, settings) and the first-start tutorial on top.

1280 x 720 reference. Root objects, in order:
  Canvas          the menus; each menu button shows its own panel and hides the others
  TutorialCanvas  the tutorial overlay, drawn over everything
  MainCamera      the unit preview's camera, with its follow and two preset moves
  Light, UnitSpawnPoint, UnitCameraPosition1/2, LevelupEffect (stored hidden)
  StagePreviewRoot_Pivot, StagePreviewRoot_Default   emptied by the stage panel when it opens
"""
import make_scenes as ms
from make_scenes import rt, FULL, obj, img, text_obj, button, canvas, ref, tween_group

C = "/Canvas/"
MENUS = ["TitleMenu", "StageMenu", "StatueMenu", "UnitMenu", "SettingMenu"]
MENU_BUTTONS = [("Button_BeginBattle", "StageMenu", "Stages", "UI_Menu_Stage"),
                ("Button_Unit", "UnitMenu", "Units", "UI_Menu_Unit"),
                ("Button_Statue", "StatueMenu", "Statues", "UI_Menu_Statue"),
                ("Button_Setting", "SettingMenu", "Settings", "UI_Menu_Setting")]
LANGUAGES = ["Korean", "Japanese", "English", "French", "Italian", "German", "Spanish", "ChineseSimplified",
             "ChineseTraditional", "Indonesian", "Portuguese", "Russian", "Thai", "Turkish", "Arabic"]
TOP_BAR, BOTTOM_BAR = 70, 90
MENU_TWEEN = 0.2
PANEL = "#1E2640EE"
SLICED = dict(type="Sliced", sliceBorder=[6, 6, 6, 6])


def fade():
    # Menus run unscaled so they still open while the game's time scale is 0.
    return {"type": "engine.TweenAnimation", "fields": {"animationType": "Fade", "endValueFloat": 0.0,
            "isFrom": True, "duration": MENU_TWEEN, "easeType": "OutQuad", "autoPlay": True,
            "autoKill": False, "ignoreTimeScale": True}}


def slide(offset):
    f = ms.slide(offset, MENU_TWEEN)
    f["fields"]["ignoreTimeScale"] = True
    return f


def menu(name, children, active=False, extra=None):
    """A menu panel between the top and bottom bars, fading and sliding in when shown."""
    comps = [rt(amin=(0, 0), amax=(1, 1), pos=(0, (BOTTOM_BAR - TOP_BAR) / 2), size=(0, -TOP_BAR - BOTTOM_BAR)),
             {"type": "engine.CanvasGroup"}, fade(), slide((0, -40)), tween_group(name)] + (extra or [])
    return obj(name, comps, children, active=active)


# ---- top bar and title ----

def top_bar():
    return obj("Top", [rt(amin=(0, 1), amax=(1, 1), size=(0, TOP_BAR), pivot=(0.5, 1)), img("#10162AEE")], [
        obj("GemIcon", [rt(amin=(1, 0.5), pos=(-150, 0), size=(30, 30)), img("#5FD3F3FF", False)]),
        obj("Gem", [rt(amin=(1, 0.5), pos=(-30, 0), size=(200, 50), pivot=(1, 0.5)),
                    ms.txt("0", 30, "MiddleRight", "#5FD3F3FF"),
                    {"type": "BattleGame.GemPresenter", "fields": {"gemText": ref(C + "Top/Gem")}}])])


def title_menu():
    p = C + "TitleMenu/"
    achievement = {"type": "BattleGame.ButtonSocialAchievement"}
    return menu("TitleMenu", [
        text_obj("Title", "Battle Game", rt(amin=(0.5, 0.5), pos=(0, 120), size=(900, 120)), 64,
                 tid="Contact_Popup_GameTitle"),
        button("Button_Achievement", "Achievements", rt(pos=(-150, -80), size=(260, 70)), "#8A5A2EFF",
               tid="UI_Button_Achievement", extra=[achievement]),
        button("Button_Tutorial", "Tutorial", rt(pos=(150, -80), size=(260, 70)), "#3D6FD6FF",
               tid="UI_Button_Tutorial",
               extra=[{"type": "BattleGame.MainTutorialPresenter", "fields": {"playButton": ref(p + "Button_Tutorial")}}])],
        active=True, extra=[{"type": "BattleGame.MainTitlePresenter", "fields": {
            "achievementButtonAOS": ref(p + "Button_Achievement"), "achievementButtonIOS": ref(p + "Button_Achievement")}}])


def bottom_bar():
    buttons = []
    for i, (name, panel, label, tid) in enumerate(MENU_BUTTONS):
        links = [{"type": "BattleGame.ButtonActive", "fields": {"target": ref(C + m), "value": m == panel}}
                 for m in MENUS]
        links.append({"type": "BattleGame.ButtonPlaySound", "fields": {"id": "UI_BUTTON_CLICK"}})
        buttons.append(button(name, label, rt(amin=(0.125 + 0.25 * i, 0.5), size=(280, 70)), "#3D6FD6FF",
                              tid=tid, extra=links, size=26))
    return obj("BottomBar", [rt(amin=(0, 0), amax=(1, 0), size=(0, BOTTOM_BAR), pivot=(0.5, 0)), img("#10162AEE")],
               buttons)


# ---- stage map ----

STAGE_ROW = 200
SM_LIST = C + "StageMenu/StageScrollView/"


def stage_slot(row, i):
    path = row + "Slots/Slot%d" % i
    item = {"type": "BattleGame.StageItemPresenter", "fields": {
        "titleText": ref(path + "/Title"), "startButton": ref(path), "clearedObject": ref(path + "/Cleared"),
        "selectedObject": ref(path + "/Selected")}}
    return obj("Slot%d" % i, [rt(amin=(0, 0.5), pos=(60 + 110 * i, 0), size=(100, 70)),
                              img("#3A4466FF", **SLICED), {"type": "engine.Button"}, item], [
        text_obj("Title", "", rt(**FULL), 22),
        obj("Cleared", [rt(amin=(1, 1), pos=(-12, -12), size=(18, 18)), img("#5FD37BFF", False)], active=False),
        obj("Selected", [rt(**FULL), img("#FFD36B66", False, **SLICED)], active=False)])


def statue_cell(name, path, r, with_toggle):
    """A statue: picture, grade frame, name, buff; the grid's cells switch it on and off."""
    fields = {"nameText": ref(path + "/Name"), "unlockConditionText": ref(path + "/Unlock"),
              "statueImage": ref(path + "/Picture"), "gradeImage": ref(path + "/Grade"),
              "unlockBackgroundImage": ref(path + "/LockBg"), "buffTypeImage": ref(path + "/Buff"),
              "buffValueText": ref(path + "/BuffValue")}
    comps = [r, img("#2B3450FF", **SLICED)]
    children = [
        obj("Grade", [rt(amin=(0.5, 1), pos=(0, -8), size=(72, 72), pivot=(0.5, 1)), img("#FFFFFFFF", False)]),
        obj("Picture", [rt(amin=(0.5, 1), pos=(0, -12), size=(64, 64), pivot=(0.5, 1)), img("#FFFFFFFF", False)]),
        text_obj("Name", "", rt(amin=(0, 0), amax=(1, 0), pos=(0, 60), size=(-8, 22), pivot=(0.5, 0)), 16),
        obj("Buff", [rt(amin=(0, 0), pos=(18, 40), size=(20, 20)), img("#FFFFFFFF", False)]),
        text_obj("BuffValue", "", rt(amin=(0, 0), pos=(66, 40), size=(60, 20)), 16, "MiddleLeft"),
        obj("LockBg", [rt(**FULL), img("#000000AA", False, **SLICED)]),
        # The unlock condition shows only while the statue is locked; the lock label goes with it
        # (the backdrop above is switched by its image alone).
        obj("Unlock", [rt(amin=(0, 0), amax=(1, 0), pos=(0, 2), size=(-8, 18), pivot=(0.5, 0)),
                       ms.txt("", 13, "MiddleCenter", "#C8D0E0FF")], [
            text_obj("Lock", "LOCK", rt(amin=(0.5, 1), pos=(0, 80), size=(120, 22)), 16, color="#FFD36BFF")])]
    if with_toggle:
        fields["selectedToggle"] = ref(path)
        comps.append({"type": "engine.Toggle", "fields": {"isOn": False, "graphic": ref(path + "/Check")}})
        children.append(obj("Check", [rt(amin=(1, 1), pos=(-14, -14), size=(20, 20)), img("#5FD37BFF", False)]))
    comps.append({"type": "BattleGame.StatueItemPresenter", "fields": fields})
    return obj(name, comps, children)


def stage_row():
    row = SM_LIST + "Content/StageGroupRow/"
    presenter = {"type": "BattleGame.StageGroupItemPresenter", "fields": {
        "stageItemArray": [ref(row + "Slots/Slot%d" % i) for i in range(4)],
        "backgroundImage": ref(row + "Illust"), "groupNameText": ref(row + "Name"),
        "lockObject": ref(row + "Lock"), "statueItemPresenter": ref(row + "Statue")}}
    return obj("StageGroupRow", [rt(amin=(0, 1), amax=(1, 1), size=(0, STAGE_ROW), pivot=(0.5, 1)),
                                 img("#222A40FF", **SLICED), {"type": "engine.RecyclingListItem"}, presenter], [
        obj("Illust", [rt(amin=(0, 0.5), pos=(150, 0), size=(280, 180)), img("#FFFFFFFF", False)]),
        text_obj("Name", "", rt(amin=(0, 1), pos=(20, -14), size=(260, 34), pivot=(0, 1)), 26, "MiddleLeft"),
        obj("Slots", [rt(amin=(0, 0.5), pos=(300, 0), size=(460, 80), pivot=(0, 0.5))],
            [stage_slot(row, i) for i in range(4)]),
        statue_cell("Statue", row + "Statue", rt(amin=(1, 0.5), pos=(-90, 0), size=(150, 180)), False),
        # Shades a locked chapter without taking taps: its slots can still be chosen, and the
        # stage panel then shows the lock.
        obj("Lock", [rt(**FULL), img("#0A0D18CC", False, **SLICED)], [
            text_obj("Text", "LOCK", rt(amin=(0, 0.5), pos=(150, 0), size=(200, 40)), 30, color="#FFD36BFF")],
            active=False)])


def tab(name, difficulty, label, tid, x):
    p = C + "StageMenu/Tabs/" + name
    presenter = {"type": "BattleGame.ButtonStageDifficulty", "fields": {
        "difficulty": difficulty, "selectedObject": ref(p + "/Selected"), "lockObject": ref(p + "/Lock"),
        "button": ref(p)}}
    return obj(name, [rt(amin=(0, 0.5), pos=(x, 0), size=(170, 52), pivot=(0, 0.5)), img("#3A4466FF", **SLICED),
                      {"type": "engine.Button"}, presenter], [
        obj("Selected", [rt(**FULL), img("#4F7BE0FF", False, **SLICED)], active=False),
        text_obj("Label", label, rt(**FULL), 22, tid=tid),
        obj("Lock", [rt(**FULL), img("#000000AA", False, **SLICED)], [
            text_obj("Text", "LOCK", rt(amin=(1, 0.5), pos=(-30, 0), size=(60, 20)), 14, color="#FFD36BFF")],
            active=False)])


def stage_menu():
    info = C + "StageMenu/StageInfo/"
    scroll = obj("StageScrollView", [
        rt(amin=(0, 0), amax=(1, 1), pos=(-160, -30), size=(-360, -80)), img("#161B2BFF"),
        {"type": "engine.RectMask"},
        {"type": "engine.ScrollRect", "fields": {"content": ref(SM_LIST + "Content"), "horizontal": False,
         "vertical": True, "movementType": "Clamped"}},
        {"type": "engine.RecyclingListView", "fields": {"itemTemplates": [ref(SM_LIST + "Content/StageGroupRow")],
         "itemPadding": 8}},
        {"type": "BattleGame.StageScrollViewPresenter", "fields": {"loopListView": ref(SM_LIST.rstrip("/"))}}], [
        obj("Content", [rt(amin=(0, 1), amax=(1, 1), size=(0, 0), pivot=(0.5, 1))], [stage_row()])])
    tabs = obj("Tabs", [rt(amin=(0, 1), amax=(1, 1), pos=(0, -6), size=(0, 56), pivot=(0.5, 1))], [
        tab("Tab_Normal", "Normal", "Normal", "UI_Difficulty_Normal", 20),
        tab("Tab_Hard", "Hard", "Hard", "UI_Difficulty_Hard", 200),
        tab("Tab_Hell", "Hell", "Hell", "UI_Difficulty_Hell", 380)])
    presenter = {"type": "BattleGame.StageInfoPresenter", "fields": {
        "stageNameText": ref(info + "StageName"), "beginBattleButton": ref(info + "BeginBattle"),
        "lockObject": ref(info + "Lock"), "previewImage": ref(info + "Preview")}}
    stage_info = obj("StageInfo", [rt(amin=(1, 0), amax=(1, 1), pos=(-10, 0), size=(320, -20), pivot=(1, 0.5)),
                                   img(PANEL, **SLICED), presenter], [
        text_obj("StageName", "", rt(amin=(0.5, 1), pos=(0, -20), size=(300, 40), pivot=(0.5, 1)), 28),
        obj("Preview", [rt(amin=(0.5, 1), pos=(0, -70), size=(280, 160), pivot=(0.5, 1)),
                        {"type": "engine.RawImage", "fields": {"color": "#FFFFFFFF", "raycastTarget": False}}],
            active=False),
        # The stage panel listens to this button itself (its beginBattleButton).
        button("BeginBattle", "Begin Battle", rt(amin=(0.5, 0), pos=(0, 30), size=(260, 72), pivot=(0.5, 0)),
               "#2E9E5BFF", tid="UI_Button_BeginBattle", size=26),
        obj("Lock", [rt(amin=(0.5, 0), pos=(0, 30), size=(260, 72), pivot=(0.5, 0)), img("#0A0D18CC", True, **SLICED)], [
            text_obj("Text", "LOCK", rt(**FULL), 28, color="#FFD36BFF")], active=False)])
    return menu("StageMenu", [tabs, scroll, stage_info])


# ---- statues ----

STATUE_ROW = 190
ST_LIST = C + "StatueMenu/StatueScrollView/"


def statue_menu():
    row = ST_LIST + "Content/StatueRow/"
    cells = [statue_cell("Cell%d" % i, row + "Cell%d" % i, rt(amin=(0.1667 + 0.3333 * i, 0.5), size=(170, 180)), True)
             for i in range(3)]
    scroll = obj("StatueScrollView", [
        rt(amin=(0, 0), amax=(0, 1), pos=(20, 0), size=(600, -20), pivot=(0, 0.5)), img("#161B2BFF"),
        {"type": "engine.RectMask"},
        {"type": "engine.ScrollRect", "fields": {"content": ref(ST_LIST + "Content"), "horizontal": False,
         "vertical": True, "movementType": "Clamped"}},
        {"type": "engine.RecyclingListView", "fields": {"itemTemplates": [ref(ST_LIST + "Content/StatueRow")],
         "itemPadding": 6}},
        {"type": "BattleGame.StatueScrollViewPresenter", "fields": {"loopListView": ref(ST_LIST.rstrip("/")),
                                                                   "cols": 3}}], [
        obj("Content", [rt(amin=(0, 1), amax=(1, 1), size=(0, 0), pivot=(0.5, 1))], [
            obj("StatueRow", [rt(amin=(0, 1), amax=(1, 1), size=(0, STATUE_ROW), pivot=(0.5, 1)),
                              {"type": "engine.RecyclingListItem"}], cells)])])
    info = C + "StatueMenu/StatueInfo/"
    lines = [("Count", "", "COUNT"), ("Defence", "UI_Text_Defence", "Defence"), ("Damage", "UI_Text_Damage", "Damage"),
             ("AttackSpeed", "UI_Text_AttackSpeed", "Attack Speed"), ("MoveSpeed", "UI_Text_MoveSpeed", "Move Speed")]
    children = [text_obj("Header", "Statues", rt(amin=(0.5, 1), pos=(0, -16), size=(400, 40), pivot=(0.5, 1)), 30,
                         tid="UI_Menu_Statue")]
    for i, (name, tid, label) in enumerate(lines[1:]):
        children.append(text_obj(name + "Label", label, rt(amin=(0, 1), pos=(30, -130 - 50 * i), size=(250, 36),
                                                          pivot=(0, 1)), 24, "MiddleLeft", tid, "#B8C4E0FF"))
    children.append(text_obj("Count", "", rt(amin=(0.5, 1), pos=(0, -70), size=(400, 40), pivot=(0.5, 1)), 26))
    for i, (name, _, _) in enumerate(lines[1:]):
        children.append(text_obj(name, "0", rt(amin=(1, 1), pos=(-30, -130 - 50 * i), size=(150, 36), pivot=(1, 1)),
                                 24, "MiddleRight"))
    presenter = {"type": "BattleGame.StatueInfoPresenter", "fields": {
        "totalStatueCountInfoText": ref(info + "Count"), "totalDefenceValueText": ref(info + "Defence"),
        "totalDamageValueText": ref(info + "Damage"), "totalAttackSpeedValueText": ref(info + "AttackSpeed"),
        "totalMovementSpeedValueText": ref(info + "MoveSpeed")}}
    stat = obj("StatueInfo", [rt(amin=(1, 0), amax=(1, 1), pos=(-20, 0), size=(560, -20), pivot=(1, 0.5)),
                              img(PANEL, **SLICED), presenter], children)
    return menu("StatueMenu", [scroll, stat])


# ---- units ----

UM = C + "UnitMenu/"
ROSTER = UM + "Roster/UnitScrollView/"
UNIT_ROW = 112


def roster_cell(i):
    path = ROSTER + "Content/UnitPickRow/Cells/Cell%d" % i
    item = {"type": "BattleGame.UnitPickItemPresenter", "fields": {
        "iconImage": ref(path + "/Icon"), "lockImage": ref(path + "/Lock"), "unitLevelText": ref(path + "/Level"),
        "selectButton": ref(path), "selectedObject": ref(path + "/Selected")}}
    return obj("Cell%d" % i, [rt(amin=(0.125 + 0.25 * i, 0.5), size=(80, 104)), img("#2B3450FF", **SLICED),
                              {"type": "engine.Button"}, item], [
        # Below the level label in the corner.
        obj("Icon", [rt(pos=(0, -4), size=(64, 64)), img("#FFFFFFFF", False)]),
        obj("Lock", [rt(pos=(0, -4), size=(64, 64)), img("#10131CCC", False)], [
            text_obj("Text", "LOCK", rt(**FULL), 16, color="#FFD36BFF")], active=False),
        text_obj("Level", "Lv.1", rt(amin=(0, 1), pos=(6, -4), size=(60, 22), pivot=(0, 1)), 16, "UpperLeft"),
        obj("Selected", [rt(**FULL), img("#FFD36B55", False, **SLICED)], active=False)])


def stat_row(name, tid, label, y):
    return obj(name + "Row", [rt(amin=(0, 1), amax=(1, 1), pos=(0, y), size=(-30, 30), pivot=(0.5, 1))], [
        text_obj("Label", label, rt(amin=(0, 0), amax=(0.5, 1), size=(0, 0)), 20, "MiddleLeft", tid, "#B8C4E0FF"),
        text_obj("Value", "0", rt(amin=(0.5, 0), amax=(0.8, 1), size=(0, 0)), 20, "MiddleRight"),
        text_obj("Next", "", rt(amin=(0.8, 0), amax=(1, 1), size=(0, 0)), 18, "MiddleRight", color="#5FD37BFF")])


def unit_menu():
    roster = {"type": "BattleGame.UnitPickScrollViewPresenter", "fields": {
        "loopListView": ref(ROSTER.rstrip("/")), "cols": 4, "visibleOnlyActivationUnit": False,
        "allowExpandInfo": False, "unitStatsPresenter": ref(UM + "UnitStats")}}
    scroll = obj("UnitScrollView", [
        rt(amin=(0, 0), amax=(1, 1), size=(-16, -16)), img("#161B2BFF"), {"type": "engine.RectMask"},
        {"type": "engine.ScrollRect", "fields": {"content": ref(ROSTER + "Content"), "horizontal": False,
         "vertical": True, "movementType": "Clamped"}},
        {"type": "engine.RecyclingListView", "fields": {"itemTemplates": [ref(ROSTER + "Content/UnitPickRow")],
         "itemPadding": 4}}, roster], [
        obj("Content", [rt(amin=(0, 1), amax=(1, 1), size=(0, 0), pivot=(0.5, 1))], [
            obj("UnitPickRow", [rt(amin=(0, 1), amax=(1, 1), size=(0, UNIT_ROW), pivot=(0.5, 1)),
                                {"type": "engine.RecyclingListItem"}], [
                obj("Cells", [rt(**FULL)], [roster_cell(i) for i in range(4)])])])])
    s = UM + "UnitStats/"
    fields = {
        "unitNameText": ref(s + "Name"), "unitLevelText": ref(s + "Level"),
        "hpText": ref(s + "HpRow/Value"), "damageText": ref(s + "DamageRow/Value"),
        "attackSpeedText": ref(s + "AttackSpeedRow/Value"), "movementSpeedText": ref(s + "MoveSpeedRow/Value"),
        "hpNextLevelOffsetText": ref(s + "HpRow/Next"), "damageNextLevelOffsetText": ref(s + "DamageRow/Next"),
        "attackSpeedNextLevelOffsetText": ref(s + "AttackSpeedRow/Next"),
        "movementSpeedNextLevelOffsetText": ref(s + "MoveSpeedRow/Next"),
        "levelupGemAmountText": ref(s + "LevelUp/Gem"), "levelupButton": ref(s + "LevelUp"),
        "lockButton": ref(s + "Locked"), "unlockStageText": ref(s + "Locked/Label"),
        "levelupEffectTemplate": ref("/LevelupEffect"),
        "unitCameraPosition1": ref("/UnitCameraPosition1"), "unitCameraPosition2": ref("/UnitCameraPosition2"),
        "cameraFollow": ref("/MainCamera"), "unitSpawnPointGO": ref("/UnitSpawnPoint"),
        "unitPickScrollViewPresenter": ref(ROSTER.rstrip("/"))}
    for i in range(5):
        fields["skillIcon%d" % (i + 1)] = ref(s + "Skills/Skill%d" % (i + 1))
    stats = obj("UnitStats", [rt(amin=(1, 0), amax=(1, 1), pos=(-20, 0), size=(420, -20), pivot=(1, 0.5)),
                              img(PANEL, **SLICED), {"type": "engine.CanvasGroup"}, fade(), slide((60, 0)),
                              tween_group("UnitStats"), {"type": "BattleGame.UnitStatsPresenter", "fields": fields}], [
        text_obj("Name", "", rt(amin=(0, 1), pos=(20, -14), size=(260, 36), pivot=(0, 1)), 28, "MiddleLeft"),
        text_obj("Level", "", rt(amin=(1, 1), pos=(-20, -14), size=(110, 36), pivot=(1, 1)), 24, "MiddleRight"),
        stat_row("Hp", "UI_Text_HP", "HP", -70), stat_row("Damage", "UI_Text_Damage", "Damage", -110),
        stat_row("AttackSpeed", "UI_Text_AttackSpeed", "Attack Speed", -150),
        stat_row("MoveSpeed", "UI_Text_MoveSpeed", "Move Speed", -190),
        obj("Skills", [rt(amin=(0, 1), amax=(1, 1), pos=(0, -240), size=(0, 50), pivot=(0.5, 1))],
            [obj("Skill%d" % (i + 1), [rt(amin=(0, 0.5), pos=(50 + 56 * i, 0), size=(48, 48)), img("#FFFFFFFF", False)])
             for i in range(5)]),
        obj("LevelUp", [rt(amin=(0.5, 0), pos=(0, 24), size=(300, 76), pivot=(0.5, 0)), img("#2E9E5BFF", **SLICED),
                        {"type": "engine.Button"}], [
            text_obj("Label", "Level Up", rt(amin=(0, 0.5), amax=(1, 1), size=(0, 0)), 24, tid="UI_Button_LevelUp"),
            text_obj("Gem", "0", rt(amin=(0, 0), amax=(1, 0.5), size=(0, 0)), 22, color="#5FD3F3FF")]),
        button("Locked", "", rt(amin=(0.5, 0), pos=(0, 24), size=(300, 76), pivot=(0.5, 0)), "#5A6378FF",
               size=20, active=False)])
    roster_panel = obj("Roster", [rt(amin=(0, 0), amax=(0, 1), pos=(20, 0), size=(380, -20), pivot=(0, 0.5)),
                                  img(PANEL, **SLICED)], [scroll])
    return menu("UnitMenu", [roster_panel, stats])


# ---- settings ----

SET = C + "SettingMenu/"
# Column centres from the middle: the sound toggles and login on the left, the languages on the right.
SET_LEFT, SET_RIGHT = -330, 165


def on_off_toggle(name, label, tid, y):
    p = SET + name
    return obj(name, [rt(amin=(0.5, 1), pos=(SET_LEFT, y), size=(300, 60), pivot=(0.5, 1)), img("#2B3450FF", **SLICED),
                      {"type": "engine.Toggle", "fields": {"isOn": True}},
                      {"type": "BattleGame.ToggleOnOff", "fields": {"toggle": ref(p), "on": ref(p + "/On"),
                                                                    "off": ref(p + "/Off")}},
                      {"type": "BattleGame.TogglePlaySound", "fields": {"id": "UI_TOGGLE"}}], [
        text_obj("Label", label, rt(amin=(0, 0), amax=(0.6, 1), pos=(10, 0), size=(-10, 0)), 22, "MiddleLeft", tid),
        obj("On", [rt(amin=(1, 0.5), pos=(-50, 0), size=(80, 40)), img("#2E9E5BFF", False, **SLICED)], [
            text_obj("Text", "ON", rt(**FULL), 20)]),
        obj("Off", [rt(amin=(1, 0.5), pos=(-50, 0), size=(80, 40)), img("#5A6378FF", False, **SLICED)], [
            text_obj("Text", "OFF", rt(**FULL), 20)], active=False)])


def language_toggle(i, language):
    name = "Language_" + language
    p = SET + "Languages/" + name
    col, row = i % 3, i // 3
    return obj(name, [rt(amin=(0, 1), pos=(10 + 200 * col, -10 - 56 * row), size=(190, 48), pivot=(0, 1)),
                      img("#2B3450FF", **SLICED),
                      {"type": "engine.Toggle", "fields": {"isOn": False, "graphic": ref(p + "/Check"),
                                                           "group": ref(SET + "Languages")}},
                      {"type": "BattleGame.LanguageItemPresenter", "fields": {
                          "language": language, "stringId": name, "text": ref(p + "/Label")}}], [
        obj("Check", [rt(**FULL), img("#4F7BE0FF", False, **SLICED)]),
        text_obj("Label", language, rt(**FULL), 18)])


def setting_menu():
    presenter = {"type": "BattleGame.GameSettingPresenter", "fields": {
        "bgmToggle": ref(SET + "BGM"), "soundEffectToggle": ref(SET + "SoundEffect")}}
    login = {"type": "BattleGame.SocialLoginPresenter", "fields": {
        "loginText": "LOG IN", "logoutText": "LOG OUT", "text": ref(SET + "Login/Label"), "isLoginButton": True}}
    languages = obj("Languages", [rt(amin=(0.5, 1), pos=(SET_RIGHT, -100), size=(610, 300), pivot=(0.5, 1)),
                                  img("#161B2BFF", False, **SLICED),
                                  {"type": "engine.ToggleGroup", "fields": {"allowSwitchOff": False}}],
                    [language_toggle(i, lang) for i, lang in enumerate(LANGUAGES)])
    return menu("SettingMenu", [
        obj("Window", [rt(**FULL), img(PANEL, False, **SLICED)]),
        text_obj("Title", "Settings", rt(amin=(0.5, 1), pos=(0, -16), size=(500, 50), pivot=(0.5, 1)), 34,
                 tid="UI_Menu_Setting"),
        on_off_toggle("BGM", "BGM", "UI_Text_BGM", -90),
        on_off_toggle("SoundEffect", "Sound Effect", "UI_Text_SoundEffect", -170),
        text_obj("LanguageHeader", "Language", rt(amin=(0.5, 1), pos=(SET_RIGHT, -66), size=(300, 30), pivot=(0.5, 1)), 20,
                 tid="UI_Text_Language", color="#B8C4E0FF"),
        languages,
        button("Login", "LOG IN", rt(amin=(0.5, 1), pos=(SET_LEFT, -260), size=(300, 64), pivot=(0.5, 1)), "#3D6FD6FF",
               size=22, extra=[login])], extra=[presenter])


# ---- tutorial ----

TUTORIAL_STEPS = [("Step1", "Tutorial_Main_Step1", "Tap a menu at the bottom to open it."),
                  ("Step2", "Tutorial_Main_Step2", "Pick a stage on the map and begin the battle."),
                  ("Step3", "Tutorial_Main_Step3", "Level up your units and switch statues on to grow stronger.")]


def tutorial_canvas():
    t = "/TutorialCanvas/Tutorial/"
    steps = []
    for name, tid, s in TUTORIAL_STEPS:
        # The whole screen is the step's button: any tap moves on.
        steps.append(obj(name, [rt(**FULL), img("#00000000"), {"type": "engine.Button"}], [
            obj("Box", [rt(amin=(0.5, 0.5), pos=(0, -120), size=(760, 140)), img("#1E2640F2", False, **SLICED)], [
                text_obj("Text", s, rt(amin=(0, 0), amax=(1, 1), size=(-40, -20)), 26, tid=tid),
                text_obj("Hint", "TAP", rt(amin=(1, 0), pos=(-40, 14), size=(80, 24)), 16, color="#FFD36BFF")])],
            active=False))
    tutorial = {"type": "BattleGame.Tutorial", "fields": {
        # Played by the start-up once it is complete (so it never covers the terms panel).
        "tutorialId": "main", "wakeOnPlay": False, "root": ref(t + "Overlay"),
        "steps": [ref(t + "Overlay/" + n) for n, _, _ in TUTORIAL_STEPS]}}
    return obj("TutorialCanvas", canvas(100), [
        obj("Tutorial", [rt(**FULL), tutorial], [
            obj("Overlay", [rt(**FULL), img("#00000088")], steps, active=False)])])


# ---- the 3D preview ----

def world():
    cam_move = {"type": "engine.TweenAnimation", "fields": {"id": "CameraMove", "animationType": "Move",
                "target": ref("/MainCamera"),
                "duration": 0.6, "easeType": "OutQuad", "autoPlay": False, "autoKill": False,
                "ignoreTimeScale": True}}
    cam_turn = {"type": "engine.TweenAnimation", "fields": {"id": "CameraTurn", "animationType": "Rotate",
                "target": ref("/MainCamera"),
                "duration": 0.6, "easeType": "OutQuad", "autoPlay": False, "autoKill": False,
                "ignoreTimeScale": True}}
    camera = {"name": "MainCamera", "tag": "MainCamera",
              "transform": {"position": [0, 1.6, -5.5], "rotation": [8, 0, 0]},
              "components": [{"type": "engine.Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.3,
                              "farClipPlane": 100, "backgroundColor": "#17324AFF"}},
                             {"type": "BattleGame.CameraFollow", "fields": {"smoothing": 5, "offset": [0, 0, -5]},
                              "enabled": False},
                             ]}

    def camera_position(name, position, rotation):
        return {"name": name, "transform": {"position": position, "rotation": rotation}, "components": [
            {"type": "BattleGame.TransformAnimation", "fields": {
                "targetTrans": ref("/" + name), "moveTweenAnimation": ref("/CameraMoves/Move"),
                "rotateTweenAnimation": ref("/CameraMoves/Turn")}}]}
    effect = ms.fx_burst("LevelupEffect", "#FFD36BFF", 30, 3.0, 0.8, 0.15, -2.0, 17)
    effect["active"] = False
    moves = {"name": "CameraMoves", "children": [{"name": "Move", "components": [cam_move]},
                                                 {"name": "Turn", "components": [cam_turn]}]}
    return [camera, moves,
            {"name": "Light", "transform": {"rotation": [50, -30, 0]},
             "components": [{"type": "engine.Light", "fields": {"intensity": 1.0}}]},
            {"name": "UnitSpawnPoint", "transform": {"position": [1.2, 0, 0]}},
            # Framing for small units (camera type 0) and for the large ones.
            camera_position("UnitCameraPosition1", [1.2, 1.4, -4.5], [10, 0, 0]),
            camera_position("UnitCameraPosition2", [1.2, 2.4, -7.5], [12, 0, 0]),
            effect,
            {"name": "StagePreviewRoot_Pivot"}, {"name": "StagePreviewRoot_Default"}]


def lobby_scene():
    music = {"type": "BattleGame.BGMPlayer", "fields": {"audioClip": "Sound/BGM_Main", "volume": 0.6}}
    canvas_root = obj("Canvas", canvas(0) + [{"type": "BattleGame.BackKeyButton"}, music], [
        obj("Background", [rt(amin=(0, 0), amax=(1, 1), size=(0, 0)), img("#17324A00", False)]),
        title_menu(), stage_menu(), statue_menu(), unit_menu(), setting_menu(),
        top_bar(), bottom_bar()])
    return {"objects": [canvas_root, tutorial_canvas()] + world()}
