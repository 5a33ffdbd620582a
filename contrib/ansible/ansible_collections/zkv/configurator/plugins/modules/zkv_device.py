#!/usr/bin/python
# -*- coding: utf-8 -*-
# Runs zkv-cli on the managed host, which must sit in the device's network
# segment: the devices answer only limited broadcast.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: zkv_device
short_description: Push a configuration folder to a ZKV controller, or pull its configuration
description:
  - With I(state=present), sends the configuration files of I(src) to the
    device with C(zkv-cli push --json). The device's configuration is
    downloaded first; when the device already has every file of the folder,
    byte for byte, nothing is sent and the task reports no change. The
    folder's rules file (C(configurator.yaml)) is never sent, and one that differs
    from the device's is said in I(reason) and is no change; values are
    checked against the device's own rules.
  - With I(state=pulled), downloads the device's configuration with
    C(zkv-cli pull) into a temporary folder beside I(dest) and replaces only
    the files of I(dest) that differ. Files of I(dest) the device did not send
    are left as they are and listed in I(kept_files).
  - The managed host must be in the device's network segment, since the
    devices answer only limited broadcast; run the play on one host per segment.
version_added: "0.1.0"
options:
  device:
    description:
      - The device's MAC address (C(02:00:00:00:00:01)) or its identifier (C(ZKV-LM-D_mac-02:00:00:00:00:01)).
    type: str
    required: true
  state:
    description:
      - C(present) pushes I(src) to the device; C(pulled) pulls the device's configuration into I(dest).
    type: str
    choices: [present, pulled]
    default: present
  src:
    description:
      - Folder on the managed host whose configuration files are pushed. Required with I(state=present).
    type: path
  dest:
    description:
      - Folder on the managed host the configuration is pulled into; created when missing. Required with I(state=pulled).
    type: path
  login:
    description:
      - Login, when the device asks for one before applying.
    type: str
  password:
    description:
      - Password for I(login). It reaches zkv-cli only through a temporary file
        readable by its owner alone, removed afterwards; never on a command line.
    type: str
  validate:
    description:
      - Check every value against the device's rules before sending; an invalid value fails the task and nothing is sent.
      - C(false) sends anyway (C(--no-validate)).
    type: bool
    default: true
  cli:
    description:
      - Name or path of zkv-cli on the managed host.
    type: str
    default: zkv-cli
  timeout_ms:
    description:
      - How long zkv-cli waits for the device at each stage, in milliseconds (zkv-cli's default when unset).
    type: int
  sender:
    description:
      - Local IPv4 address of the managed host to send from, when it has several.
    type: str
  backup_dir:
    description:
      - Folder of the backups zkv-cli keeps of what it downloads and sends (its default when unset).
    type: path
notes:
  - Check mode is supported. A push runs C(zkv-cli push --dry-run), which downloads and validates but sends nothing
    and writes nothing (no backup either); a pull downloads into a temporary folder and writes nothing into I(dest).
    Both report whether they would change.
  - Diff mode is supported. A push shows the unified diff of every file the send changes, the device's text against
    the folder's (C(zkv-cli diff --json), one more download); a pull shows each replaced file of I(dest) against the
    device's.
requirements:
  - zkv-cli on the managed host, with C(push --json)
author:
  - ZKV Configurator developers
"""

EXAMPLES = r"""
- name: Push the folder kept for the device in this segment
  zkv.configurator.zkv_device:
    device: "02:00:00:00:00:01"
    src: /srv/zkv/hall-1/press-7
    login: admin
    password: "{{ vault_zkv_password }}"

- name: Pull every device's configuration back into the repository
  zkv.configurator.zkv_device:
    device: "{{ item.device }}"
    dest: "/srv/zkv/{{ inventory_hostname }}/{{ item.folder }}"
    state: pulled
  loop: "{{ zkv_devices }}"

- name: Send a value the rules refuse, on purpose
  zkv.configurator.zkv_device:
    device: ZKV-LM-D_mac-02:00:00:00:00:01
    src: /srv/zkv/lab/test-rig
    validate: false
    cli: /opt/zkv/bin/zkv-cli
    timeout_ms: 20000
"""

RETURN = r"""
result:
  description:
    - What happened. A push gives zkv-cli's word (C(unchanged), C(applied), or with check mode C(changed));
      a pull gives C(unchanged) or C(pulled), or with check mode C(changed).
  returned: success
  type: str
  sample: applied
reason:
  description:
    - zkv-cli's explanation of the push's result (the device's status text when it failed); it ends in
      C(the rules differ from the device's; rules are not sent) when the folder's rules are not the device's.
  returned: when state=present
  type: str
  sample: configuration applied
summary:
  description: What the change set holds, as zkv-cli diff says it.
  returned: when state=present in diff mode
  type: str
  sample: 1 parameter in 1 file
rules_differ:
  description: Whether the folder's rules file differs from the device's (it is never sent, so it is no change).
  returned: when state=present in diff mode
  type: bool
  sample: false
parameters:
  description: The changed, added or removed parameters of the change set.
  returned: when state=present in diff mode
  type: list
  elements: dict
  sample: [{"kind": "changed", "file": "network.yaml", "path": "interfaces:eth0:mtu", "caption": "MTU",
            "old": "1500", "new": "9000"}]
files:
  description: The files of I(dest) replaced or added by a pull (would be, in check mode).
  returned: when state=pulled
  type: list
  elements: str
  sample: [network.yaml]
kept_files:
  description: Files of I(dest) the device did not send; a pull leaves them as they were.
  returned: when state=pulled
  type: list
  elements: str
  sample: [device.json]
stderr:
  description: What zkv-cli printed on standard error (its progress and its errors).
  returned: always
  type: str
"""

import filecmp
import json
import os
import shutil
import stat
import tempfile

from ansible.module_utils.basic import AnsibleModule

# zkv-cli's push results that end a task well, and whether each sent (or would send) anything.
PUSH_SUCCESS = {"unchanged": False, "applied": True, "changed": True}


class ZkvCli:
    """Runs zkv-cli with the options every device command shares."""

    def __init__(self, module):
        self.module = module
        cli = module.params["cli"]
        if os.sep in cli:
            if not os.access(cli, os.X_OK):
                module.fail_json(msg="zkv-cli not found or not executable: %s" % cli)
            self.path = cli
        else:
            self.path = module.get_bin_path(cli, required=True)

    def device_args(self, command, *args):
        params = self.module.params
        argv = [self.path, command, params["device"]] + list(args)
        if params["sender"]:
            argv += ["--sender", params["sender"]]
        if params["timeout_ms"] is not None:
            argv += ["--timeout-ms", str(params["timeout_ms"])]
        return argv

    def backup_args(self):
        backup_dir = self.module.params["backup_dir"]
        return ["--backup-dir", backup_dir] if backup_dir else []

    def run(self, argv):
        # No expansion: a folder or device name holding "$" or "~" is taken as written.
        return self.module.run_command(argv, expand_user_and_vars=False)


class PasswordFile:
    """The password in a file only its owner reads, for --password-file; removed on leaving."""

    def __init__(self, module, password):
        self.module = module
        self.password = password
        self.path = None

    def __enter__(self):
        if self.password is None:
            return None
        if "\n" in self.password or "\r" in self.password:
            self.module.fail_json(msg="the password must be a single line")
        # mkstemp creates the file with mode 0600 before anything is written to it.
        fd, self.path = tempfile.mkstemp(prefix="zkv-password-", dir=self.module.tmpdir)
        with os.fdopen(fd, "w", encoding="utf-8") as out:
            out.write(self.password + "\n")
        return self.path

    def __exit__(self, *exc):
        if self.path is not None:
            try:
                os.unlink(self.path)
            except FileNotFoundError:
                pass
        return False


def fail_cli(module, what, rc, out, err, **extra):
    detail = err.strip() or out.strip() or "no output"
    module.fail_json(msg="%s failed (exit %d): %s" % (what, rc, detail), rc=rc, stderr=err, **extra)


def push_diff(module, cli):
    """The change set of sending src, as zkv-cli diff --json gives it."""
    src = module.params["src"]
    # diff writes nothing, no backup either: it takes no backup options.
    rc, out, err = cli.run(cli.device_args("diff", src, "--json"))
    if rc not in (0, 1):
        fail_cli(module, "zkv-cli diff", rc, out, err)
    try:
        changes = json.loads(out)
        files = changes["files"]
    except (ValueError, KeyError, TypeError):
        fail_cli(module, "zkv-cli diff (no change set on standard output)", rc, out, err)
    prepared = "".join(str(f.get("diff", "")) for f in files if isinstance(f, dict))
    return changes, prepared


def push_outcome(module, rc, out, err):
    """zkv-cli push --json's one entry, or a failed task when there is none."""
    try:
        report = json.loads(out)
    except ValueError:
        report = None
    if not isinstance(report, list) or len(report) != 1 or not isinstance(report[0], dict):
        fail_cli(module, "zkv-cli push (no report on standard output)", rc, out, err)
    entry = report[0]
    result = entry.get("result")
    reason = str(entry.get("reason") or "")
    if result not in PUSH_SUCCESS or rc != 0:
        msg = reason or ("zkv-cli push ended %s" % result)
        if result == "refused":
            # The reason only counts the errors; the validator's own lines (file, path, text) go to standard error.
            msg = "\n".join([msg] + [line for line in err.splitlines() if line.count("\t") >= 2])
        module.fail_json(msg=msg, result=result, reason=reason, rc=rc, stderr=err)
    return result, reason


def push(module, cli):
    params = module.params
    if not os.path.isdir(params["src"]):
        module.fail_json(msg="src is not a folder: %s" % params["src"])
    response = {}
    if module._diff:
        changes, prepared = push_diff(module, cli)
        response["summary"] = changes.get("summary", "")
        response["rules_differ"] = bool(changes.get("rulesDiffer", False))
        response["parameters"] = changes.get("parameters", [])
        if prepared:
            response["diff"] = {"prepared": prepared}
    with PasswordFile(module, params["password"]) as password_file:
        argv = cli.device_args("push", params["src"], "--json", *cli.backup_args())
        if module.check_mode:
            argv.append("--dry-run")
        if not params["validate"]:
            argv.append("--no-validate")
        if params["login"]:
            argv += ["--login", params["login"]]
        if password_file:
            argv += ["--password-file", password_file]
        rc, out, err = cli.run(argv)
    result, reason = push_outcome(module, rc, out, err)
    response.update(changed=PUSH_SUCCESS[result], result=result, reason=reason, stderr=err)
    module.exit_json(**response)


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return "(%d bytes of binary data)\n" % len(data)


# zkv-cli's record of the pull (the device and a hash of each file); dest keeps its own.
PULL_RECORD = "device.json"


def pulled_files(module, folder):
    """The regular files zkv-cli wrote, by name; anything else is not a configuration."""
    names = []
    for entry in sorted(os.scandir(folder), key=lambda e: e.name):
        if not entry.is_file(follow_symlinks=False):
            module.fail_json(msg="the pulled configuration holds something other than a file: %s" % entry.name)
        if entry.name != PULL_RECORD:
            names.append(entry.name)
    return names


def differing_files(module, pulled, dest, names):
    """The names whose file in dest is missing or differs from the pulled one."""
    differing = []
    for name in names:
        target = os.path.join(dest, name)
        try:
            mode = os.lstat(target).st_mode
        except FileNotFoundError:
            differing.append(name)
            continue
        if stat.S_ISLNK(mode) or not stat.S_ISREG(mode):
            # Replacing it puts a file in its place; a link's target is never written through.
            if stat.S_ISDIR(mode):
                module.fail_json(msg="cannot replace the folder %s with the device's file" % target)
            differing.append(name)
        elif not filecmp.cmp(os.path.join(pulled, name), target, shallow=False):
            differing.append(name)
    return differing


def pull_diff(pulled, dest, names):
    diffs = []
    for name in names:
        target = os.path.join(dest, name)
        before = read_text(target) if os.path.isfile(target) and not os.path.islink(target) else ""
        diffs.append({"before_header": target, "after_header": "%s (device)" % name,
                      "before": before, "after": read_text(os.path.join(pulled, name))})
    return diffs


def pull(module, cli):
    dest = module.params["dest"]
    if os.path.exists(dest) and not os.path.isdir(dest):
        module.fail_json(msg="dest is not a folder: %s" % dest)
    # Beside dest, so that each replacement is a rename within one file system; check mode writes nothing there.
    if module.check_mode:
        staging_parent = module.tmpdir
    else:
        staging_parent = os.path.dirname(os.path.abspath(dest))
        os.makedirs(staging_parent, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".zkv-pull-", dir=staging_parent)
    try:
        pulled = os.path.join(staging, "configuration")
        rc, out, err = cli.run(cli.device_args("pull", "-o", pulled))
        if rc != 0:
            fail_cli(module, "zkv-cli pull", rc, out, err)
        names = pulled_files(module, pulled)
        if not names:
            module.fail_json(msg="the device sent no configuration file", stderr=err)
        existing = set(os.listdir(dest)) if os.path.isdir(dest) else set()
        changed_names = differing_files(module, pulled, dest, names)
        response = {
            "changed": bool(changed_names),
            "result": ("changed" if module.check_mode else "pulled") if changed_names else "unchanged",
            "files": changed_names,
            "kept_files": sorted(existing - set(names)),
            "stderr": err,
        }
        if module._diff and changed_names:
            response["diff"] = pull_diff(pulled, dest, changed_names)
        if changed_names and not module.check_mode:
            os.makedirs(dest, exist_ok=True)
            for name in changed_names:
                os.replace(os.path.join(pulled, name), os.path.join(dest, name))
        module.exit_json(**response)
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            device=dict(type="str", required=True),
            state=dict(type="str", choices=["present", "pulled"], default="present"),
            src=dict(type="path"),
            dest=dict(type="path"),
            login=dict(type="str"),
            password=dict(type="str", no_log=True),
            validate=dict(type="bool", default=True),
            cli=dict(type="str", default="zkv-cli"),
            timeout_ms=dict(type="int"),
            sender=dict(type="str"),
            backup_dir=dict(type="path"),
        ),
        mutually_exclusive=[("src", "dest")],
        required_one_of=[("src", "dest")],
        required_if=[("state", "present", ("src",)), ("state", "pulled", ("dest",))],
        supports_check_mode=True,
    )
    params = module.params
    if params["timeout_ms"] is not None and params["timeout_ms"] <= 0:
        module.fail_json(msg="timeout_ms must be positive")
    # zkv-cli would read a leading "-" as an option of its own.
    if params["device"].startswith("-"):
        module.fail_json(msg="not a device MAC or identifier: %s" % params["device"])
    for folder in ("src", "dest"):
        if params[folder] is not None:
            params[folder] = os.path.abspath(params[folder])
    cli = ZkvCli(module)
    if params["state"] == "present":
        push(module, cli)
    else:
        pull(module, cli)


if __name__ == "__main__":
    main()
