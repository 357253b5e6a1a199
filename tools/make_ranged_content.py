#!/usr/bin/env python3
"""Writes the content of ranged combat and of the units' head-up display.

Run from anywhere: python3 tools/make_ranged_content.py
Everything is data written here: templates as JSON, textures as PNG (the writer of make_sprites.py).

Projectiles, resources/PoolableObjects/ThrowbleObjects/<Kind>.prefab, one per EThrowable name (the
pool loads "PoolableObjects/ThrowbleObjects/<Kind>"):
  <Kind>             layer 12 (projectiles); ThrowbleObject, a dynamic Rigidbody (gravity only for
                     the arrows and the bullet, which drop a little on the way) and a trigger
                     CapsuleCollider that finds the enemy fuselages it touches
    Model            the shape, facing +z (the flight turns the root to face its target), in
                     resources/Materials/Projectile/<Kind>.mat
    Trail            a looping particle trail; particles live in world space, so they stay behind
  ElectronicField does not fly: it hangs at its caster's shot position for one attack, and its
  capsule reaches 5 units ahead along +z (the caster's range) to sweep the enemies before it.

Effects, short one-shot particle bursts that the code plays (playOnAwake off):
  NonPoolableObjects/HitObject/<HitKind>.prefab   at a struck unit's ShotTargetPosition
  Graphics/Effect/ChargeEnd_1shot.prefab          at every unit's ShotTargetPosition
  Graphics/Effect/Prefabs/FX_GunFie.prefab        the muzzle flash at a ranged unit's ShotPosition,
                                                  its emitter turned to shoot along +z
  Graphics/Effect/Prefabs/FX_death.prefab         a rising cloud where a unit dies

The head-up display, resources/Prefab/CharUIObj.prefab (the code sizes and places every part):
  CharUIObj          RectTransform, InGameCharUI (_statusControllImageSlot: the six slots in
                     order), Text
    StatusUI         RectTransform filling the display, HorizontalLayoutGroup: the icon row
      Slot0..Slot5   RectTransform, Image (the icon), InGameStatusControllUI
        CoolDown     RectTransform, Image (the dark overlay that sweeps over the icon)
    HPUI             RectTransform: the bar, under the icon row
      HPGuage        RectTransform, Image (the filled bar)

Textures:
  Graphics/Icon/State_Icon/State_Icon_<Slow|Provoke|Trickery|Bleeding|Slience|Stun>.png
                     32 x 32 status icons, each its own colour and sign
  Graphics/UI/Ingame/unit_hp_bar.png (blue), monster_hp_bar.png (red)
                     64 x 8 bars for the player's and the enemy's units
"""
import json
import math
import os

from make_sprites import png  # one PNG writer for every generated texture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

PROJECTILE_LAYER = 12
UI_LAYER = 5
ELECTRONIC_FIELD_REACH = 5.0  # the caster's (StormMage's) range

# ---- projectiles ----

# kind: (shape, colour, collider radius, gravity)
#   shape: "arrow" (a long thin capsule), "bullet" (a short one), "ball" (a sphere of that
#   diameter), "field" (the electronic field's beam)
PROJECTILES = [
    ("Arrow", "arrow", "#C9A46BFF", 0.15, True),
    ("ElectronicField", "field", "#7FD4FFFF", ELECTRONIC_FIELD_REACH / 2, False),
    ("FireBall", "ball", "#FF7A1AFF", 0.25, False),
    ("FireBallBlue", "ball", "#58B4FFFF", 0.25, False),
    ("FireBallDark", "ball", "#6A2FA0FF", 0.25, False),
    ("FireBallDarkRed", "ball", "#A3162BFF", 0.25, False),
    ("FireBallWhite", "ball", "#F4F4F4FF", 0.25, False),
    ("FireBallYellow", "ball", "#FFE03DFF", 0.25, False),
    ("ElectronicBall", "ball", "#4DF2E6FF", 0.22, False),
    ("ArrowDark", "arrow", "#3B2A4DFF", 0.15, True),
    ("GunBullet", "bullet", "#E8C15AFF", 0.1, True),
]


def projectile_material(kind):
    return "Materials/Projectile/" + kind


def transparent(color):
    return color[:7] + "00"


