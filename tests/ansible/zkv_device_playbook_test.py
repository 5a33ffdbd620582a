#!/usr/bin/env python3
"""The Ansible module zkv_device against zkv-devsim, through ansible-playbook.

Runs inside a private network namespace (scripts/in-netns.sh) with a local
connection: a check-mode push with --diff (which writes nothing, no backup
either), the real push, the same push again, the same again with a rules file
that alone differs (no change), pulls into an empty folder and again, a wrong
password and a refused value. Results come from a JSON stdout callback of the test's own
(callback_plugins/): ansible-core 2.14 has none. Exit 77 (skipped) without
ansible-playbook or without a private namespace.
"""

import argparse
import ast
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
MAC = "02:00:00:00:00:01"
DEVICE = "ZKV-LM-D_mac-" + MAC
# Distinctive enough that finding it anywhere in Ansible's output is a leak.
PASSWORD = "pa55-Lw9q-never-shown"
EDITED_MTU = ("mtu: 1500", "mtu: 9000")
INVALID_MTU = ("mtu: 1500", "mtu: 99999")
RULES_NOTE = "the rules differ from the device's; rules are not sent"


class Failure(Exception):
    pass


def expect(condition, step, what, detail=""):
    if not condition:
        raise Failure("%s: %s%s" % (step, what, ("\n" + str(detail)) if detail else ""))


def files_of(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def tree_of(folder):
    """Every file and folder below folder with its bytes and modification time; {} when it is missing."""
    tree = {}
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            data = b""
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data = f.read()
            tree[os.path.relpath(path, folder)] = (data, os.stat(path).st_mtime_ns)
    return tree


def copy_with_edit(source, target, edit=None):
    shutil.copytree(source, target)
    if edit:
        path = os.path.join(target, "network.yaml")
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        if edit[0] not in text:
            raise Failure("fixture: %r not in %s" % (edit[0], path))
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text.replace(edit[0], edit[1], 1))


class Scenario:
    def __init__(self, args, root, cli):
        self.args = args
        self.root = root
        self.cli = cli
        self.outputs = []  # every playbook's standard output, to look for the password
        home = os.path.join(root, "home")
        os.makedirs(home)
        config = os.path.join(root, "ansible.cfg")
        open(config, "w").close()
        self.env = dict(os.environ)
        self.env.update({
            # Nothing of Ansible's or zkv-cli's lands in the real home.
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(root, "data"),
            "ANSIBLE_CONFIG": config,
            "ANSIBLE_HOME": os.path.join(root, "ansible-home"),
            "ANSIBLE_LOCAL_TEMP": os.path.join(root, "ansible-local"),
            "ANSIBLE_REMOTE_TEMP": os.path.join(root, "ansible-remote"),
            "ANSIBLE_COLLECTIONS_PATH": os.path.join(args.source_dir, "contrib", "ansible"),
            "ANSIBLE_CALLBACK_PLUGINS": os.path.join(args.source_dir, "tests", "ansible", "callback_plugins"),
            "ANSIBLE_STDOUT_CALLBACK": "task_results_json",
            "ANSIBLE_RETRY_FILES_ENABLED": "0",
            "ANSIBLE_NOCOLOR": "1",
            "ANSIBLE_PYTHON_INTERPRETER": "auto_silent",
        })
        self.playbook = os.path.join(args.source_dir, "tests", "ansible", "device_task.yml")

    def play(self, step, check=False, diff=False, **extra):
        variables = {
            "zkv_device": MAC,
            "zkv_state": "present",
            "zkv_password": PASSWORD,
            "zkv_cli": self.cli,
            "zkv_backup_dir": os.path.join(self.root, "backups"),
        }
        variables.update(extra)
        vars_file = os.path.join(self.root, "vars.json")
        with open(vars_file, "w", encoding="utf-8") as f:
            json.dump(variables, f)
        argv = ["ansible-playbook", "-i", "localhost,", "-c", "local", self.playbook, "-e", "@" + vars_file]
        argv += ["--check"] if check else []
        argv += ["--diff"] if diff else []
        run = subprocess.run(argv, env=self.env, cwd=self.root, capture_output=True, text=True, timeout=120)
        self.outputs.append(run.stdout + run.stderr)
        try:
            entry = json.loads(run.stdout)["tasks"][-1]
            task = dict(entry["result"], callback_status=entry["status"])
        except (ValueError, KeyError, IndexError) as e:
            raise Failure("%s: no task result in ansible's output (%s)\n%s\n%s" % (step, e, run.stdout, run.stderr))
        return task

    def check_documentation(self):
        step = "module documentation"
        run = subprocess.run(["ansible-doc", "--json", "zkv.configurator.zkv_device"],
                             env=self.env, cwd=self.root, capture_output=True, text=True, timeout=120)
        expect(run.returncode == 0, step, "ansible-doc fails", run.stdout + run.stderr)
        doc = json.loads(run.stdout).get("zkv.configurator.zkv_device")
        expect(doc, step, "ansible-doc does not find the module", run.stdout + run.stderr)
        module = os.path.join(self.args.source_dir, "contrib", "ansible", "ansible_collections", "zkv",
                              "configurator", "plugins", "modules", "zkv_device.py")
        documented = sorted(doc["doc"]["options"])
        expect(documented == argument_spec_names(module), step, "documents other options than it takes", documented)
        expect(doc["examples"] and doc["return"], step, "no EXAMPLES or RETURN")

    def syntax_check_examples(self):
        examples = os.path.join(self.args.source_dir, "contrib", "ansible", "examples")
        for playbook in ("site.yml", "pull.yml"):
            run = subprocess.run(["ansible-playbook", "--syntax-check", "-i", os.path.join(examples, "inventory.yml"),
                                  os.path.join(examples, playbook)],
                                 env=self.env, cwd=self.root, capture_output=True, text=True, timeout=120)
            expect(run.returncode == 0, "example " + playbook, "fails its syntax check", run.stdout + run.stderr)


