#!/usr/bin/env python3
"""Writes the templates of the battle's pooled objects (resources/PoolableObjects/).

Run from anywhere: python3 tools/make_pooled_objects.py
A pool loads a kind's template from "PoolableObjects/<Pool>/<Kind>".

  CheckAttackRangeObject/Basic   the splash area: an object on layer 0 (which meets the fuselage
                                 layers 17 and 18) with a trigger sphere, radius 0 and disabled
                                 until a hit arms it, named by its CheckAttackRangeObject.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

DEFAULT_LAYER = 0


def splash_area(name):
    return {
        "name": name,
        "layer": DEFAULT_LAYER,
        "components": [
            {"type": "engine.SphereCollider", "enabled": False,
             "fields": {"isTrigger": True, "radius": 0.0, "center": [0, 0, 0]}},
            {"type": "BattleGame.CheckAttackRangeObject",
             "fields": {"SplashRangeCollider": {"ref": "/" + name}}},
        ],
    }


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write_json(os.path.join(RES, "PoolableObjects", "CheckAttackRangeObject", "Basic.prefab"),
               splash_area("Basic"))
    print("pooled object templates written: 1")


if __name__ == "__main__":
    main()