def projectile_model(kind, shape):
    """The visible shape; the capsule mesh stands along y, so the long ones are laid along +z."""
    lay_along_z = [90, 0, 0]
    if shape == "arrow":
        mesh, position, rotation, scale = "capsule", [0, 0, 0], lay_along_z, [0.1, 0.4, 0.1]
    elif shape == "bullet":
        mesh, position, rotation, scale = "capsule", [0, 0, 0], lay_along_z, [0.12, 0.18, 0.12]
    elif shape == "field":
        # A beam from the shot position to the end of its reach.
        reach = ELECTRONIC_FIELD_REACH
        mesh, position, rotation, scale = "sphere", [0, 0, reach / 2], [0, 0, 0], [0.22, 0.22, reach]
    else:
        mesh, position, rotation, scale = "sphere", [0, 0, 0], [0, 0, 0], [0.5, 0.5, 0.5]
    return {"name": "Model", "layer": PROJECTILE_LAYER,
            "transform": {"position": position, "rotation": rotation, "scale": scale},
            "components": [{"type": "engine.MeshRenderer", "fields": {
                "mesh": mesh, "materials": [projectile_material(kind)]}}]}


def projectile_trail(shape, color, seed):
    size = {"arrow": 0.14, "bullet": 0.12, "field": 0.22, "ball": 0.3}[shape]
    fields = {"duration": 1.0, "looping": True, "playOnAwake": True, "startLifetime": 0.3,
              "startSpeed": 0.3, "startSize": size, "startColor": color, "endColor": transparent(color),
              "emissionRate": 40.0, "burstCount": 0, "maxParticles": 60, "gravity": 0.0,
              "coneAngle": 180.0, "seed": seed}
    if shape == "field":
        # Sparks all along the beam, which does not move.
        fields.update(emissionRate=60.0, startSpeed=1.2, startLifetime=0.25)
    position = [0, 0, ELECTRONIC_FIELD_REACH / 2] if shape == "field" else [0, 0, 0]
    return {"name": "Trail", "layer": PROJECTILE_LAYER, "transform": {"position": position},
            "components": [{"type": "engine.ParticleSystem", "fields": fields}]}


def projectile(kind, shape, color, radius, gravity, seed):
    if shape == "field":
        # Centred half its reach ahead, so the capsule spans 0 to the reach along +z.
        capsule = {"isTrigger": True, "radius": radius, "height": 2 * radius + 1.0,
                   "center": [0, 0, ELECTRONIC_FIELD_REACH / 2]}
    else:
        capsule = {"isTrigger": True, "radius": radius, "height": 2 * radius, "center": [0, 0, 0]}
    return {"name": kind, "layer": PROJECTILE_LAYER, "components": [
        {"type": "BattleGame.ThrowbleObject"},
        {"type": "engine.Rigidbody", "fields": {"mass": 0.2, "drag": 0.0, "angularDrag": 0.0,
                                                "useGravity": gravity, "isKinematic": False,
                                                "constraints": 0}},
        {"type": "engine.CapsuleCollider", "fields": capsule}],
        "children": [projectile_model(kind, shape), projectile_trail(shape, color, seed)]}


# ---- one-shot effects ----

def burst(color, count, speed, lifetime, size, cone=70.0, gravity=2.0, seed=1, duration=0.15):
    return {"type": "engine.ParticleSystem", "fields": {
        "duration": duration, "looping": False, "playOnAwake": False, "startLifetime": lifetime,
        "startSpeed": speed, "startSize": size, "startColor": color, "endColor": transparent(color),
        "emissionRate": 0.0, "burstCount": count, "maxParticles": max(count, 1), "gravity": gravity,
        "coneAngle": cone, "seed": seed, "stopAction": "None"}}


# hit object name: colour of its burst
HIT_OBJECTS = [
    ("NormalHit", "#FFF1B3FF"),
    ("FireBallHit", "#FF7A1AFF"),
    ("FireBallBlueHit", "#58B4FFFF"),
    ("FireBallDarkHit", "#8A4FC8FF"),
    ("FireBallDarkRedHit", "#C21F38FF"),
    ("FireBallWhiteHit", "#FFFFFFFF"),
    ("FireBallYellowHit", "#FFE03DFF"),
    ("ElectronicBallHit", "#4DF2E6FF"),
    ("NormalHit_ArrowDark", "#7B5AA6FF"),
    ("NormalHit_GunBullet", "#D9D9D9FF"),
]


def hit_object(name, color, seed):
    return {"name": name, "components": [burst(color, 16, 3.0, 0.35, 0.18, seed=seed)]}


def charge_end():
    return {"name": "ChargeEnd_1shot", "components": [
        burst("#FFFFFFCC", 10, 1.5, 0.3, 0.25, cone=180.0, gravity=0.0, seed=41)]}


