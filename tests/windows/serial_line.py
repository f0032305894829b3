"""A serial cable from a wine COM port to the emulator.

Makes a pseudo-terminal pair, points the wine prefix's COM port at its slave
side (dosdevices/comN -> /dev/pts/M) and carries bytes between the master side
and one raw-socket connection to the emulator. One query is the cable's own:
"LINE?" answers the line settings that the slave side has at that moment
(baud,data bits,parity,stop bits,flow), so that a test sees what reached the
line rather than what the VISA layer remembers.

usage: serial_line.py <dosdevices link> <emulator host> <emulator port> <seconds>
Prints "ready <slave>" once the link is in place; ends after <seconds> or when
the emulator closes the connection, removing the link.
"""

import os
import pty
import select
import signal
import socket
import sys
import termios
import time

SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}
SIZES = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}
CMSPAR = getattr(termios, "CMSPAR", 0o10000000000)


def line_settings(fd):
    _, iflag, cflag, _, _, ospeed, _ = termios.tcgetattr(fd)
    if not cflag & termios.PARENB:
        parity = "N"
    elif cflag & CMSPAR:
        parity = "M" if cflag & termios.PARODD else "S"
    else:
        parity = "O" if cflag & termios.PARODD else "E"
    flow = []
    if cflag & termios.CRTSCTS:
        flow.append("RTSCTS")
    if iflag & termios.IXON and iflag & termios.IXOFF:
        flow.append("XONXOFF")
    return "%d,%d,%s,%d,%s" % (SPEEDS.get(ospeed, 0), SIZES[cflag & termios.CSIZE], parity,
                              2 if cflag & termios.CSTOPB else 1, "+".join(flow) or "NONE")


def main():
    link, host, port, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    # Stopped by the test script: the link still goes.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    master, slave = pty.openpty()
    # The slave side stays open here too: its settings are read from it, and a
    # pseudo-terminal whose slave is closed by everyone hangs up the master.
    tty = os.ttyname(slave)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(tty, link)
    emulator = socket.create_connection((host, port), timeout=10)
    emulator.setblocking(False)
    print("ready", tty, flush=True)
    end = time.monotonic() + seconds
    pending = b""
    try:
        while time.monotonic() < end:
            ready, _, _ = select.select([master, emulator], [], [], 0.5)
            if master in ready:
                pending += os.read(master, 65536)
                out = b""
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    if line.strip() == b"LINE?":
                        os.write(master, line_settings(slave).encode() + b"\n")
                    else:
                        out += line + b"\n"
                if out:
                    emulator.setblocking(True)
                    emulator.sendall(out)
                    emulator.setblocking(False)
            if emulator in ready:
                data = emulator.recv(65536)
                if not data:
                    break
                os.write(master, data)
    finally:
        if os.path.islink(link) and os.readlink(link) == tty:
            os.unlink(link)


if __name__ == "__main__":
    main()
