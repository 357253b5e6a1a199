#!/usr/bin/env python3
"""Writes a scene for every StageTable row (resources/Scenes/<SceneName>.scene, "Stage_<chapter>_<slot+1>")
from the stages' layouts in tools/stage_layouts.py, and the field materials they use
(resources/Materials/Field/).

Run from anywhere, after tools/make_tables.py and tools/make_unit_templates.py (the enemies are
copies of the unit templates): python3 tools/make_stage_scenes.py

A stage scene, root objects in order:
  StageMainLoader      loads the stage interface "StageMain" over the stage when it starts
  Main Camera          tagged MainCamera, sees the whole field; the install ground falls in the
                       left middle of the view, clear of the deployment panel's roster and bars
  Light
  Boundary             the camera's pan limits: the field's rectangle
  NavMesh              the navigation settings, baked when the scene loads
  Ground               the field, 36 x 20, top at y = 0, on the layer "Ground": a navigation plane
                       and a solid box
  Block <n>            the layout's obstacles (navigation area 1: cut out of the mesh)
  PlayerInstallGround  the player's side (-x), a solid box on its own layer, its top just above
                       the field with a visible surface, marked by csPlayerInstallGround; the
                       battle hides it (and with it the "GimmickStarter" of a stage's boulders)
  TileInstaller, Windmills, Boulders
                       the stage's own gimmicks, when its layout has them (tools/make_gimmick_content.py)
  Dummy_Map/Pivot/Slot<s>_Difficult_<Normal|Hard|Hell>
                       the twelve map variants, all stored hidden; the stage shows one. Each has
                       its Dressing (props only: no colliders and no navigation input, since the
                       mesh is baked while every variant is still hidden). The three variants of
                       the stage's own slot add Enemy (the line-up, "<template>_<n>" so that the
                       unit finds its table row by name), the zone of the layout, if any, and
                       Gimmicks: the traps, cannons, gates and limiters of that difficulty.
"""
import csv
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gimmick_content as gm  # noqa: E402
import make_scenes as ms  # noqa: E402
from make_unit_templates import build_of, rows as unit_rows, unit_object  # noqa: E402
from stage_layouts import STAGES  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "resources")
FIELD = (36, 20)                     # x by z, centred on the origin
GROUND_LAYER, INSTALL_LAYER = 22, 23
INSTALL_CENTER, INSTALL_SIZE = (-13, 0), (8, 14)
INSTALL_TOP = 0.05
ENEMY_AREA = ((5, 16), (-8, 8))      # x and z ranges where the enemy may stand
MIN_SPACING = 1.5
DIFFICULTIES = ["Normal", "Hard", "Hell"]
SLOTS = 4
# Off to +x and high: the whole field in view, and during deployment the enemy's side stays left
# of the roster (the right 28% of the screen).
CAMERA = ((4, 31, -23), (57, 0, 0), 42)
DRESSING_COLORS = {"Normal": "#6E8F5AFF", "Hard": "#B07A3AFF", "Hell": "#A8343AFF"}


def read_stage_rows():
    with open(os.path.join(RES, "Table", "StageTable.csv"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    return [dict(zip(header, r)) for r in rows[4:] if r]


def variant_name(slot, difficulty):
    return "Slot%d_Difficult_%s" % (slot, difficulty)


def ground(material):
    w, d = FIELD
    return [
        {"name": "NavMesh", "components": [{"type": "engine.NavMeshSettings", "fields": {
            "agentRadius": 0.4, "agentHeight": 2.0, "bakeOnLoad": True}}]},
        {"name": "Ground", "layer": GROUND_LAYER, "static": True,
         "components": [{"type": "engine.NavMeshSource", "fields": {"shape": "Plane", "size": [w, 0, d]}},
                        {"type": "engine.BoxCollider", "fields": {"center": [0, -0.1, 0], "size": [w, 0.2, d]}}],
         "children": [{"name": "Surface", "layer": GROUND_LAYER, "transform": {"scale": [w / 10, 1, d / 10]},
                       "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "plane",
                                       "materials": [material]}}]}]}]


