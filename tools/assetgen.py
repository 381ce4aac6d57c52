"""What the asset generators in tools/ share: where their output goes and the mark it carries.

Hand-written assets live at assets/KIND/NAME.json; everything a generator writes lives apart, at
assets/KIND/generated/NAME.json (the catalogue finds both by name). Every generated file starts
with a "generated" field naming its generator and saying to edit that instead; the game's loaders
accept the field and ignore it, as they do "comment".

A generator makes one Output and writes through it:

    OUT = assetgen.Output(__file__)
    OUT.write("scenes", "Match1", doc)
    OUT.finish()          # removes files this generator wrote before and no longer writes

`--out DIR` on a generator's command line writes DIR/KIND/generated/NAME.json instead of the
checkout's assets/ (tools/check_generated.py compares such a fresh run with what is committed).
Inputs are always read from the checkout's hand-written assets.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
KINDS = ("scenes", "prefabs", "rigs", "clips", "controllers")
GENERATED = "generated"  # the sub-folder of each kind that holds generated files


def mark(generator):
    return "Written by %s: edit that script (or the hand-written assets it reads) and rerun it; " \
           "changes made in this file are lost." % generator


def generator_of(doc):
    """The generator a parsed asset names in its mark, or None for a hand-written asset."""
    text = doc.get(GENERATED) if isinstance(doc, dict) else None
    if not isinstance(text, str) or not text.startswith("Written by "):
        return None
    return text[len("Written by "):].split(":", 1)[0]


def read_input(kind, name):
    """A hand-written asset a generator builds from (never another generator's output)."""
    with open(os.path.join(ASSETS, kind, name + ".json")) as f:
        return json.load(f)


def out_dir(argv=None):
    argv = sys.argv if argv is None else argv
    if "--out" in argv:
        i = argv.index("--out")
        if i + 1 < len(argv):
            return os.path.abspath(argv[i + 1])
        sys.exit("--out needs a folder")
    return ASSETS


class Output:
    def __init__(self, script):
        self.generator = os.path.relpath(os.path.abspath(script), ROOT).replace(os.sep, "/")
        self.root = out_dir()
        self.written = []

    def write(self, kind, name, doc):
        path = os.path.join(self.root, kind, GENERATED, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        marked = {GENERATED: mark(self.generator)}
        marked.update((k, v) for k, v in doc.items() if k != GENERATED)
        with open(path, "w") as f:
            f.write(json.dumps(marked, indent=1) + "\n")
        self.written.append(path)
        return path

    def finish(self):
        """Removes the files this generator wrote on an earlier run and no longer writes."""
        kept = set(self.written)
        for kind in KINDS:
            folder = os.path.join(self.root, kind, GENERATED)
            if not os.path.isdir(folder):
                continue
            for entry in sorted(os.listdir(folder)):
                path = os.path.join(folder, entry)
                if path in kept or not entry.endswith(".json"):
                    continue
                try:
                    with open(path) as f:
                        owner = generator_of(json.load(f))
                except (OSError, ValueError):
                    continue
                if owner == self.generator:
                    os.remove(path)
                    print("removed %s (no longer generated)" % os.path.relpath(path, self.root))
