"""The stages' layouts, read by tools/make_stage_scenes.py: one entry per StageTable scene.

Every stage is fought on the same field (36 x 20, the player's install ground on the -x side);
what changes is written here:

  ground      the field's colour (one per chapter)
  blocks      (x, z, (width, height, depth)): solid obstacles on the field, cut out of the
              navigation mesh, the same on every difficulty
  Normal, Hard, Hell
              (level, [(model, x, z), ...]): the enemy line-up of that difficulty; a unit may
              carry its own level as a fourth value. The enemy stands on the +x side (x 5 to 16,
              z -8 to 8) and faces the player.
  zone        None, or a trigger zone built into every difficulty of the stage:
              (x, z, (width, depth), receive, send, [indexes into the line-up of each difficulty])
              The listed units stand still until the zone goes off (or one of them is hit).
  gimmicks    named slots for the field's devices (tools/make_gimmick_content.py builds them),
              each a list of dicts; "difficulties" names the variants of the stage's own slot
              that carry the device (they are built into those variants):
                traps           "rail" (start, end (x, z), pause, speed) or "fixed" (x, z), each
                                with yaw (its throw's direction), power and timing
                cannons         x, z, a point (x, z) to face, shotDelay, forwardPwr, upPwr
                doors           x, z, yaw, spd, guard: the index into each line-up of the unit
                                standing in front of it
                tileInstallers  start, end (x, z), gapX, gapZ, tiles [(tile, weight)]; on the
                                stage itself, every difficulty
                boulders        x, z, direction, power; on the stage itself, let go by one
                                "GimmickStarter" under the install ground when the battle starts
                windmills       x, z, spin (the component), speed; on the stage itself
                limiters        x, z, (width, depth) over the install ground

Tuning: an enemy deals damage only from level 2 (its damage is the level growth alone). The
roster offers the active units at level 1 in table order; chapter 1 on Normal is meant to be
won with the first units the budget pays for (stages 1-2: Swordsman, Archer, Guardian; stages
3-4: the same and the FireMage). Hard and Hell add enemies and levels.
"""

GIMMICKS_NONE = {"traps": [], "cannons": [], "doors": [], "tileInstallers": [], "boulders": [], "windmills": [],
                 "limiters": []}


def stage(ground, normal, hard, hell, blocks=(), zone=None, **gimmicks):
    unknown = set(gimmicks) - set(GIMMICKS_NONE)
    assert not unknown, "unknown gimmick slots %s" % sorted(unknown)
    slots = {k: list(v) for k, v in GIMMICKS_NONE.items()}
    slots.update({k: list(v) for k, v in gimmicks.items()})
    return {"ground": ground, "blocks": list(blocks), "Normal": normal, "Hard": hard, "Hell": hell,
            "zone": zone, "gimmicks": slots}


# A zone across the middle of the field that wakes the units it lists when a player unit enters.
def ambush(x, indexes, depth=16):
    return (x, 0, (3, depth), "PlayerUnit", "AwakeSelectedUnit", indexes)


CH1, CH2, CH3, CH4, CH5 = "#5B7A4AFF", "#7A6E4AFF", "#4A6A7AFF", "#6A5A72FF", "#7A4A48FF"
MIDDLE = [(0, 5.5, (2, 1.5, 3)), (0, -5.5, (2, 1.5, 3))]
PILLARS = [(1, 0, (2, 2, 2))]
WALLS = [(2, 6, (1.5, 2, 4)), (2, -6, (1.5, 2, 4))]