def gun_fire():
    # The emitter sprays about its up axis: turned so that it fires along the muzzle's +z.
    return {"name": "FX_GunFie", "children": [
        {"name": "Flash", "transform": {"rotation": [90, 0, 0]},
         "components": [burst("#FFD36BFF", 8, 4.0, 0.12, 0.16, cone=15.0, gravity=0.0, seed=42,
                              duration=0.05)]}]}


def death_cloud():
    return {"name": "FX_death", "components": [
        burst("#5E5A66DD", 28, 1.2, 0.8, 0.35, cone=80.0, gravity=-1.0, seed=43, duration=0.3)]}


# ---- the head-up display ----

SLOTS = 6
CELL = 32  # a first size; the display sets the real one from its canvas


def rect(size, pos=(0, 0), amin=(0.5, 0.5), amax=None):
    return {"type": "engine.RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": [0.5, 0.5],
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def image(color="#FFFFFFFF"):
    return {"type": "engine.Image", "fields": {"color": color, "raycastTarget": False}}


def ui(name, components, children=None):
    o = {"name": name, "layer": UI_LAYER, "components": components}
    if children:
        o["children"] = children
    return o


def char_ui():
    root = "/CharUIObj"
    slots = [ui("Slot%d" % i, [rect((CELL, CELL)), image(), {"type": "BattleGame.InGameStatusControllUI"}],
                [ui("CoolDown", [rect((CELL, CELL)), image("#00000080")])]) for i in range(SLOTS)]
    status = ui("StatusUI", [rect((0, 0), amin=(0, 0), amax=(1, 1)),
                             {"type": "engine.HorizontalLayoutGroup", "fields": {
                                 "spacing": 0, "childAlignment": "MiddleCenter",
                                 "childControlWidth": False, "childControlHeight": False,
                                 "childForceExpandWidth": False, "childForceExpandHeight": False}}], slots)
    hp = ui("HPUI", [rect((CELL * 1.5, CELL * 0.25), pos=(0, -CELL))],
            [ui("HPGuage", [rect((CELL * 1.5, CELL * 0.25)), image()])])
    return ui("CharUIObj", [
        rect((SLOTS * CELL, CELL)),
        {"type": "BattleGame.InGameCharUI", "fields": {
            "_statusControllImageSlot": [{"ref": "%s/StatusUI/Slot%d" % (root, i)} for i in range(SLOTS)]}},
        {"type": "engine.Text", "fields": {"text": "", "fontSize": 14, "alignment": "MiddleCenter",
                                          "color": "#FFFFFFFF", "raycastTarget": False}}],
        [status, hp])


# ---- textures ----

def rgb(hex_color):
    return tuple(int(hex_color[i:i + 2], 16) for i in (1, 3, 5))


def inside_polygon(x, y, points):
    inside = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


# Signs on a unit square (0..1, y down): each a test of one point.
def sign_hourglass(x, y):  # slowed
    top = inside_polygon(x, y, [(0.28, 0.2), (0.72, 0.2), (0.5, 0.5)])
    bottom = inside_polygon(x, y, [(0.5, 0.5), (0.72, 0.8), (0.28, 0.8)])
    bars = 0.28 <= x <= 0.72 and (0.14 <= y <= 0.2 or 0.8 <= y <= 0.86)
    return top or bottom or bars


def sign_exclamation(x, y):  # provoked
    bar = inside_polygon(x, y, [(0.4, 0.15), (0.6, 0.15), (0.55, 0.62), (0.45, 0.62)])
    dot = (x - 0.5) ** 2 + (y - 0.78) ** 2 <= 0.085 ** 2
    return bar or dot


def sign_question(x, y):  # deceived
    dx, dy = x - 0.5, y - 0.36
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx))  # 0 to the right, 90 downwards, -90 upwards
    hook = 0.13 <= r <= 0.23 and -165 <= angle <= 95  # open at the lower left
    stem = 0.43 <= x <= 0.57 and 0.52 <= y <= 0.66
    dot = (x - 0.5) ** 2 + (y - 0.8) ** 2 <= 0.08 ** 2
    return hook or stem or dot


def sign_drop(x, y):  # bleeding
    ball = (x - 0.5) ** 2 + (y - 0.62) ** 2 <= 0.21 ** 2
    tip = inside_polygon(x, y, [(0.5, 0.13), (0.69, 0.53), (0.31, 0.53)])
    return ball or tip


