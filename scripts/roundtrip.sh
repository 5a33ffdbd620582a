#!/usr/bin/env bash
# Loads and generates (zkv-cli generate, no edit) every *.yaml / *.yml file
# under the given folders (default: the whole file system) and compares what
# Python's yaml module reads from the original and from the generated text.
# Files are sorted into those inside the layouts the reader is built for (one
# document whose root is a block mapping; block mappings and sequences;
# one-line scalars and flow collections; block scalars; comments; anchors,
# aliases and tags) and those outside. Inside, the data must be identical and
# generating the output again must give the same bytes; outside, no line may be lost.
# Then every file found is loaded and saved without an edit as the window and
# zkv-cli save it (zkv-cli generate --preserved): every file that loads must
# come back byte for byte.
#
#   scripts/roundtrip.sh [DIR...]        ZKV_CLI=path/to/zkv-cli to choose the program
# Exit code 1 when a file inside the layouts differs or is not idempotent, or
# a loaded file is not saved back byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${ZKV_CLI:-}
if [ -z "$cli" ]; then
  for c in "$root/build/release/src/cli/zkv-cli" "$root/build/asan/src/cli/zkv-cli"; do
    if [ -x "$c" ]; then cli=$c; break; fi
  done
fi
if [ -z "$cli" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/release" -j "$(nproc)" --target zkv-cli >/dev/null
  cli="$root/build/release/src/cli/zkv-cli"
fi
[ $# -eq 0 ] && set -- /
exec python3 - "$cli" "$@" <<'PY'
import collections, os, subprocess, sys, tempfile
import yaml

cli, folders = sys.argv[1], sys.argv[2:]
SKIP = {"/proc", "/sys", "/dev", "/run"}
MAX_BYTES = 2 << 20

class Loader(yaml.SafeLoader):
    pass

# Unknown tags are data too: keep the tag with what it holds.
def unknown(loader, suffix, node):
    if isinstance(node, yaml.ScalarNode):
        value = loader.construct_scalar(node)
    elif isinstance(node, yaml.SequenceNode):
        value = loader.construct_sequence(node, deep=True)
    else:
        value = loader.construct_mapping(node, deep=True)
    return ("tag", node.tag, freeze(value))
Loader.add_multi_constructor("", unknown)

def freeze(v):
    if isinstance(v, dict):
        return ("map", tuple((freeze(k), freeze(x)) for k, x in v.items()))
    if isinstance(v, list):
        return ("seq", tuple(freeze(x) for x in v))
    return (type(v).__name__, v) if not isinstance(v, tuple) else v

def data(text):
    return [freeze(d) for d in yaml.load_all(text, Loader=Loader)]

def inside_layouts(text):
    docs = list(yaml.compose_all(text, Loader=yaml.SafeLoader))
    if len(docs) != 1 or not isinstance(docs[0], yaml.MappingNode) or docs[0].flow_style:
        return False
    def ok(node, in_flow):
        one_line = node.start_mark.line == node.end_mark.line
        if isinstance(node, yaml.ScalarNode):
            return one_line or node.style in ("|", ">") or in_flow
        if node.flow_style and not in_flow and not one_line:
            return False
        children = node.value if isinstance(node, yaml.SequenceNode) else [x for kv in node.value for x in kv]
        if isinstance(node, yaml.MappingNode):
            if any(not isinstance(k, yaml.ScalarNode) or k.style in ("|", ">") for k, _ in node.value):
                return False
        if isinstance(node, yaml.SequenceNode) and not node.flow_style:
            if any(isinstance(c, yaml.SequenceNode) and not c.flow_style for c in node.value):
                return False
        return all(ok(c, in_flow or bool(node.flow_style)) for c in children)
    return ok(docs[0], False)

def generate(path):
    r = subprocess.run([cli, "generate", path], capture_output=True, timeout=60)
    return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

def normal_lines(text):
    out = collections.Counter()
    for line in text.splitlines():
        t = line.strip()
        while t.startswith("- "):
            t = t[2:].lstrip()
        t = t.replace(": ", ":").rstrip(":").strip()
        if t and t not in ("---", "...", "-"):
            out[t] += 1
    return out

files = []
for folder in folders:
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = [d for d in dirnames if os.path.join(dirpath, d) not in SKIP]
        for f in filenames:
            if f.endswith((".yaml", ".yml")):
                p = os.path.join(dirpath, f)
                if os.path.isfile(p) and not os.path.islink(p) and os.path.getsize(p) <= MAX_BYTES:
                    files.append(p)
files.sort()

counts = {k: collections.Counter() for k in ("inside", "outside")}
differing = {"inside": [], "outside": []}
not_idempotent = {"inside": [], "outside": []}
lost = []
not_yaml = 0
with tempfile.TemporaryDirectory() as tmp:
    for path in files:
        try:
            text = open(path, encoding="utf-8").read()
            original = data(text)
            where = "inside" if inside_layouts(text) else "outside"
        except Exception:
            not_yaml += 1  # not UTF-8 or not YAML to a standard parser: nothing to compare
            continue
        c = counts[where]
        c["files"] += 1
        out = generate(path)
        if out is None:
            differing[where].append(path + " (not loaded)")
            continue
        c["loaded"] += 1
        try:
            same = data(out) == original
        except Exception:
            same = False
        if same:
            c["identical"] += 1
        else:
            differing[where].append(path)
        copy = os.path.join(tmp, os.path.basename(path))
        with open(copy, "w", encoding="utf-8", newline="") as f:
            f.write(out)
        if generate(copy) == out:
            c["idempotent"] += 1
        else:
            not_idempotent[where].append(path)
        if where == "outside":
            # Identical data loses nothing; otherwise every line must still be there
            # (an inline list written as items would count as a line lost).
            missing = collections.Counter() if same else normal_lines(text) - normal_lines(out)
            if missing:
                lost.append(path)
            else:
                c["no line lost"] += 1

print(f"{len(files)} files found, {not_yaml} not read by the standard parser (skipped)")
print(f"{'':10} {'files':>7} {'loaded':>7} {'identical':>10} {'differing':>10} {'idempotent':>11} {'no line lost':>13}")
for where in ("inside", "outside"):
    c = counts[where]
    kept = str(c["no line lost"]) if where == "outside" else "-"
    print(f"{where:10} {c['files']:>7} {c['loaded']:>7} {c['identical']:>10} {len(differing[where]):>10} {c['idempotent']:>11} {kept:>13}")
for where in ("inside", "outside"):
    for p in differing[where]:
        print(f"differing ({where}): {p}")
    for p in not_idempotent[where]:
        print(f"not idempotent ({where}): {p}")
for p in lost:
    print(f"line lost (outside): {p}")

# Saved as the tool saves a loaded file: the bytes as read, since nothing changed.
preserved = collections.Counter()
changed = []
for path in files:
    preserved["files"] += 1
    r = subprocess.run([cli, "generate", "--preserved", path], capture_output=True, timeout=60)
    if r.returncode != 0:
        continue
    preserved["loaded"] += 1
    with open(path, "rb") as f:
        if f.read() == r.stdout:
            preserved["identical"] += 1
        else:
            changed.append(path)
print()
print(f"{'saved':10} {'files':>7} {'loaded':>7} {'identical':>10}")
print(f"{'preserved':10} {preserved['files']:>7} {preserved['loaded']:>7} {preserved['identical']:>10}")
for p in changed:
    print(f"not saved as read: {p}")
sys.exit(1 if differing["inside"] or not_idempotent["inside"] or changed else 0)
PY
