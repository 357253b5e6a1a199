#!/usr/bin/env python3
"""Writes the stage gimmicks' templates, and builds the gimmick objects that
tools/make_stage_scenes.py places from the gimmick slots of tools/stage_layouts.py.

Run from anywhere: python3 tools/make_gimmick_content.py (make_stage_scenes.py imports the
builders; run this one when a template changes).

Templates, resources/...:
  Graphics/Character/Etc/CannonBall.prefab
                     what a castle cannon fires: a dynamic Rigidbody, a solid SphereCollider
                     (its first contact sets it off) and csCannonBall, with a dark sphere model
  Graphics/Map/Tiles/<Tile>.prefab
                     flat ground decorations a tile installer scatters: meshes just above the
                     field, no colliders and no navigation input
  Materials/Gimmick/<name>.mat
                     the gimmicks' colours

Objects (the builders below), all without navigation input; only the moving parts that must
touch units carry colliders:
  boulder            a rolling ball (csAddForce, off until a starter switches it on)
  gimmick_starter    "GimmickStarter", listing the boulders; it sits under "PlayerInstallGround",
                     so it lets them go when the battle hides the ground
  gate               posts and a lintel, with the rising "Door" (csAutoDoor) guarded by a unit
  rail_trap          a spring plate on a rail (csTrapRail and csTrap_FlyAway on one object)
  fling_trap         a fixed spring plate (csTrap_FlyAway)
  castle_cannon      a cannon on a low wall (csCastleCannon) with its muzzle "GenPos"
  windmill           a tower whose rotor spins (csSelfSpin or csSpinSelf)
  tile_installer     "TileInstaller" (csTileInstaller) over a part of the field
  install_limiter    a trigger over part of the install ground (csPlayerInstall_Limiter)
"""
import math
import os

from make_unit_templates import write_json  # one JSON writer for the generated content

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

CANNON_BALL = "Graphics/Character/Etc/CannonBall"
TILE_DIR = "Graphics/Map/Tiles/"
BALL_RADIUS = 0.3
TILE_LIFT = 0.012  # above the field's surface, below the install ground's top (0.05)

# tile: [(mesh, (x, z), (width, depth), colour)], flat patches of one tile
TILES = {
    "Tile_Grass": [("plane", (0, 0), (1.6, 1.2), "#4E7A3CFF"), ("plane", (0.5, 0.3), (0.7, 0.6), "#6B9A4BFF")],
    "Tile_Flowers": [("plane", (0, 0), (1.2, 1.2), "#5C8446FF"), ("plane", (-0.3, 0.2), (0.25, 0.25), "#E8D24AFF"),
                     ("plane", (0.3, -0.2), (0.25, 0.25), "#E86A8CFF")],
    "Tile_Pebbles": [("plane", (-0.3, 0), (0.45, 0.35), "#8C8A84FF"), ("plane", (0.3, 0.25), (0.35, 0.3), "#A3A099FF"),
                     ("plane", (0.2, -0.3), (0.3, 0.25), "#77746EFF")],
    "Tile_Dirt": [("plane", (0, 0), (1.8, 1.4), "#6E5638FF"), ("plane", (-0.4, 0.3), (0.6, 0.4), "#5A452CFF")],
    "Tile_Sand": [("plane", (0, 0), (1.5, 1.5), "#B39A68FF")],
}

MATERIALS = {
    "CannonBall": "#2A2A2EFF", "Boulder": "#7D7468FF", "Gate": "#5B4636FF", "Door": "#8A6A44FF",
    "Rail": "#3C3C44FF", "TrapBase": "#56565EFF", "TrapPlate": "#C8A040FF", "Cannon": "#33343AFF",
    "CastleWall": "#8E8676FF", "WindmillTower": "#D8CDB8FF", "WindmillBlade": "#F2EEE4FF",
}


def material(name):
    return "Materials/Gimmick/" + name


def tile_material(tile, i):
    return "Materials/Gimmick/Tiles/%s_%d" % (tile, i)


