#!/usr/bin/python3
"""Writes the mission's building (".dif"): one room of 4 x 4 x 3 units with walls of half a unit and a
door, so the level holds two zones (the outside and the room) joined by the door's portal. The resource
file writer is the one the interior tests read their fixtures with; the building carries no triggers,
children, force fields or entities.

  makeInterior.py OUT.dif
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "interior"))
from interiorFiles import small_model, write_resource  # noqa: E402


def main():
    model = small_model(14, "normal")
    for key in ("triggers", "children", "fields", "specialNodes", "entities"):
        model[key] = []
    with open(sys.argv[1], "wb") as f:
        f.write(write_resource(model))


if __name__ == "__main__":
    main()
