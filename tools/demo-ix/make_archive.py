#!/usr/bin/env python3
"""Write an archive for benchmarks: the sample archive plus one mask with many visible hits.

    python3 make_archive.py --out FILE [--hits 1000] [--matches 0] [--user NAME]

The mask "Massendaten" (id 40) gets HITS documents whose line "Kunde" (key
KUNDE) holds "Massenkunde GmbH", every one of them visible to the archive user
NAME (default: the account this runs under), through a mix of access entries:
none, a user entry with the read right, a group entry and a key entry. The
mask "Massenablage" (id 41) gets MATCHES documents whose line "Kunde" holds
"Großkunde AG", none of them with access entries: a find with a small maximum
over many matches. The documents are written as generator entries, so the
file stays small.
"""

import argparse
import getpass
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample-archive.json")
MASK_ID = 40
HIT_VALUE = "Massenkunde GmbH"
FIRST_ID = 100001
MATCHES_MASK_ID = 41
MATCHES_VALUE = "Großkunde AG"
MATCHES_FIRST_ID = 200001


def account_name():
    try:
        import pwd
        return pwd.getpwuid(os.geteuid()).pw_name
    except (ImportError, KeyError):
        return getpass.getuser()


def build(hits, user_name, matches=0, base=SAMPLE):
    with open(base, encoding="utf-8") as f:
        archive = json.load(f)
    user = next((u for u in archive["users"] if u["name"].casefold() == user_name.casefold()), None)
    if user is None:
        user = {"id": max(u["id"] for u in archive["users"]) + 1000, "name": user_name, "groups": [902], "keys": [5]}
        archive["users"].append(user)
    if not user["groups"] and user["id"] != 0:
        user["groups"] = [902]
    group = user["groups"][0] if user["groups"] else 902
    archive["masks"].append({"id": MASK_ID, "name": "Massendaten", "lines": [
        {"name": "Belegnummer", "key": "BELEG"}, {"name": "Kunde", "key": "KUNDE"},
        {"name": "Betrag", "key": "BETRAG"}, {"name": "Bemerkung", "key": "BEMERK"}]})
    archive["generate"].append({
        "mask": MASK_ID, "count": hits, "firstId": FIRST_ID, "name": "Massenbeleg {n:05}",
        "idate": "2009{m:02}{d:02}120000", "xdate": "2009{m:02}{d:02}150000",
        "values": {"BELEG": "MB-{n:05}", "KUNDE": HIT_VALUE, "BETRAG": "{n},00", "BEMERK": "Beleg <{n}> & Co"},
        "acl": {"cycle": [[], [{"type": "user", "id": user["id"], "rights": ["read", "write"]}],
                          [{"type": "group", "id": group, "rights": ["read"]}],
                          [{"type": "key", "id": 5, "rights": ["read"]}]]},
        "url": "{base}doc/{id}"})
    if 5 not in user["keys"]:
        user["keys"].append(5)
    if matches:
        archive["masks"].append({"id": MATCHES_MASK_ID, "name": "Massenablage", "lines": [
            {"name": "Belegnummer", "key": "BELEG"}, {"name": "Kunde", "key": "KUNDE"}]})
        archive["generate"].append({
            "mask": MATCHES_MASK_ID, "count": matches, "firstId": MATCHES_FIRST_ID, "name": "Ablagebeleg {n:05}",
            "idate": "2010{m:02}{d:02}120000", "xdate": "2010{m:02}{d:02}150000",
            "values": {"BELEG": "AB-{n:05}", "KUNDE": MATCHES_VALUE}, "acl": [], "url": "{base}doc/{id}"})
    return archive


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="file to write")
    parser.add_argument("--hits", type=int, default=1000, help="number of visible hits (default 1000)")
    parser.add_argument("--matches", type=int, default=0,
                        help="documents of the mask Massenablage, all matching one value (default 0)")
    parser.add_argument("--user", default=None, help="archive user who sees them (default: this account)")
    args = parser.parse_args(argv)
    if args.hits < 0 or args.matches < 0:
        parser.error("--hits and --matches must not be negative")
    archive = build(args.hits, args.user or account_name(), args.matches)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(archive, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
