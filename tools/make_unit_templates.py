#!/usr/bin/env python3
"""Writes a unit template for every UnitTable row at its ModelTemplate
(resources/Prefab/Unit/<Name>.prefab) and the units' materials (resources/Materials/Unit/).

Run from anywhere, after tools/make_tables.py and tools/make_animators.py:
    python3 tools/make_unit_templates.py
Scenes place units by copying unit_object() (tools/make_scenes.py): scene files carry no template
references, so a unit in a scene is the same object as its template.

A unit, root first (the root walks: its agent moves it, its animator's events and behaviours are
found on it, so the animator applies no pose):
  <Name>               CharacterFSMController (table id, level, start state, camp), NavAgent,
                       Rigidbody (kinematic, frozen: the unit starts under navigation control),
                       Animator (a shared controller, applyPose off)
    AttackTrigger      the fuselage: a trigger capsule the controller turns into the unit's
                       sensing body (its layer follows the camp)
    Model              the solid capsule set as ObjModelBaseProperty.PhysicsCollider, on the
                       camp's unit-object layer (13 or 14: left out of every line-of-fire mask,
                       meets the ground layers 16 and 21), so a colleague's body never blocks a shot; a
                       target of the framing camera (CameraMultiTargetObjective, with a renderer
                       that draws nothing: the framing reads its bounds)
      Body, Head       the model's mesh parts (model_parts below)
      AttackEffect     tagged "AttackEffect": shown for a moment after each hit frame (melee
                       units: AttackSort 0; a ranged unit's shot shows its own fire effect)
    ShotTargetPosition where hits land and projectiles aim
    UIPosition         over the head: where the unit's head-up display stands on screen
    ShotPosition       where shots leave (ranged units: AttackSort 1)

The same mesh parts also make each unit's bare model for the portrait capture,
resources/Graphics/Character/Heroic/<Name>.prefab for the units of the lobby list (a UI_UnitTable
row) and resources/Graphics/Character/Monsters/<Name>.prefab for the others: the root <Name> with
a body (gravity on, upright) and a solid capsule, the mesh parts below it.

The mesh parts of a model, facing +z:
  Body                 a capsule mesh with the unit's material ("_Color", "_SubColor")
  Head                 the head's centre, where cameras look (the lobby's CamLookTarget)
    Face               a sphere in the camp's skin colour
    Cap                the top of the head in the unit's material
    EyeL, EyeR         two dark eyes on the front
"""
import colorsys
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_animators import controller_for, read_table  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

ENEMY_FROM = 100  # unit ids above this belong to the enemy camp
PLAYER_UNIT_LAYER, ENEMY_UNIT_LAYER = 13, 14
PLAYER_FUSELAGE_LAYER, ENEMY_FUSELAGE_LAYER = 17, 18
ATTACK_EFFECT_LAYER = 9

# Fuselage capsule (radius, height) by build; the navigation agent takes the same radius.
BUILDS = {"small": (0.35, 1.5), "normal": (0.42, 1.8), "big": (0.55, 2.3)}
BUILD_OF = {"Assassin": "small", "Ratling": "small", "Wisp": "small", "Harpy": "small",
            "HammerKnight": "big", "Warlord": "big", "Paladin": "big", "Ogre": "big",
            "Troll": "big", "Warchief": "big", "Golem": "big"}
BODY_RADIUS_FACTOR = 0.7  # the solid capsule is slimmer than the sensing one
UI_ABOVE_HEAD = 0.45  # the display's point, over the top of the head
HEAD_FACTOR = 0.1  # head radius per unit of height
PLAYER_SKIN, ENEMY_SKIN, EYE = "Materials/Unit/Skin", "Materials/Unit/MonsterSkin", "Materials/Unit/Eye"
AGENT = dict(acceleration=8.0, angularSpeed=540.0, stoppingDistance=0.1, autoBraking=True,
             autoRepath=True, height=1.0, baseOffset=0.0, obstacleAvoidanceType="Good",
             avoidancePriority=50)


def rows():
    """UnitTable rows in table order, numbers converted."""
    out = []
    for r in read_table("UnitTable"):
        out.append(dict(TID=int(r["TID"]), Model=r["ModelTemplate"].split("/")[-1],
                        ModelTemplate=r["ModelTemplate"], AttackSort=int(r["AttackSort"]),
                        HP=int(r["HP"]), MoveSpd=float(r["MoveSpd"]), AtkSpd=float(r["AtkSpd"]),
                        Dmg=int(r["Dmg"]), Range=float(r["Range"])))
    return out


