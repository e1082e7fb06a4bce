#!/usr/bin/env python3
"""Sends each argument to Audacity's mod-script-pipe as one command and
prints the reply; fails when the pipe does not appear within 60 s."""

import os
import sys
import time

uid = os.getuid()
to_path, from_path = f"/tmp/audacity_script_pipe.to.{uid}", f"/tmp/audacity_script_pipe.from.{uid}"
for _ in range(120):
    if os.path.exists(to_path) and os.path.exists(from_path):
        break
    time.sleep(0.5)
else:
    sys.exit("no script pipe from Audacity within 60 s")

# The module makes its pipes while Audacity starts; a command sent before its
# first project window is up is lost.
time.sleep(5)

with open(to_path, "w") as to, open(from_path) as replies:
    for command in sys.argv[1:]:
        to.write(command + "\n")
        to.flush()
        reply = []
        while True:
            line = replies.readline()
            if not line or (line == "\n" and reply):
                break
            reply.append(line.rstrip("\n"))
        print(f"{command}: {' / '.join(reply)}", flush=True)
