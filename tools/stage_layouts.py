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
  gimmicks    named slots for the field's later devices; each list stays empty until the game
              has the device: traps, cannons, doors, tile installers

Tuning: an enemy deals damage only from level 2 (its damage is the level growth alone). The
roster offers the active units at level 1 in table order; chapter 1 on Normal is meant to be
won with the first units the budget pays for (stages 1-2: Swordsman, Archer, Guardian; stages
3-4: the same and the FireMage). Hard and Hell add enemies and levels.
"""

GIMMICKS_NONE = {"traps": [], "cannons": [], "doors": [], "tileInstallers": []}


def stage(ground, normal, hard, hell, blocks=(), zone=None):
    return {"ground": ground, "blocks": list(blocks), "Normal": normal, "Hard": hard, "Hell": hell,
            "zone": zone, "gimmicks": {k: list(v) for k, v in GIMMICKS_NONE.items()}}


# A zone across the middle of the field that wakes the units it lists when a player unit enters.
def ambush(x, indexes, depth=16):
    return (x, 0, (3, depth), "PlayerUnit", "AwakeSelectedUnit", indexes)


CH1, CH2, CH3, CH4, CH5 = "#5B7A4AFF", "#7A6E4AFF", "#4A6A7AFF", "#6A5A72FF", "#7A4A48FF"
MIDDLE = [(0, 5.5, (2, 1.5, 3)), (0, -5.5, (2, 1.5, 3))]
PILLARS = [(1, 0, (2, 2, 2))]
WALLS = [(2, 6, (1.5, 2, 4)), (2, -6, (1.5, 2, 4))]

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
        blocks=MIDDLE),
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
        blocks=WALLS, zone=ambush(4.5, [2, 3], depth=8)),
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
        blocks=PILLARS),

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