def write_cli_wrapper(root, real_cli):
    """A zkv-cli in front of the real one that notes its command line and the password file's mode."""
    wrapper = os.path.join(root, "zkv-cli")
    calls = os.path.join(root, "cli-calls.log")
    with open(wrapper, "w") as f:
        f.write("""#!/bin/sh
previous=
for arg in "$@"; do
  [ "$previous" = --password-file ] && echo "password-file $arg $(stat -c %%a "$arg")" >> '%s'
  previous=$arg
done
echo "argv $*" >> '%s'
exec '%s' "$@"
""" % (calls, calls, real_cli))
    os.chmod(wrapper, 0o755)
    return wrapper, calls


def argument_spec_names(module_path):
    """The option names the module's AnsibleModule(argument_spec=dict(...)) declares."""
    with open(module_path, encoding="utf-8") as f:
        tree = ast.parse(f.read())
    for node in ast.walk(tree):
        if isinstance(node, ast.keyword) and node.arg == "argument_spec" and isinstance(node.value, ast.Call):
            return sorted(k.arg for k in node.value.keywords)
    raise Failure("module: no argument_spec=dict(...) in " + module_path)


def start_device(args, device_folder, root):
    password_file = os.path.join(root, "device-password")
    with open(password_file, "w") as f:
        f.write(PASSWORD + "\n")
    log = open(os.path.join(root, "devsim.log"), "w+")
    sim = subprocess.Popen([args.devsim, "--config", device_folder, "--sender", "127.0.0.1", "--verbose",
                            "--auth", "admin:" + password_file],
                           stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        log.seek(0)
        if "listening on UDP port" in log.read():
            return sim, log
        if sim.poll() is not None:
            break
        time.sleep(0.05)
    log.seek(0)
    raise Failure("zkv-devsim did not start:\n" + log.read())


def applies_seen(log):
    log.seek(0)
    return log.read().count("WaitFORCFGCheckAndAply")


def run(args, root):
    demo = os.path.join(args.source_dir, "examples", "demo")
    device = os.path.join(root, "device")
    src = os.path.join(root, "src")
    invalid = os.path.join(root, "invalid")
    dest = os.path.join(root, "pulled", "segment-a")
    shutil.copytree(demo, device)
    copy_with_edit(demo, src, EDITED_MTU)
    copy_with_edit(demo, invalid, INVALID_MTU)
    backups = os.path.join(root, "backups")  # zkv_backup_dir of every play
    cli, cli_calls = write_cli_wrapper(root, args.cli)
    scenario = Scenario(args, root, cli)
    scenario.check_documentation()
    scenario.syntax_check_examples()
    sim, log = start_device(args, device, root)
    try:
        original = files_of(device)

        step = "check mode with --diff"
        task = scenario.play(step, check=True, diff=True, zkv_src=src)
        expect(task["callback_status"] == "ok", step, "failed", task)
        expect(task.get("changed") is True and task.get("result") == "changed", step, "does not report a change", task)
        prepared = task.get("diff", {}).get("prepared", "")
        expect("-    mtu: 1500" in prepared and "+    mtu: 9000" in prepared, step, "no MTU change in the diff", prepared)
        expect("services.yaml" not in prepared, step, "an unchanged file in the diff", prepared)
        expect(files_of(device) == original, step, "the device's files changed")
        expect(applies_seen(log) == 0, step, "the device was asked to apply")
        expect(not os.path.exists(backups), step, "check mode kept a backup", tree_of(backups))

        step = "push"
        task = scenario.play(step, zkv_src=src)
        expect(task.get("changed") is True and task.get("result") == "applied", step, "not applied", task)
        expect("diff" not in task, step, "a diff without --diff", task)
        expect(files_of(device) == files_of(src), step, "the device's files differ from the folder's")
        expect(applies_seen(log) == 1, step, "not exactly one apply", applies_seen(log))

        step = "the same push again"
        task = scenario.play(step, diff=True, zkv_src=src)
        expect(task.get("changed") is False and task.get("result") == "unchanged", step, "reports a change", task)
        expect(not task.get("diff", {}).get("prepared"), step, "a diff of an equal configuration", task)
        expect(applies_seen(log) == 1, step, "something was sent")

        step = "check mode again, with backups kept"
        before = tree_of(backups)
        expect(before, step, "the push kept no backup")
        task = scenario.play(step, check=True, diff=True, zkv_src=src)
        expect(task.get("changed") is False and task.get("result") == "unchanged", step, "reports a change", task)
        expect(tree_of(backups) == before, step, "check mode wrote or removed a backup")

        # The rules file never travels: one that differs from the device's is no change, run after run.
        with open(os.path.join(src, "configurator.yaml"), "ab") as f:
            f.write(b"# local note\n")
        device_before = tree_of(device)
        for step in ("a rules file alone differs", "the same again"):
            task = scenario.play(step, diff=True, zkv_src=src)
            expect(task["callback_status"] == "ok", step, "failed", task)
            expect(task.get("changed") is False and task.get("result") == "unchanged", step, "reports a change", task)
            expect(RULES_NOTE in task.get("reason", ""), step, "the rules are not said to differ", task)
            expect(task.get("rules_differ") is True, step, "no rules_differ", task)
            expect(not task.get("diff", {}).get("prepared"), step, "a diff of an equal configuration", task)
            expect(applies_seen(log) == 1, step, "something was sent")
            expect(tree_of(device) == device_before, step, "the device's folder changed")

        step = "pull in check mode"
        task = scenario.play(step, check=True, zkv_state="pulled", zkv_dest=dest, zkv_device=DEVICE)
        expect(task.get("changed") is True and task.get("result") == "changed", step, "no change reported", task)
        expect(not os.path.exists(os.path.dirname(dest)), step, "check mode wrote beside dest")

        step = "pull into an empty folder"
        task = scenario.play(step, zkv_state="pulled", zkv_dest=dest, zkv_device=DEVICE)
        expect(task.get("changed") is True and task.get("result") == "pulled", step, "no change reported", task)
        expect(files_of(dest) == files_of(device), step, "dest differs from the device's files")
        expect(sorted(task.get("files", [])) == sorted(files_of(device)), step, "not every file listed", task)
        expect(os.listdir(os.path.dirname(dest)) == ["segment-a"], step, "the staging folder was left behind")

        step = "the same pull again"
        task = scenario.play(step, zkv_state="pulled", zkv_dest=dest, zkv_device=DEVICE)
        expect(task.get("changed") is False and task.get("result") == "unchanged", step, "reports a change", task)

        step = "pull over one edited file beside a file of the user's"
        with open(os.path.join(dest, "network.yaml"), "ab") as f:
            f.write(b"# local note\n")
        with open(os.path.join(dest, "notes.txt"), "w") as f:
            f.write("kept\n")
        task = scenario.play(step, diff=True, zkv_state="pulled", zkv_dest=dest, zkv_device=DEVICE)
        expect(task.get("changed") is True and task.get("files") == ["network.yaml"], step, "not just the edited file",
               task)
        expect(task.get("kept_files") == ["notes.txt"], step, "the user's file not reported as kept", task)
        diffs = task.get("diff") or [{}]
        expect("# local note" in diffs[0].get("before", "") and "# local note" not in diffs[0].get("after", ""),
               step, "the diff does not show the local edit going", diffs)
        pulled = files_of(dest)
        expect(pulled.pop("notes.txt", None) == b"kept\n", step, "the user's file was touched")
        expect(pulled == files_of(device), step, "dest differs from the device's files")

        step = "a wrong password"
        edited_again = os.path.join(root, "edited-again")
        copy_with_edit(src, edited_again, ("mtu: 9000", "mtu: 1400"))
        before = files_of(device)
        applies = applies_seen(log)
        task = scenario.play(step, zkv_src=edited_again, zkv_password="guess")
        expect(task["callback_status"] == "failed" and task.get("result") == "failed", step, "not failed", task)
        expect("Ошибка авторизации" in task.get("msg", ""), step, "not the device's text", task)
        expect(files_of(device) == before, step, "the device's files changed")
        expect(applies_seen(log) == applies, step, "the device was asked to apply")

        step = "an invalid value"
        before = files_of(device)
        task = scenario.play(step, zkv_src=invalid)
        expect(task["callback_status"] == "failed" and task.get("result") == "refused", step, "not refused", task)
        expect("вне допустимого диапазона 576..9216" in task.get("msg", ""), step, "no validator's text", task)
        expect(files_of(device) == before, step, "the device's files changed")
        expect(applies_seen(log) == applies, step, "something was sent")

        step = "the password"
        leaks = [i for i, text in enumerate(scenario.outputs) if PASSWORD in text]
        expect(not leaks, step, "appears in the output of runs %s" % leaks)
        with open(cli_calls, encoding="utf-8") as f:
            calls = f.read().splitlines()
        expect(not [c for c in calls if PASSWORD in c or "guess" in c], step, "on zkv-cli's command line", calls)
        password_files = [c.split(" ") for c in calls if c.startswith("password-file ")]
        pushes = [c for c in calls if c.startswith("argv push ")]
        expect(len(password_files) == len(pushes) == 8, step, "not one password file per push", calls)
        expect(all(mode == "600" for _, _, mode in password_files), step, "readable by others", password_files)
        expect(not [path for _, path, _ in password_files if os.path.exists(path)], step, "a file left behind",
               password_files)
    finally:
        sim.terminate()
        sim.wait(timeout=10)
        log.close()


def in_private_network_namespace():
    """True when loopback is the only interface this process sees, as in the namespace in-netns.sh makes."""
    try:
        with open("/proc/self/net/dev") as f:
            interfaces = [line.split(":")[0].strip() for line in f.read().splitlines()[2:]]
    except OSError:
        return False
    return interfaces == ["lo"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--devsim", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    if shutil.which("ansible-playbook") is None:
        print("SKIPPED: ansible-playbook is not installed (ansible-core)")
        return SKIPPED
    if os.environ.get("ZKV_NETNS_SKIP"):
        print("SKIPPED: " + os.environ["ZKV_NETNS_SKIP"])
        return SKIPPED
    if not in_private_network_namespace():
        # Started by hand rather than by ctest: the broadcasts would reach the real network.
        print("SKIPPED: other interfaces than loopback here (run it through scripts/in-netns.sh)")
        return SKIPPED
    args.source_dir = os.path.abspath(args.source_dir)
    root = tempfile.mkdtemp(prefix="zkv-ansible-")
    try:
        run(args, root)
    except Failure as e:
        print("FAILED " + str(e))
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