def is_enemy(row):
    return row["TID"] > ENEMY_FROM


def material_path(row):
    return "Materials/Unit/" + row["Model"]


def unit_color(row, index):
    """Player units in cool colours, enemy units in warm ones, each a hue of its own (index: the
    unit's place among its camp's rows)."""
    if is_enemy(row):
        hue, sat, val = 0.0 + 0.011 * index, 0.7, 0.7 + 0.06 * (index % 3)
    else:
        hue, sat, val = 0.45 + 0.022 * index, 0.55, 0.8 + 0.06 * (index % 3)
    r, g, b = colorsys.hsv_to_rgb(hue % 1.0, sat, val)
    return [round(r, 3), round(g, 3), round(b, 3), 1]


def heroic_models():
    """Models of the units in the lobby list (a UI_UnitTable row)."""
    listed = {int(r["TID"]) for r in read_table("UI_UnitTable")}
    return {r["Model"] for r in rows() if r["TID"] in listed}


def character_folder(row, heroic):
    return "Graphics/Character/" + ("Heroic" if row["Model"] in heroic else "Monsters")


def build_of(row):
    return BUILDS[BUILD_OF.get(row["Model"], "normal")]


def model_parts(row):
    """The model's mesh objects, standing on the origin: a capsule body under a round head whose
    top the unit's colour covers. Transforms are local to the model's root."""
    radius, height = build_of(row)
    body_radius = round(radius * BODY_RADIUS_FACTOR, 3)
    head_radius = round(height * HEAD_FACTOR, 3)
    body_height = round(height - 2 * head_radius + 0.04, 3)  # the head sits a little into the body
    width = round(2 * body_radius + 0.1, 3)
    skin = ENEMY_SKIN if is_enemy(row) else PLAYER_SKIN

    def mesh(name, shape, position, scale, material):
        # Parts in the unit's material are the skinned kind, which the team colour reaches.
        kind = "engine.SkinnedMeshRenderer" if material == material_path(row) else "engine.MeshRenderer"
        return {"name": name, "transform": {"position": [round(v, 3) for v in position],
                                            "scale": [round(v, 3) for v in scale]},
                "components": [{"type": kind, "fields": {"mesh": shape, "materials": [material]}}]}
    r = head_radius
    head = {"name": "Head", "transform": {"position": [0, round(height - r, 3), 0]}, "children": [
        mesh("Face", "sphere", (0, 0, 0), (2 * r, 2 * r, 2 * r), skin),
        mesh("Cap", "sphere", (0, 0.42 * r, -0.12 * r), (2.12 * r, 1.2 * r, 2.12 * r), material_path(row)),
        mesh("EyeL", "sphere", (-0.36 * r, 0.02 * r, 0.88 * r), (0.3 * r, 0.3 * r, 0.3 * r), EYE),
        mesh("EyeR", "sphere", (0.36 * r, 0.02 * r, 0.88 * r), (0.3 * r, 0.3 * r, 0.3 * r), EYE)]}
    body = mesh("Body", "capsule", (0, body_height / 2, 0), (width, body_height / 2, width), material_path(row))
    return [body, head]


def model_template(row):
    """The bare model for portraits: mesh parts, a body and a solid capsule, nothing of the battle."""
    radius, height = build_of(row)
    return {"name": row["Model"], "components": [
        {"type": "engine.Rigidbody", "fields": {"mass": 3.0 if height > 2 else 1.0, "useGravity": True,
                                                "isKinematic": False, "constraints": 112}},
        {"type": "engine.CapsuleCollider", "fields": {
            "isTrigger": False, "radius": round(radius * BODY_RADIUS_FACTOR, 3), "height": height,
            "center": [0, round(height / 2, 3), 0]}}],
        "children": model_parts(row)}