def mesh(name, kind, mat, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0)):
    return {"name": name, "transform": {"position": list(position), "rotation": list(rotation), "scale": list(scale)},
            "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": kind, "materials": [mat]}}]}


def yaw_to(dx, dz):
    """The yaw (degrees about y, 0 along +z, 90 along +x) that faces the direction."""
    return round(math.degrees(math.atan2(dx, dz)), 2)


# ---- templates ----

def cannon_ball():
    d = 2 * BALL_RADIUS
    return {"name": "CannonBall", "components": [
        {"type": "engine.Rigidbody", "fields": {"mass": 1.0, "drag": 0.0, "angularDrag": 0.05,
                                                "useGravity": True, "isKinematic": False, "constraints": 0}},
        {"type": "engine.SphereCollider", "fields": {"isTrigger": False, "radius": BALL_RADIUS, "center": [0, 0, 0]}},
        {"type": "BattleGame.csCannonBall"}],
        "children": [mesh("Model", "sphere", material("CannonBall"), scale=(d, d, d))]}


def tile(name, patches):
    # The plane mesh is 10 x 10 at scale 1.
    kids = [mesh("Patch%d" % i, kind, tile_material(name, i), (x, TILE_LIFT + 0.001 * i, z), (w / 10, 1, d / 10))
            for i, (kind, (x, z), (w, d), _) in enumerate(patches)]
    return {"name": name, "children": kids}


# ---- placed objects ----

def boulder(name, x, z, direction, power, radius=0.8, mass=4.0):
    """A ball at rest until its csAddForce is switched on; then it rolls along direction."""
    d = 2 * radius
    return {"name": name, "transform": {"position": [x, radius + 0.02, z]}, "components": [
        {"type": "engine.Rigidbody", "fields": {"mass": mass, "drag": 0.0, "angularDrag": 0.05,
                                                "useGravity": True, "isKinematic": False, "constraints": 0}},
        {"type": "engine.SphereCollider", "fields": {"isTrigger": False, "radius": radius, "center": [0, 0, 0]}},
        {"type": "BattleGame.csAddForce", "enabled": False,
         "fields": {"forceDir_worldAxis": list(direction), "forcePwr": power}}],
        "children": [mesh("Model", "sphere", material("Boulder"), scale=(d, d, d))]}


def gimmick_starter(targets):
    """targets: scene paths of the objects whose csAddForce it switches on."""
    return {"name": "GimmickStarter", "components": [
        {"type": "BattleGame.csGimmickStarter", "fields": {"m_gimmicks": [{"ref": t} for t in targets]}}]}


def gate(name, x, z, yaw, trigger_path, spd, width=3.0, height=2.4):
    """A gate across the direction it faces; its door rises once the guard is gone."""
    post = (0.4, height + 0.6, 0.4)
    return {"name": name, "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}, "children": [
        mesh("PostL", "cube", material("Gate"), (-width / 2 - 0.2, post[1] / 2, 0), post),
        mesh("PostR", "cube", material("Gate"), (width / 2 + 0.2, post[1] / 2, 0), post),
        mesh("Lintel", "cube", material("Gate"), (0, post[1] + 0.15, 0), (width + 0.8, 0.3, 0.45)),
        {"name": "Door", "components": [
            {"type": "BattleGame.csAutoDoor", "fields": {"m_trigger": {"ref": trigger_path}, "spd": spd}}],
         "children": [mesh("Panel", "cube", material("Door"), (0, height / 2, 0), (width, height, 0.2))]}]}


def trap_parts():
    # The plate tips up about the trap's x axis, so it hinges on its back edge.
    return [mesh("Base", "cube", material("TrapBase"), (0, 0.04, 0), (1.4, 0.08, 1.4)),
            mesh("Plate", "cube", material("TrapPlate"), (0, 0.1, 0), (1.2, 0.05, 1.2))]