def install_ground():
    (x, z), (w, d) = INSTALL_CENTER, INSTALL_SIZE
    h = 0.2
    return {"name": "PlayerInstallGround", "layer": INSTALL_LAYER, "static": True,
            "transform": {"position": [x, 0, z]},
            "components": [{"type": "engine.BoxCollider", "fields": {
                "center": [0, INSTALL_TOP - h / 2, 0], "size": [w, h, d]}},
                           {"type": "BattleGame.csPlayerInstallGround"}],
            "children": [{"name": "Surface", "layer": INSTALL_LAYER,
                          "transform": {"position": [0, INSTALL_TOP + 0.005, 0], "scale": [w / 10, 1, d / 10]},
                          "components": [{"type": "engine.MeshRenderer", "fields": {
                              "mesh": "plane", "materials": ["Materials/Field/InstallGround"]}}]}]}


def boundary():
    w, d = FIELD
    return {"name": "Boundary", "components": [{"type": "BattleGame.Boundary", "fields": {
        "boundaryMin": [-w / 2, -d / 2], "boundaryMax": [w / 2, d / 2], "groundLevelOffset": 0}}]}


def prop(name, mesh, x, z, scale, material):
    return {"name": name, "transform": {"position": [x, scale[1] / 2, z], "scale": list(scale)},
            "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}


def dressing(slot, difficulty):
    """Low props along the far edge and the enemy's back edge, a different row per slot; low,
    so nothing hides the field from the camera."""
    mat = "Materials/Field/Dressing_" + difficulty
    far = FIELD[1] / 2 - 0.8
    props = []
    for i in range(4):
        x = -4 + 6 * i + 1.5 * slot
        props.append(prop("Rock%d" % i, "sphere" if (i + slot) % 2 else "cube", x, far, (1.2, 0.6, 1.0), mat))
    for i in range(2):
        props.append(prop("Marker%d" % i, "cylinder", FIELD[0] / 2 - 0.8, -6 + 12 * i + slot, (0.5, 0.8, 0.5), mat))
    return {"name": "Dressing", "children": props}


def enemy_names(lineup):
    seen, out = {}, []
    for unit in lineup:
        n = seen.get(unit[0], 0) + 1
        seen[unit[0]] = n
        out.append("%s_%d" % (unit[0], n))
    return out


def first_row_by_name(name, table):
    """The row the game gives a unit of that object name: the first whose template file name is
    part of it."""
    for r in table:
        if r["Model"] in name:
            return r
    return None


def check_lineup(scene, difficulty, level, lineup, names, blocks, zone, table):
    where = "%s %s" % (scene, difficulty)
    for unit, name in zip(lineup, names):
        model, x, z = unit[:3]
        row = first_row_by_name(name, table)
        assert row and row["Model"] == model, "%s: %s would take the row of %s" % (where, name, row and row["Model"])
        lvl = unit[3] if len(unit) > 3 else level
        assert lvl >= 2, "%s: %s at level %d deals no damage" % (where, name, lvl)
        (x0, x1), (z0, z1) = ENEMY_AREA
        assert x0 <= x <= x1 and z0 <= z <= z1, "%s: %s stands outside the enemy side" % (where, name)
        radius = build_of(row)[0]
        for bx, bz, (bw, _, bd) in blocks:
            assert abs(x - bx) > bw / 2 + radius or abs(z - bz) > bd / 2 + radius, "%s: %s in a block" % (where, name)
        if zone:
            zx, zz, (zw, zd) = zone[0], zone[1], zone[2]
            # A zone that a unit already stands in would go off at the start.
            assert abs(x - zx) > zw / 2 + 1 or abs(z - zz) > zd / 2 + 1, "%s: %s starts in the zone" % (where, name)
    for i, a in enumerate(lineup):
        for b in lineup[i + 1:]:
            assert math.hypot(a[1] - b[1], a[2] - b[2]) >= MIN_SPACING, "%s: %s and %s too close" % (where, a, b)
    if zone:
        assert zone[5] and all(0 <= i < len(lineup) for i in zone[5]), "%s: zone lists no unit of the line-up" % where


def own_variant(scene, layout, slot, difficulty, table, by_model):
    path = "/Dummy_Map/Pivot/" + variant_name(slot, difficulty)
    level, lineup = layout[difficulty]
    names = enemy_names(lineup)
    check_lineup(scene, difficulty, level, lineup, names, layout["blocks"], layout["zone"], table)
    units = []
    for unit, name in zip(lineup, names):
        model, x, z = unit[:3]
        lvl = unit[3] if len(unit) > 3 else level
        units.append(unit_object(by_model[model], name=name, parent_path=path + "/Enemy", camp="Enemy",
                                 level=lvl, position=(x, 0, z), yaw=ms.ENEMY_YAW))
    children = [dressing(slot, difficulty), {"name": "Enemy", "children": units}]
    if layout["zone"]:
        zx, zz, (zw, zd), receive, send, indexes = layout["zone"]
        targets = [(path + "/Enemy/" + names[i])[1:] for i in indexes]
        zone = ms.zone("Zone", zx, zz, (zw, 2, zd), receive, send, targets)
        children.append(zone)
    children += gm.variant_objects(layout["gimmicks"], difficulty, [path + "/Enemy/" + n for n in names],
                                   INSTALL_LAYER, INSTALL_TOP)
    return {"name": variant_name(slot, difficulty), "active": False, "children": children}


def stage_scene(scene, chapter, slot, layout, table, by_model):
    chapter_ground = "Materials/Field/Ground_Chapter%d" % chapter
    variants = []
    for s in range(SLOTS):
        for d in DIFFICULTIES:
            if s == slot:
                variants.append(own_variant(scene, layout, s, d, table, by_model))
            else:
                variants.append({"name": variant_name(s, d), "active": False, "children": [dressing(s, d)]})
    position, rotation, fov = CAMERA
    objects = [
        {"name": "StageMainLoader", "components": [{"type": "BattleGame.StageMainLoader"}]},
        ms.main_camera(position, rotation, fov),
        {"name": "Light", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "engine.Light", "fields": {"color": "#FFF6E8FF", "intensity": 1.0}}]},
        boundary(),
    ] + ground(chapter_ground)
    objects += [ms.block("Block %d" % (i + 1), x, z, size) for i, (x, z, size) in enumerate(layout["blocks"])]
    objects.append(install_ground())
    objects[-1]["children"] += gm.install_ground_children(layout["gimmicks"])
    objects += gm.stage_objects(layout["gimmicks"])
    objects.append({"name": "Dummy_Map", "children": [{"name": "Pivot", "children": variants}]})
    return {"objects": objects}


def write_material(name, color):
    gm.write_material("Materials/Field/" + name, color)


def main():
    table = unit_rows()
    by_model = {r["Model"]: r for r in table}
    rows = read_stage_rows()
    written, grounds = set(), {}
    for r in rows:
        scene, chapter, slot = r["SceneName"], int(r["GroupTID"]), int(r["UIslot"])
        assert scene == "Stage_%d_%d" % (chapter, slot + 1), "stage %s: scene name %s" % (r["TID"], scene)
        assert scene in STAGES, "no layout for " + scene
        layout = STAGES[scene]
        ms.write(scene, stage_scene(scene, chapter, slot, layout, table, by_model))
        assert grounds.setdefault(chapter, layout["ground"]) == layout["ground"], \
            "%s: one ground colour per chapter" % scene
        write_material("Ground_Chapter%d" % chapter, layout["ground"])
        written.add(scene)
    unused = sorted(set(STAGES) - written)
    assert not unused, "layouts without a stage row: %s" % unused
    write_material("InstallGround", "#3A78C8FF")
    for d, color in DRESSING_COLORS.items():
        write_material("Dressing_" + d, color)
    print("stage scenes written: %d" % len(written))


if __name__ == "__main__":
    main()