def unit_object(row, name=None, parent_path="", camp=None, level=1, position=(0, 0, 0), yaw=0.0):
    """The unit as a data-file object. References are paths from the file's top, so a copy placed
    in a scene under another name or parent passes its own path prefix."""
    name = name or row["Model"]
    path = parent_path + "/" + name
    enemy = is_enemy(row) if camp is None else camp == "Enemy"
    radius, height = build_of(row)
    body_radius = round(radius * BODY_RADIUS_FACTOR, 3)
    data = {"CampSort": "Enemy" if enemy else "Player", "SavedLastState": "None",
            "MaxHP": row["HP"], "CurrentHP": row["HP"], "AttackSpeed": row["AtkSpd"],
            "AttackDamage": row["Dmg"], "AttackEntranceRange": row["Range"],
            "AttackReleaseRange": row["Range"] + 2}
    controller = {"type": "BattleGame.CharacterFSMController", "fields": {
        "_unitTableIndex": row["TID"], "_charLevel": level, "StartState": "MoveToEnemy",
        "DebugFlag": False, "ObjDataBaseProperty": data,
        "ObjModelBaseProperty": {"PhysicsCollider": {"ref": path + "/Model"}}}}
    agent = {"type": "engine.NavAgent", "fields": dict(AGENT, speed=row["MoveSpd"], radius=radius)}
    body = {"type": "engine.Rigidbody", "fields": {"mass": 3.0 if height > 2 else 1.0,
            "useGravity": True, "isKinematic": True, "constraints": 126}}
    animator = {"type": "engine.Animator", "fields": {"controller": controller_for(row["TID"]),
                "applyPose": False}}
    capsule_center = [0, round(height / 2, 3), 0]
    attack_effect = []
    if row["AttackSort"] == 0:
        attack_effect.append(
            {"name": "AttackEffect", "tag": "AttackEffect", "layer": ATTACK_EFFECT_LAYER,
             "transform": {"position": [0, round(height * 0.55, 3), round(radius + 0.25, 3)],
                           "scale": [0.3, 0.3, 0.3]},
             "components": [{"type": "engine.MeshRenderer", "fields": {
                 "mesh": "sphere", "materials": ["Materials/Unit/AttackEffect"]}}]})
    children = [
        {"name": "AttackTrigger", "layer": ENEMY_FUSELAGE_LAYER if enemy else PLAYER_FUSELAGE_LAYER,
         "components": [{"type": "engine.CapsuleCollider", "fields": {
             "isTrigger": True, "radius": radius, "height": height, "center": capsule_center}}]},
        {"name": "Model", "layer": ENEMY_UNIT_LAYER if enemy else PLAYER_UNIT_LAYER,
         "components": [{"type": "engine.CapsuleCollider", "fields": {
             "isTrigger": False, "radius": body_radius, "height": height, "center": capsule_center}},
                        # Draws nothing: it gives the framing camera the unit's place.
                        {"type": "engine.MeshRenderer"},
                        {"type": "BattleGame.CameraMultiTargetObjective"}],
         "children": model_parts(row) + attack_effect},
        {"name": "ShotTargetPosition", "transform": {"position": [0, round(height * 0.6, 3), 0]}},
        {"name": "UIPosition", "transform": {"position": [0, round(height + UI_ABOVE_HEAD, 3), 0]}},
    ]
    if row["AttackSort"] == 1:
        children.append({"name": "ShotPosition",
                         "transform": {"position": [0, round(height * 0.7, 3), round(radius + 0.3, 3)]}})
    obj = {"name": name, "tag": "Soldier", "layer": ENEMY_UNIT_LAYER if enemy else PLAYER_UNIT_LAYER}
    if tuple(position) != (0, 0, 0) or yaw:
        obj["transform"] = {"position": list(position), "rotation": [0, yaw, 0]}
    obj["components"] = [controller, agent, body, animator]
    obj["children"] = children
    return obj


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    units = rows()
    names = [u["Model"] for u in units]
    assert len(set(names)) == len(names), "two rows share a model template"
    in_camp = {False: 0, True: 0}
    for u in units:
        assert u["ModelTemplate"] == "Prefab/Unit/" + u["Model"], u["ModelTemplate"]
        write_json(os.path.join(RES, "Prefab", "Unit", u["Model"] + ".prefab"), unit_object(u))
        color = unit_color(u, in_camp[is_enemy(u)])
        in_camp[is_enemy(u)] += 1
        write_json(os.path.join(RES, material_path(u) + ".mat"),
                   {"shader": "Standard", "colors": {"_Color": color, "_SubColor": "#FFFFFF00"}})
    write_json(os.path.join(RES, "Materials", "Unit", "AttackEffect.mat"),
               {"shader": "Standard", "colors": {"_Color": "#FFD24DFF"}})
    for path, color in ((PLAYER_SKIN, "#F2C9A0FF"), (ENEMY_SKIN, "#9DB07EFF"), (EYE, "#1C1C26FF")):
        write_json(os.path.join(RES, path + ".mat"), {"shader": "Standard", "colors": {"_Color": color}})
    heroic = heroic_models()
    for u in units:
        write_json(os.path.join(RES, character_folder(u, heroic), u["Model"] + ".prefab"), model_template(u))
    print("unit templates written: %d, models: %d heroic, %d monsters"
          % (len(units), len(heroic), len(units) - len(heroic)))


if __name__ == "__main__":
    main()