def trap_components(power, timing):
    return [{"type": "engine.BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.5, 0], "size": [1.2, 1.0, 1.2]}},
            {"type": "BattleGame.csTrap_FlyAway", "fields": {"power": power, "timing": timing}}]


def fling_trap(name, x, z, yaw, power, timing):
    return {"name": name, "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]},
            "components": trap_components(power, timing), "children": trap_parts()}


def rail_trap(name, start, end, pause, speed, yaw, power, timing):
    """A trap running between two points (x, z) of its parent's space, with the track under it."""
    (x0, z0), (x1, z1) = start, end
    length = math.hypot(x1 - x0, z1 - z0)
    trap = {"name": "Trap", "transform": {"position": [x0, 0, z0], "rotation": [0, yaw, 0]},
            "components": [{"type": "BattleGame.csTrapRail", "fields": {
                "시작점": [x0, 0, z0], "끝점": [x1, 0, z1], "멈춰있는시간": pause, "속도_델타타임계수": speed}}]
            + trap_components(power, timing), "children": trap_parts()}
    track = mesh("Track", "cube", material("Rail"), ((x0 + x1) / 2, 0.01, (z0 + z1) / 2), (0.3, 0.02, length + 1.4),
                 (0, yaw_to(x1 - x0, z1 - z0), 0))
    return {"name": name, "children": [track, trap]}


def castle_cannon(name, x, z, yaw, shot_delay, forward, up):
    """A cannon on a low wall, its barrel raised 20 degrees; "GenPos" is the muzzle, clear of it."""
    return {"name": name, "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]},
            "components": [{"type": "BattleGame.csCastleCannon", "fields": {
                "m_shotDelay": shot_delay, "forwardPwr": forward, "upPwr": up}}],
            "children": [
                mesh("Wall", "cube", material("CastleWall"), (0, 0.45, 0), (1.6, 0.9, 1.4)),
                mesh("Carriage", "cube", material("Cannon"), (0, 1.05, 0), (0.7, 0.3, 0.9)),
                mesh("Barrel", "cylinder", material("Cannon"), (0, 1.35, 0.35), (0.35, 0.6, 0.35), (70, 0, 0)),
                {"name": "GenPos", "transform": {"position": [0, 1.75, 1.45]}}]}


def windmill(name, x, z, spin_type, speed):
    """A tower facing -z (the camera) with a four-bladed rotor; the rotor's local y is the axle,
    since the spinners turn about their own vertical axis."""
    field = "m_spnSpd" if spin_type == "csSelfSpin" else "spinSpd"
    blades = [mesh("Blade%d" % i, "cube", material("WindmillBlade"), (0, 0, 0), (0.22, 0.04, 2.6), (0, 90 * i, 0))
              for i in range(2)]
    return {"name": name, "transform": {"position": [x, 0, z]}, "children": [
        mesh("Tower", "cylinder", material("WindmillTower"), (0, 1.3, 0), (0.7, 1.3, 0.7)),
        mesh("Cap", "cube", material("WindmillTower"), (0, 2.75, 0), (0.6, 0.4, 0.8)),
        {"name": "Rotor", "transform": {"position": [0, 2.75, -0.5], "rotation": [-90, 0, 0]},
         "components": [{"type": "BattleGame." + spin_type, "fields": {field: speed}}],
         "children": blades + [mesh("Hub", "sphere", material("Cannon"), scale=(0.25, 0.25, 0.25))]}]}


def tile_installer(start, end, gap_x, gap_z, tiles):
    """tiles: [(tile name, weight)]; the cells span start to end (x, z) inclusive."""
    return {"name": "TileInstaller", "components": [{"type": "BattleGame.csTileInstaller", "fields": {
        "m_tileArray": [TILE_DIR + t for t, _ in tiles], "m_tileRatio": [w for _, w in tiles],
        "m_startPos": [start[0], 0, start[1]], "m_endPos": [end[0], 0, end[1]], "m_gapX": gap_x, "m_gapZ": gap_z}}]}


def install_limiter(name, x, z, size, layer, top):
    """A trigger box on the install ground's layer over part of it, its top level with the ground's."""
    w, d = size
    h = 0.2
    return {"name": name, "layer": layer, "transform": {"position": [x, 0, z]}, "components": [
        {"type": "engine.BoxCollider", "fields": {"isTrigger": True, "center": [0, top - h / 2, 0], "size": [w, h, d]}},
        {"type": "BattleGame.csPlayerInstall_Limiter"}]}


# ---- writing ----

def write_material(rel, color):
    write_json(os.path.join(RES, rel + ".mat"), {"shader": "Standard", "colors": {"_Color": color}})


def main():
    write_json(os.path.join(RES, CANNON_BALL + ".prefab"), cannon_ball())
    for name, patches in TILES.items():
        write_json(os.path.join(RES, TILE_DIR + name + ".prefab"), tile(name, patches))
        for i, (_, _, _, color) in enumerate(patches):
            write_material(tile_material(name, i), color)
    for name, color in MATERIALS.items():
        write_material(material(name), color)
    print("gimmick content written: the cannon ball, %d tiles, %d materials" % (len(TILES), len(MATERIALS)))


if __name__ == "__main__":
    main()


# ---- placement, for tools/make_stage_scenes.py ----

def _for(items, difficulty):
    return [g for g in items if difficulty in g["difficulties"]]


def stage_objects(gimmicks):
    """The stage's own gimmick objects (every difficulty), root objects of the scene."""
    out = []
    for start, end, gap_x, gap_z, tiles in gimmicks["tileInstallers"]:
        out.append(tile_installer(start, end, gap_x, gap_z, tiles))
    if gimmicks["windmills"]:
        out.append({"name": "Windmills", "children": [
            windmill("Windmill%d" % (i + 1), x, z, spin, speed)
            for i, (x, z, spin, speed) in enumerate(gimmicks["windmills"])]})
    if gimmicks["boulders"]:
        out.append({"name": "Boulders", "children": [
            boulder("Boulder%d" % (i + 1), x, z, direction, power)
            for i, (x, z, direction, power) in enumerate(gimmicks["boulders"])]})
    return out


def install_ground_children(gimmicks):
    """What goes under "PlayerInstallGround": the starter of the boulders, hidden with it."""
    if not gimmicks["boulders"]:
        return []
    return [gimmick_starter(["/Boulders/Boulder%d" % (i + 1) for i in range(len(gimmicks["boulders"]))])]


def variant_objects(gimmicks, difficulty, enemy_paths, install_layer, install_top):
    """The gimmicks of one variant of the stage's own slot, under its "Gimmicks"; enemy_paths are
    the scene paths of that variant's line-up."""
    kids = []
    for i, t in enumerate(_for(gimmicks["traps"], difficulty)):
        if t["kind"] == "rail":
            kids.append(rail_trap("Rail%d" % (i + 1), t["start"], t["end"], t["pause"], t["speed"], t["yaw"],
                                  t["power"], t["timing"]))
        else:
            kids.append(fling_trap("FlingTrap%d" % (i + 1), t["x"], t["z"], t["yaw"], t["power"], t["timing"]))
    for i, c in enumerate(_for(gimmicks["cannons"], difficulty)):
        yaw = yaw_to(c["face"][0] - c["x"], c["face"][1] - c["z"])
        kids.append(castle_cannon("Cannon%d" % (i + 1), c["x"], c["z"], yaw, c["shotDelay"], c["forwardPwr"], c["upPwr"]))
    for i, g in enumerate(_for(gimmicks["doors"], difficulty)):
        kids.append(gate("Gate%d" % (i + 1), g["x"], g["z"], g["yaw"], enemy_paths[g["guard"]], g["spd"]))
    for i, l in enumerate(_for(gimmicks["limiters"], difficulty)):
        kids.append(install_limiter("InstallLimiter%d" % (i + 1), l["x"], l["z"], l["size"], install_layer, install_top))
    return [{"name": "Gimmicks", "children": kids}] if kids else []
