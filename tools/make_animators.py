#!/usr/bin/env python3
"""Writes the units' animator controllers (resources/Animators/Unit*.controller).

Run from anywhere: python3 tools/make_animators.py
A few shared controllers differ only in the tempo of their attack. Each unit gets the slowest
attack whose clip still fits into the unit's shortest attack cool time (its fastest attack speed:
highest level, and for a player unit every statue's attack-speed buff), so an attack animation
has always ended when the next one starts. The unit templates (tools/make_unit_templates.py)
take the controller of each unit from controller_for() below.

Every controller has the triggers "Idle", "Move", "Attack", "Hit", "Dead" and "Levelup", each
reachable from any state (only "Attack" and "Levelup" also from themselves, so a new one restarts
its clip):
  Attack: the clip calls SendAttackProcessStartMessage at its hit frame; its state carries
          BattleGame.AttackAnimStateMachine, which reports the end of the attack on leaving it.
  Hit:    a short clip whose state carries BattleGame.HitAnimStateMachine.
  Dead:   a sinking clip that calls SendDeathAnimEndMessage at its end, and stays there.
  Levelup: a short hop, played by the lobby's preview when the unit levels up.
Attack, Hit and Levelup go back to Idle when their clip ends.
"""
import csv
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "resources", "Table")
OUT = os.path.join(ROOT, "resources", "Animators")
HEADER_LINES = 4
LATEST_HIT_FRAME = 0.45  # seconds into the attack clip

TRIGGERS = ["Idle", "Move", "Attack", "Hit", "Dead", "Levelup"]

# name: (attack clip length, hit frame) in seconds, quickest first.
TEMPOS = [
    ("UnitQuick", 0.45, 0.25),
    ("UnitSteady", 0.6, 0.35),
    ("UnitHeavy", 0.9, 0.45),
]


def read_table(name):
    """Rows of a design table as dicts of text, in file order."""
    with open(os.path.join(TABLES, name + ".csv"), encoding="utf-8", newline="") as f:
        lines = list(csv.reader(f))
    header = lines[0]
    return [dict(zip(header, line)) for line in lines[HEADER_LINES:] if line]


def round3(v):
    # The game rounds attack speeds to three decimals, halves to even; Python's round() does too.
    return round(v, 3)


def shortest_cool_times():
    """TID -> the shortest attack cool time the unit can have, in seconds."""
    buff = sum(float(s["Value"]) for s in read_table("StatueTable") if s["BuffStat"] == "Atkspd")
    enemies_from = 100  # unit ids above this are the enemy camp's
    out = {}
    for u in read_table("UnitTable"):
        tid = int(u["TID"])
        speed = float(u["AtkSpd"]) + (buff if tid < enemies_from else 0.0)
        speed = round3(round3(speed) + (int(u["MaxLv"]) - 1) * float(u["LP_AtkSpd"]))
        out[tid] = 1.0 / speed if speed > 0 else float("inf")
    return out


def controller_for(tid):
    """The controller resource path of a unit."""
    cool = shortest_cool_times()[tid]
    fitting = [t for t in TEMPOS if t[1] <= cool]
    if not fitting:
        sys.exit("error: unit %d attacks every %.3f s, faster than every attack clip" % (tid, cool))
    return "Animators/" + fitting[-1][0]


def controller(attack_length, hit_frame):
    assert hit_frame <= LATEST_HIT_FRAME and hit_frame < attack_length
    dead_length = 1.2
    states = [
        {"name": "Idle", "clip": {"length": 1.0, "loop": True, "pose": "bob", "amount": 0.03}},
        {"name": "Move", "clip": {"length": 0.6, "loop": True, "pose": "bob", "amount": 0.08}},
        {"name": "Attack",
         "clip": {"length": attack_length, "loop": False, "pose": "lunge", "amount": 0.3,
                  "events": [{"time": hit_frame, "method": "SendAttackProcessStartMessage"}]},
         "behaviours": ["BattleGame.AttackAnimStateMachine"]},
        {"name": "Hit", "clip": {"length": 0.3, "loop": False, "pose": "swing", "amount": 0.2},
         "behaviours": ["BattleGame.HitAnimStateMachine"]},
        {"name": "Levelup", "clip": {"length": 0.6, "loop": False, "pose": "bob", "amount": 0.25}},
        {"name": "Dead",
         "clip": {"length": dead_length, "loop": False, "pose": "sink", "amount": 1.0,
                  "events": [{"time": dead_length, "method": "SendDeathAnimEndMessage"}]}},
    ]
    # Death first: it wins over anything requested in the same frame.
    transitions = [{"from": "any", "to": t, "conditions": [{"param": t, "mode": "if"}],
                    "canTransitionToSelf": t in ("Attack", "Levelup")}
                   for t in ["Dead", "Hit", "Attack", "Levelup", "Move", "Idle"]]
    transitions += [{"from": s, "to": "Idle", "hasExitTime": True, "exitTime": 1.0}
                    for s in ["Attack", "Hit", "Levelup"]]
    return {"parameters": [{"name": t, "type": "trigger"} for t in TRIGGERS],
            "defaultState": "Idle", "states": states, "transitions": transitions}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, length, hit in TEMPOS:
        with open(os.path.join(OUT, name + ".controller"), "w", encoding="utf-8", newline="\n") as f:
            json.dump(controller(length, hit), f, indent=1)
            f.write("\n")
    used = {}
    for tid in shortest_cool_times():
        used.setdefault(controller_for(tid), []).append(tid)
    print("animator controllers written: " +
          ", ".join("%s (%d units)" % (c, len(used.get("Animators/" + c, []))) for c, _, _ in TEMPOS))


if __name__ == "__main__":
    main()