HARD_UP = ["Hard", "Hell"]
# Chapter 1 has dressing only; the hazards come from chapter 2 on.
MEADOW_TILES = [((-17, -9), (17, 9), 3, 3, [("Tile_Grass", 6), ("Tile_Flowers", 2), ("Tile_Pebbles", 2)])]
WINDMILLS = [(-15.5, 8.8, "csSelfSpin", 90), (17, 8.6, "csSpinSelf", 120)]
DUSTY_TILES = [((-17, -9), (17, 9), 4, 3, [("Tile_Dirt", 4), ("Tile_Pebbles", 3), ("Tile_Sand", 2), ("Tile_Grass", 1)])]
# Across the lanes on the player's half, one from each side: 4 m/s for a mass of 4.
BOULDERS = [(-2, 8.5, (0, 0, -1), 800), (-6.5, -8.5, (0, 0, 1), 800)]
# The gate behind the enemy, its guard the shaman standing in front of it (index 2 of each line-up).
GATES = [dict(x=16.8, z=0, yaw=-90, spd=0.5, guard=2, difficulties=["Normal", "Hard", "Hell"])]
# Spring plates running across the middle, throwing a unit toward the near edge; a second one on Hell.
RAILS = [dict(kind="rail", start=(-3, -6.5), end=(-3, 6.5), pause=1.0, speed=0.3, yaw=180, power=250, timing=0.3,
              difficulties=HARD_UP),
         dict(kind="rail", start=(3.5, 6.5), end=(3.5, -6.5), pause=1.0, speed=0.3, yaw=180, power=250, timing=0.3,
              difficulties=["Hell"])]
# On the back edge of the enemy's side, facing the middle of the field; the balls land about mid-field.
CANNONS = [dict(x=17.2, z=z, face=(0, 3 if z > 0 else -3), shotDelay=delay, forwardPwr=460, upPwr=350,
                difficulties=[d])
           for z in (7, -7) for d, delay in (("Hard", 4.5), ("Hell", 3.5))]
# Fixed plates by the long edges, throwing outwards, and a one-unit strip at the install ground's front.
EDGE_TRAPS = [dict(kind="fixed", x=x, z=z, yaw=0 if z > 0 else 180, power=350, timing=0.25, difficulties=["Hell"])
              for x in (-4, 5) for z in (8.4, -8.4)]
LIMITERS = [dict(x=-10, z=0, size=(2, 14), difficulties=["Hell"])]

