#!/usr/bin/env python3
"""trovask-export --json against its schema: runs the program on the ucc
stand-in in a sandbox (exported, nothing exported, failed, stopped by SIGINT)
and checks that every line is one valid object of the schema, that the
summary agrees with the package lines and with the exit code, and that the
log it names exists.

Usage: json-lines.py PROGRAM STANDIN SCHEMA"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import jsonschema

program, standin, schema_file = sys.argv[1:4]
with open(schema_file, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
problems = []


def check(condition, what):
    if not condition:
        problems.append(what)


def records_of(name, output, exit_code):
    lines = output.split(b"\n")
    check(lines[-1] == b"", f"{name}: the output ends with a line end")
    records = []
    for line in lines[:-1]:
        try:
            record = json.loads(line.decode("utf-8", errors="strict"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            problems.append(f"{name}: not a JSON line in UTF-8 ({error}): {line!r}")
            continue
        for error in validator.iter_errors(record):
            problems.append(f"{name}: {error.message} in {record}")
        records.append(record)
    if not records:
        problems.append(f"{name}: no lines")
        return [], {}
    *packages, summary = records
    check(summary.get("record") == "summary", f"{name}: the last line is the summary")
    check(all(p.get("record") == "package" for p in packages), f"{name}: every other line is a package's")
    check([p.get("index") for p in packages] == list(range(1, len(packages) + 1)), f"{name}: indices count from 1")
    check(all(p.get("total") == summary.get("packages") for p in packages), f"{name}: totals agree")
    for kind in ("exported", "nothing_exported", "failed", "stopped"):
        check(summary.get(kind) == sum(p.get("outcome") == kind for p in packages), f"{name}: the {kind} count")
    check(summary.get("not_run") == summary.get("packages", 0) - len(packages), f"{name}: the not_run count")
    check(summary.get("exit_code") == exit_code, f"{name}: exit_code {summary.get('exit_code')} but exited {exit_code}")
    log = summary.get("log", "")
    check(os.path.isfile(log), f"{name}: the log {log!r} exists")
    return packages, summary


with tempfile.TemporaryDirectory() as sandbox:
    game = os.path.join(sandbox, "Game")
    logs = os.path.join(sandbox, "Logs")
    os.makedirs(os.path.join(game, "System"))
    os.makedirs(logs)
    os.symlink(os.path.abspath(standin), os.path.join(game, "System", "ucc"))
    packages = []
    # A plain name, and one with a backslash, a tab and a byte that is no UTF-8.
    for name in (b"Botpack.u", b"Odd\\name\t\xe9.utx"):
        path = os.path.join(sandbox.encode(), name)
        with open(path, "wb") as f:
            f.write(b"package")
        packages.append(path)
    command = [program.encode(), b"--json", b"--game", game.encode(), b"--log", logs.encode(), *packages]
    report = os.path.join(sandbox, "report.txt")

    runs = [
        ("exported", {}, 0, ["exported", "exported"]),
        ("nothing exported", {"UCC_STANDIN_SILENT": "1"}, 0, ["nothing_exported"] * 2),
        ("failed", {"UCC_STANDIN_FAIL": "load"}, 1, ["failed", "failed"]),
        ("stopped", {"UCC_STANDIN_SLEEP_MS": "30000"}, 130, ["stopped"]),
    ]
    for name, settings, expected_exit, outcomes in runs:
        if os.path.exists(report):
            os.remove(report)
        environment = dict(os.environ, UCC_STANDIN_REPORT=report, **settings)
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
        if name == "stopped":
            for _ in range(1000):
                if os.path.exists(report):
                    break
                time.sleep(0.01)
            process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        if process.returncode != expected_exit:
            print(out.decode(errors="replace"))
        check(process.returncode == expected_exit, f"{name}: exit code {process.returncode}, {err!r}")
        lines, summary = records_of(name, out, process.returncode)
        check([p.get("outcome") for p in lines] == outcomes, f"{name}: outcomes {[p.get('outcome') for p in lines]}")
        if lines:
            check(lines[0].get("file") == packages[0].decode(), f"{name}: the file's path")
    odd = json.loads(subprocess.run(command, capture_output=True, check=False).stdout.split(b"\n")[1])
    check(odd.get("package") == "Odd\\name\t\ufffd.utx", f"the odd name reads {odd.get('package')!r}")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
