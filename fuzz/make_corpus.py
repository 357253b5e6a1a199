#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the packaged files and test fixtures.

Save files are enciphered under the fixed key the targets use (FuzzSupport.h). Run again after a
file format changes; regression inputs kept beside the seeds (names starting "regress-") stay.
"""
import base64
import json
import pathlib
import struct

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus"
KEY = b"0123456789abcdef0123456789abcdef"
TABLES = ["GameText", "SkillTable", "UI_UnitTable", "UnitTable", "StageGroupTable", "StageTable",
          "StatueTable", "SoundTable"]


def seed(target, name, data):
    d = OUT / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def nrbf(text):
    b = text.encode()
    n, length = len(b), b""
    while n >= 0x80:
        length += bytes([(n & 0x7F) | 0x80])
        n >>= 7
    length += bytes([n])
    prefix = bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0])
    return prefix + length + b + b"\x0b"


def encipher(text):
    padder = padding.PKCS7(128).padder()
    data = padder.update(text.encode()) + padder.finalize()
    enc = Cipher(algorithms.AES(KEY), modes.ECB()).encryptor()
    return base64.b64encode(enc.update(data) + enc.finalize()).decode()


def save_seeds(target, records):
    for i, record in enumerate(records):
        text = json.dumps(record, separators=(",", ":"))
        seed(target, f"json-{i}", b"\x01" + text.encode())        # the record behind the cipher
        seed(target, f"file-{i}", b"\x00" + nrbf(encipher(text)))  # the file as the game writes it
    seed(target, "file-damaged", b"\x00" + nrbf("not a cipher text"))


def main():
    save_seeds("game_save", [
        {},
        {"isReadTutorial_unitPick": True, "isPlayBGM": {"value": False}, "isPlaySoundEffect": {"value": True},
         "unitMenu_sortIndex": {"value": 3}, "unitInstall_sortIndex": {"value": 1},
         "selectedStageTIDFormStageMenu": {"value": 2}, "currentStageTID": 2, "currentDifficulty": 2,
         "gemCount": {"value": 450}, "statueMaxActivateCount": {"value": 4}, "soundOn": {"value": True},
         "unitList": [{"unitTID": 1, "level": 3}, {"unitTID": 4, "level": 1}],
         "stageList": [{"stageTID": 1, "clearedDifficulty": 3}],
         "statueList": [{"statueTID": 1, "selected": True}]},
    ])
    save_seeds("placement", [
        {"stageTID": 1, "difficulty": 2, "unitPickInfoList": []},
        {"stageTID": 3, "difficulty": 1, "unitPickInfoList": [
            {"unitTID": 1, "posx": -4.5, "posy": 0.0, "posz": 1.25},
            {"unitTID": 8, "posx": 7.038531e-26, "posy": 0.0, "posz": -3.0}]},
    ])

    for i, table in enumerate(TABLES):
        text = (ROOT / "tests" / "data" / "app" / "Table" / f"{table}.csv").read_bytes()
        seed("tables", table, bytes([i]) + text)

    scenes = sorted((ROOT / "tests" / "data" / "engine" / "Scenes").glob("*.scene"))
    scenes.append(ROOT / "tests" / "data" / "app" / "Scenes" / "Stage_Fixture.scene")
    for path in scenes:
        seed("scene", "scene-" + path.stem, b"\x00" + path.read_bytes())
    for path in [ROOT / "tests" / "data" / "engine" / "Prefab" / "Panel.prefab",
                 ROOT / "resources" / "Prefab" / "Unit" / "Archer.prefab"]:
        seed("scene", "template-" + path.stem, b"\x01" + path.read_bytes())

    seed("prefs", "prefs", json.dumps({"int": {"language": 2, "terms": 1}, "float": {"volume": 0.1},
                                       "string": {"name": "player \u00e9"}}, indent=1))
    seed("prefs", "empty-sections", '{"int":{},"float":{},"string":{}}')

    envelopes = [
        {"ResultCode": 1, "ErrorDescription": "", "Response": {"return_code": 1, "memo": ""}},
        {"ResultCode": 1, "ErrorDescription": None, "access_token": "tok-123",
         "Response": {"return_code": 1, "game_account_no": 5, "thirdparty_user_info": {"email": "p@q.r"}}},
        {"ResultCode": -2, "ErrorDescription": "The network is not reachable."},
        {"target_game_account_no": 5, "path": "a"},
    ]
    for i, e in enumerate(envelopes):
        text = json.dumps(e, separators=(",", ":"))
        seed("sdk_result", f"envelope-{i}", text)
        # Steps read their choices from the end: receiver and "answer with a text", after a
        # request on the same receiver.
        seed("sdk_callback", f"answer-{i}", struct.pack("B", len(text)) + text.encode() + bytes([3, i, 0, i]))

    seed("save_key", "key", "01234567890123456789012345678901")
    seed("save_key", "key-with-line-end", "98765432109876543210987654321098\r\n")
    seed("save_key", "short", "0123456789")

    seed("plugin_settings", "settings", '{"scenario":"no_network","latency_ms":200,"delayed_answer_ms":3000}')
    seed("service_settings", "games_service",
         b"\x00" + b'{"scenario":"success","latency_ms":100,"user_id":"player-0001","user_name":"Simulated"}')
    seed("service_settings", "network", b"\x01" + b'{"reachability":"auto","probe_url":"http://example.com/"}')
    seed("service_settings", "ad_network",
         b"\x02" + b'{"scenario":"fill","load_ms":500,"video_ms":3000,"reward_type":"coins","reward_amount":10}')
    seed("games_store", "achievements", b"\x00" + b'{"achievements":{"first-win":100,"ten-wins":40.5}}')
    seed("games_store", "leaderboards", b"\x01" + b'{"leaderboards":{"board":1200}}')
    seed("games_store", "saved_games", b"\x02" + json.dumps(
        {"next_revision": 3, "games": {"slot-1": [
            {"revision": 2, "played_ms": 60000, "modified_ms": 1700000000000, "data": "AAEC"}]}}).encode())


if __name__ == "__main__":
    main()