def sign_no(x, y):  # silenced: a struck-through circle
    r = math.hypot(x - 0.5, y - 0.5)
    ring = 0.24 <= r <= 0.34
    bar = r <= 0.34 and abs((x - 0.5) + (y - 0.5)) <= 0.07
    return ring or bar


def sign_star(x, y):  # stunned
    points = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        r = 0.36 if i % 2 == 0 else 0.15
        points.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    return inside_polygon(x, y, points)


# icon name: (background, sign colour, sign)
ICONS = [
    ("State_Icon_Slow", "#2F6FD0", "#FFFFFF", sign_hourglass),
    ("State_Icon_Provoke", "#C83232", "#FFFFFF", sign_exclamation),
    ("State_Icon_Trickery", "#8040C0", "#FFFFFF", sign_question),
    ("State_Icon_Bleeding", "#F2E6DA", "#B0101E", sign_drop),
    ("State_Icon_Slience", "#5C6670", "#FFFFFF", sign_no),
    ("State_Icon_Stun", "#E0A81C", "#3A2A00", sign_star),
]
ICON_SIZE = 32
SUPERSAMPLE = 4


def icon(background, ink, sign):
    """A rounded square in the background colour with a darker rim, the sign on top; edges
    smoothed by sampling every pixel SUPERSAMPLE x SUPERSAMPLE times."""
    bg, fg = rgb(background), rgb(ink)
    rim = tuple(int(c * 0.55) for c in bg)
    n, s = ICON_SIZE, SUPERSAMPLE
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(s):
                for sx in range(s):
                    x, y = (px + (sx + 0.5) / s) / n, (py + (sy + 0.5) / s) / n
                    # Rounded square: corner radius 0.18, rim 0.06 wide.
                    cx, cy = min(max(x, 0.18), 0.82), min(max(y, 0.18), 0.82)
                    d = math.hypot(x - cx, y - cy)
                    if d > 0.18:
                        continue
                    c = rim if d > 0.12 else (fg if sign(x, y) else bg)
                    for i in range(3):
                        acc[i] += c[i]
                    acc[3] += 255
            k = s * s
            alpha = acc[3] / k
            color = [int(round(acc[i] / (acc[3] / 255))) if acc[3] else 0 for i in range(3)]
            row.append((*color, int(round(alpha))))
        rows.append(row)
    return png(n, n, rows)


def bar(color):
    """A 64 x 8 bar: lighter at the top, a dark edge all round."""
    base = rgb(color)
    w, h = 64, 8
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                c = tuple(int(v * 0.45) for v in base)
            else:
                light = 1.25 - 0.08 * y
                c = tuple(min(255, int(v * light)) for v in base)
            row.append((*c, 255))
        rows.append(row)
    return png(w, h, rows)


# ---- writing ----

def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for i, (kind, shape, color, radius, gravity) in enumerate(PROJECTILES):
        write_json(os.path.join(RES, "PoolableObjects", "ThrowbleObjects", kind + ".prefab"),
                   projectile(kind, shape, color, radius, gravity, seed=11 + i))
        write_json(os.path.join(RES, projectile_material(kind) + ".mat"),
                   {"shader": "Standard", "colors": {"_Color": color}})
    for i, (name, color) in enumerate(HIT_OBJECTS):
        write_json(os.path.join(RES, "NonPoolableObjects", "HitObject", name + ".prefab"),
                   hit_object(name, color, seed=21 + i))
    write_json(os.path.join(RES, "Graphics", "Effect", "ChargeEnd_1shot.prefab"), charge_end())
    write_json(os.path.join(RES, "Graphics", "Effect", "Prefabs", "FX_GunFie.prefab"), gun_fire())
    write_json(os.path.join(RES, "Graphics", "Effect", "Prefabs", "FX_death.prefab"), death_cloud())
    write_json(os.path.join(RES, "Prefab", "CharUIObj.prefab"), char_ui())
    for name, background, ink, sign in ICONS:
        write_bytes(os.path.join(RES, "Graphics", "Icon", "State_Icon", name + ".png"),
                    icon(background, ink, sign))
    write_bytes(os.path.join(RES, "Graphics", "UI", "Ingame", "unit_hp_bar.png"), bar("#3A8CFF"))
    write_bytes(os.path.join(RES, "Graphics", "UI", "Ingame", "monster_hp_bar.png"), bar("#E03A3A"))
    print("ranged content written: %d projectiles, %d hit objects, 3 effects, the display, %d icons, 2 bars"
          % (len(PROJECTILES), len(HIT_OBJECTS), len(ICONS)))


if __name__ == "__main__":
    main()