STAGES = {
    # ---- chapter 1: skeletons, their archers and rats; level 2 on Normal ----
    "Stage_1_1": stage(CH1,
        (2, [("Skeleton", 8, 0), ("Skeleton", 10, 2.5), ("Skeleton", 10, -2.5)]),
        (3, [("Skeleton", 8, 0), ("Skeleton", 10, 2.5), ("Skeleton", 10, -2.5), ("BoneBowman", 13, 0)]),
        (4, [("Skeleton", 8, 0), ("Skeleton", 10, 2.5), ("Skeleton", 10, -2.5), ("BoneBowman", 13, 2),
             ("BoneBowman", 13, -2)])),
    "Stage_1_2": stage(CH1,
        (2, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("BoneBowman", 12, 0)]),
        (3, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("BoneBowman", 12, 0), ("Ratling", 9, 5)]),
        (4, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("BoneBowman", 12, 0), ("Ratling", 9, 5),
             ("Ratling", 9, -5)]),
        blocks=MIDDLE, tileInstallers=MEADOW_TILES, windmills=WINDMILLS),
    "Stage_1_3": stage(CH1,
        (2, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Ratling", 12, 5), ("BoneBowman", 13, -4)]),
        (3, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Ratling", 12, 5), ("BoneBowman", 13, -4),
             ("Skeleton", 10, 0)]),
        (4, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Ratling", 12, 5), ("BoneBowman", 13, -4),
             ("Skeleton", 10, 0), ("BoneBowman", 14, 1)]),
        blocks=MIDDLE, zone=ambush(3, [2, 3])),
    "Stage_1_4": stage(CH1,
        (2, [("Ogre", 11, 0), ("Skeleton", 8, 2.5), ("BoneBowman", 14, 0)]),
        (3, [("Ogre", 11, 0), ("Skeleton", 8, 2.5), ("Skeleton", 8, -2.5), ("BoneBowman", 14, 0),
             ("Ratling", 9, 5.5)]),
        (4, [("Ogre", 11, 0), ("Skeleton", 8, 2.5), ("Skeleton", 8, -2.5), ("BoneBowman", 14, 2),
             ("Ratling", 9, 5.5), ("BoneBowman", 14, -2)]),
        blocks=PILLARS),

    # ---- chapter 2: shamans and ogres join; level 3 on Normal ----
    "Stage_2_1": stage(CH2,
        (3, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 12, 0), ("Ratling", 9, 5)]),
        (4, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 12, 0), ("Ratling", 9, 5),
             ("Ratling", 9, -5)]),
        (5, [("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 12, 0), ("Ratling", 9, 5),
             ("Ratling", 9, -5), ("BoneBowman", 14, 0)])),
    "Stage_2_2": stage(CH2,
        (3, [("Ogre", 9, 0), ("Skeleton", 8, 3.5), ("BoneBowman", 13, 4), ("Shaman", 13, -4)]),
        (4, [("Ogre", 9, 0), ("Skeleton", 8, 3.5), ("BoneBowman", 13, 4), ("Shaman", 13, -4),
             ("Skeleton", 8, -3.5)]),
        (5, [("Ogre", 9, 0), ("Skeleton", 8, 3.5), ("BoneBowman", 13, 4), ("Shaman", 13, -4),
             ("Skeleton", 8, -3.5), ("Ogre", 12, 0)]),
        blocks=WALLS, zone=ambush(4.5, [2, 3], depth=8), tileInstallers=DUSTY_TILES, boulders=BOULDERS),
    "Stage_2_3": stage(CH2,
        (3, [("Skeleton", 8, 0), ("Ratling", 9, 4), ("Ratling", 9, -4), ("BoneBowman", 13, 2),
             ("BoneBowman", 13, -2)]),
        (4, [("Skeleton", 8, 0), ("Ratling", 9, 4), ("Ratling", 9, -4), ("BoneBowman", 13, 2),
             ("BoneBowman", 13, -2), ("Shaman", 15, 0)]),
        (5, [("Skeleton", 8, 0), ("Ratling", 9, 4), ("Ratling", 9, -4), ("BoneBowman", 13, 2),
             ("BoneBowman", 13, -2), ("Shaman", 15, 0), ("Ogre", 11, 0)]),
        blocks=MIDDLE),
    "Stage_2_4": stage(CH2,
        (3, [("Ogre", 10, 2), ("Ogre", 10, -2), ("Shaman", 14, 0), ("Skeleton", 8, 5)]),
        (4, [("Ogre", 10, 2), ("Ogre", 10, -2), ("Shaman", 14, 0), ("Skeleton", 8, 5),
             ("Skeleton", 8, -5)]),
        (5, [("Ogre", 10, 2), ("Ogre", 10, -2), ("Shaman", 14, 0), ("Skeleton", 8, 5),
             ("Skeleton", 8, -5), ("Shaman", 15, 3)]),
        blocks=PILLARS, doors=GATES),

    # ---- chapter 3: riflemen, wisps, harpies and trolls; level 4 on Normal ----
    "Stage_3_1": stage(CH3,
        (4, [("Troll", 9, 0), ("Rifleman", 13, 2), ("Rifleman", 13, -2), ("Wisp", 10, 5)]),
        (5, [("Troll", 9, 0), ("Rifleman", 13, 2), ("Rifleman", 13, -2), ("Wisp", 10, 5),
             ("Wisp", 10, -5)]),
        (6, [("Troll", 9, 0), ("Rifleman", 13, 2), ("Rifleman", 13, -2), ("Wisp", 10, 5),
             ("Wisp", 10, -5), ("Harpy", 12, 6)])),
    "Stage_3_2": stage(CH3,
        (4, [("Harpy", 8, 3), ("Harpy", 8, -3), ("Shaman", 12, 0), ("Skeleton", 9, 0),
             ("Rifleman", 14, 3)]),
        (5, [("Harpy", 8, 3), ("Harpy", 8, -3), ("Shaman", 12, 0), ("Skeleton", 9, 0),
             ("Rifleman", 14, 3), ("Rifleman", 14, -3)]),
        (6, [("Harpy", 8, 3), ("Harpy", 8, -3), ("Shaman", 12, 0), ("Skeleton", 9, 0),
             ("Rifleman", 14, 3), ("Rifleman", 14, -3), ("Troll", 11, 5)]),
        blocks=MIDDLE),
    "Stage_3_3": stage(CH3,
        (4, [("Troll", 9, 2), ("Troll", 9, -2), ("Wisp", 12, 0), ("Rifleman", 14, 4)]),
        (5, [("Troll", 9, 2), ("Troll", 9, -2), ("Wisp", 12, 0), ("Rifleman", 14, 4),
             ("Rifleman", 14, -4)]),
        (6, [("Troll", 9, 2), ("Troll", 9, -2), ("Wisp", 12, 0), ("Rifleman", 14, 4),
             ("Rifleman", 14, -4), ("Shaman", 15, 0)]),
        blocks=WALLS),
    "Stage_3_4": stage(CH3,
        (4, [("Troll", 8, 0), ("Harpy", 9, 4), ("Harpy", 9, -4), ("Rifleman", 13, 5),
             ("Shaman", 13, -5)]),
        (5, [("Troll", 8, 0), ("Harpy", 9, 4), ("Harpy", 9, -4), ("Rifleman", 13, 5),
             ("Shaman", 13, -5), ("Wisp", 14, 0)]),
        (6, [("Troll", 8, 0), ("Harpy", 9, 4), ("Harpy", 9, -4), ("Rifleman", 13, 5),
             ("Shaman", 13, -5), ("Wisp", 14, 0), ("Troll", 11, 0)]),
        blocks=MIDDLE, zone=ambush(4, [3, 4])),

    # ---- chapter 4: liches and golems; level 5 on Normal ----
    "Stage_4_1": stage(CH4,
        (5, [("Golem", 9, 0), ("Lich", 13, 3), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Rifleman", 13, -3)]),
        (6, [("Golem", 9, 0), ("Lich", 13, 3), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Rifleman", 13, -3),
             ("Troll", 11, 0)]),
        (7, [("Golem", 9, 0), ("Lich", 13, 3), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Rifleman", 13, -3),
             ("Troll", 11, 0), ("Lich", 15, 0)]),
        blocks=PILLARS, zone=ambush(4, [1, 4])),
    "Stage_4_2": stage(CH4,
        (5, [("Troll", 8, 2), ("Troll", 8, -2), ("Lich", 12, 0), ("Wisp", 10, 5), ("Wisp", 10, -5)]),
        (6, [("Troll", 8, 2), ("Troll", 8, -2), ("Lich", 12, 0), ("Wisp", 10, 5), ("Wisp", 10, -5),
             ("Rifleman", 14, 2)]),
        (7, [("Troll", 8, 2), ("Troll", 8, -2), ("Lich", 12, 0), ("Wisp", 10, 5), ("Wisp", 10, -5),
             ("Rifleman", 14, 2), ("Golem", 10, 0)]),
        blocks=MIDDLE),
    "Stage_4_3": stage(CH4,
        (5, [("Golem", 10, 2), ("Golem", 10, -2), ("Shaman", 13, 0), ("Ogre", 8, 5), ("Ogre", 8, -5)]),
        (6, [("Golem", 10, 2), ("Golem", 10, -2), ("Shaman", 13, 0), ("Ogre", 8, 5), ("Ogre", 8, -5),
             ("Lich", 15, 2)]),
        (7, [("Golem", 10, 2), ("Golem", 10, -2), ("Shaman", 13, 0), ("Ogre", 8, 5), ("Ogre", 8, -5),
             ("Lich", 15, 2), ("Lich", 15, -2)]),
        blocks=WALLS),
    "Stage_4_4": stage(CH4,
        (5, [("Lich", 12, 2), ("Lich", 12, -2), ("Troll", 8, 0), ("Harpy", 9, 5), ("Rifleman", 14, 5),
             ("Rifleman", 14, -5)]),
        (6, [("Lich", 12, 2), ("Lich", 12, -2), ("Troll", 8, 0), ("Harpy", 9, 5), ("Rifleman", 14, 5),
             ("Rifleman", 14, -5), ("Harpy", 9, -5)]),
        (7, [("Lich", 12, 2), ("Lich", 12, -2), ("Troll", 8, 0), ("Harpy", 9, 5), ("Rifleman", 14, 5),
             ("Rifleman", 14, -5), ("Harpy", 9, -5), ("Golem", 10, 0)]),
        blocks=PILLARS),

    # ---- chapter 5: the warchief's host; level 6 on Normal ----
    "Stage_5_1": stage(CH5,
        (6, [("Warchief", 11, 0), ("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 14, 3),
             ("BoneBowman", 14, -3)]),
        (7, [("Warchief", 11, 0), ("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 14, 3),
             ("BoneBowman", 14, -3), ("Ogre", 9, 5)]),
        (8, [("Warchief", 11, 0), ("Skeleton", 8, 2), ("Skeleton", 8, -2), ("Shaman", 14, 3),
             ("BoneBowman", 14, -3), ("Ogre", 9, 5), ("Ogre", 9, -5)])),
    "Stage_5_2": stage(CH5,
        (6, [("Golem", 9, 0), ("Troll", 9, 4), ("Troll", 9, -4), ("Lich", 13, 2), ("Wisp", 13, -2)]),
        (7, [("Golem", 9, 0), ("Troll", 9, 4), ("Troll", 9, -4), ("Lich", 13, 2), ("Wisp", 13, -2),
             ("Rifleman", 15, 0)]),
        (8, [("Golem", 9, 0), ("Troll", 9, 4), ("Troll", 9, -4), ("Lich", 13, 2), ("Wisp", 13, -2),
             ("Rifleman", 15, 0), ("Warchief", 11, 0)]),
        blocks=MIDDLE),
    "Stage_5_3": stage(CH5,
        (6, [("Warchief", 10, 0), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Lich", 13, 5), ("Lich", 13, -5),
             ("Rifleman", 14, 0)]),
        (7, [("Warchief", 10, 0), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Lich", 13, 5), ("Lich", 13, -5),
             ("Rifleman", 14, 0), ("Troll", 12, 2)]),
        (8, [("Warchief", 10, 0), ("Harpy", 8, 4), ("Harpy", 8, -4), ("Lich", 13, 5), ("Lich", 13, -5),
             ("Rifleman", 14, 0), ("Troll", 12, 2), ("Golem", 12, -2)]),
        blocks=WALLS, zone=ambush(4.5, [3, 4], depth=8)),
    "Stage_5_4": stage(CH5,
        (6, [("Warchief", 11, 0), ("Golem", 8, 3), ("Golem", 8, -3), ("Lich", 14, 3), ("Shaman", 14, -3),
             ("Wisp", 12, 6)]),
        (7, [("Warchief", 11, 0), ("Golem", 8, 3), ("Golem", 8, -3), ("Lich", 14, 3), ("Shaman", 14, -3),
             ("Wisp", 12, 6), ("Wisp", 12, -6)]),
        (8, [("Warchief", 11, 0), ("Golem", 8, 3), ("Golem", 8, -3), ("Lich", 14, 3), ("Shaman", 14, -3),
             ("Wisp", 12, 6), ("Wisp", 12, -6), ("Warchief", 15, 0)]),
        blocks=PILLARS),
}

# Each later chapter's hazard, on every stage of the chapter.
CHAPTER_GIMMICKS = {3: {"traps": RAILS}, 4: {"cannons": CANNONS}, 5: {"traps": EDGE_TRAPS, "limiters": LIMITERS}}
for _scene, _layout in STAGES.items():
    for _kind, _items in CHAPTER_GIMMICKS.get(int(_scene.split("_")[1]), {}).items():
        _layout["gimmicks"][_kind] += [dict(item) for item in _items]
