#!/usr/bin/python3
"""A developer tool of our own, written from the link's framing (a four-letter
code, a little-endian 32-bit payload length, the payload), drives the built
player over the debug link: the start handshake, breakpoints and stepping,
the stack report checked against Lua's own debug library, evaluation, the
remote console, both profilers, network files and malformed input."""
import concurrent.futures
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PLAYER = os.environ.get("QM_PLAYER", "")
DEMO = os.environ.get("QM_DEMO_GAME", "")

# The probe script replaces the demo's cloud script; its lines are numbered
# as the player's Lua sees them.
PROBE_LINES = [
    'local ticks = 0',                                   # 1
    'local label = "probe"',                             # 2
    'local function twice(n)',                           # 3
    '  local doubled = n * 2',                           # 4
    '  return doubled',                                  # 5
    'end',                                               # 6
    'function probeMainLoop()',                          # 7
    '  ticks = ticks + 1',                               # 8
    '  local t = {10, 20}',                              # 9
    '  local d = twice(ticks)',                          # 10
    '  ticks = ticks + d - d',                           # 11
    '  if ticks % 30 == 1 then print(label .. " tick " .. ticks) end',  # 12
    'end',                                               # 13
    'registerEventHandler("mainLoop", "probeMainLoop")',  # 14
]

# What Lua's own debug library says of probeMainLoop's upvalues and locals,
# in the value texts the stack report uses: one "name|type|value" line per
# variable, upvalues first, then "#", then the locals.
ORACLE = r'''(function()
  local types = {["nil"]=0, boolean=1, number=3, string=4, table=5, ["function"]=6, userdata=7, thread=8}
  local function fmt(v, expand)
    local t = type(v)
    if t == "nil" then return "nil" end
    if t == "boolean" then return v and "1" or "0" end
    if t == "number" then return string.format("%f", v) end
    if t == "string" then return v end
    if t == "table" then
      if not expand then return "{...}" end
      local s, first = "{", true
      for k, x in next, v do
        if #s < 100 then
          if not first then s = s .. "," end
          first = false
          if type(k) == "number" then
            local w = k >= 0 and math.floor(k) or math.ceil(k)
            if w ~= 0 then s = s .. string.format("%d", w) .. "=" end
          elseif type(k) == "string" then s = s .. k .. "="
          else s = s .. "<key>=" end
          s = s .. fmt(x, false)
        end
      end
      return s .. "}"
    end
    return t
  end
  local out = {}
  for i = 1, 100 do
    local n, v = debug.getupvalue(probeMainLoop, i)
    if not n then break end
    out[#out + 1] = n .. "|" .. types[type(v)] .. "|" .. fmt(v, true)
  end
  out[#out + 1] = "#"
  local level
  for l = 1, 50 do
    local info = debug.getinfo(l, "f")
    if not info then break end
    if info.func == probeMainLoop then level = l break end
  end
  for i = 1, 100 do
    local n, v = debug.getlocal(level, i)
    if not n then break end
    out[#out + 1] = n .. "|" .. types[type(v)] .. "|" .. fmt(v, true)
  end
  return table.concat(out, "\n")
end)()'''


def frame(code, payload=b""):
    if isinstance(payload, str):
        payload = payload.encode()
    return code.encode() + struct.pack("<I", len(payload)) + payload


class Reader:
    """Reads the ';'-closed fields of a payload."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def done(self):
        return self.at >= len(self.data)

    def field(self):
        end = self.data.index(b";", self.at)
        value, self.at = self.data[self.at:end], end + 1
        return value

    def int(self):
        return int(self.field())

    def real(self):
        return float(self.field())

    def text(self):
        n = self.int()
        value = self.data[self.at:self.at + n]
        if self.data[self.at + n:self.at + n + 1] != b";":
            raise ValueError("a counted text is not closed at %d" % self.at)
        self.at += n + 1
        return value.decode()


def parse_block(text):
    r, out = Reader(text.encode()), []
    while not r.done():
        out.append((r.text(), r.int(), r.text()))
    return out


def parse_stack(payload):
    r = Reader(payload)
    error, levels = r.text(), []
    while not r.done():
        levels.append({"source": r.text(), "name": r.text(), "line": r.int(),
                       "upvalues": parse_block(r.text()), "locals": parse_block(r.text())})
    return error, levels


def parse_zones(r):
    zones = []
    for _ in range(r.int()):
        zone = {"category": r.int(), "duration": r.real(), "start": r.real(), "name": r.text()}
        zone["children"] = parse_zones(r)
        zones.append(zone)
    return zones


def parse_frame(payload):
    r = Reader(payload)
    total, roots = r.real(), parse_zones(r)
    threads = []
    for _ in range(r.int()):
        threads.append({"category": r.int(), "thread": r.int(), "duration": r.real(), "start": r.real(),
                        "name": r.text()})
    if not r.done():
        raise ValueError("bytes after the frame record")
    return total, roots, threads


def parse_profile_nodes(r, count):
    nodes = []
    for _ in range(count):
        node = {"total": r.real(), "self": r.real(), "name": r.text()}
        node["children"] = parse_profile_nodes(r, r.int())
        nodes.append(node)
    return nodes


class Tool:
    """The developer tool's end of the link: listens on loopback, takes the
    player's connection, collects its log lines and serves files when asked."""

    def __init__(self, files=None):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(2)
        self.port = self.listener.getsockname()[1]
        self.conn, self.buffer, self.log = None, b"", []
        self.files, self.handles, self.requests = files, {}, []
        self.pending = []

    def close(self):
        if self.conn:
            self.conn.close()
        self.listener.close()

    def accept(self, timeout=60):
        self.listener.settimeout(timeout)
        self.conn, _ = self.listener.accept()
        self.buffer = b""

    def send(self, code, payload=b""):
        self.conn.sendall(frame(code, payload))

    def _serve(self, code, payload):
        if code == "LOGM":
            self.log.append(payload.decode(errors="replace"))
            return True
        if self.files is None or code not in ("OPEN", "READ", "EXIS", "CLOS"):
            return False
        self.requests.append((code, payload))
        r = Reader(payload)
        if code in ("OPEN", "EXIS"):
            path = self._local(r.text())
            if code == "EXIS":
                self.send("EXIS", b"1" if path and os.path.isfile(path) else b"")
            elif path and os.path.isfile(path):
                handle = len(self.handles) + 1
                with open(path, "rb") as f:
                    self.handles[handle] = f.read()
                self.send("OPEN", "%d;%d;" % (handle, len(self.handles[handle])))
            else:
                self.send("OPEN", b"")
        elif code == "READ":
            handle, position, count = r.int(), r.int(), r.int()
            data = self.handles.get(handle, b"")
            self.send("READ", data[position:position + count])
        return True

    def _local(self, path):
        parts = [p for p in path.replace("\\", "/").split("/") if p not in ("", ".")]
        if not parts or ".." in parts:
            return None
        return os.path.join(self.files, *parts)

    def receive(self, timeout=60, log_text=None):
        """The next message that is not a log line or a file request; with
        log_text, also a log line that holds it."""
        if self.pending and log_text is None:
            return self.pending.pop(0)
        deadline = time.monotonic() + timeout
        while True:
            while len(self.buffer) >= 8:
                length = struct.unpack("<I", self.buffer[4:8])[0]
                if len(self.buffer) < 8 + length:
                    break
                code = self.buffer[:4].decode()
                payload, self.buffer = self.buffer[8:8 + length], self.buffer[8 + length:]
                if not self._serve(code, payload):
                    return code, payload
                if log_text is not None and code == "LOGM" and log_text in self.log[-1]:
                    return code, payload
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no message from the player")
            ready, _, _ = select.select([self.conn], [], [], left)
            if ready:
                data = self.conn.recv(65536)
                if not data:
                    raise ConnectionError("the player closed the link")
                self.buffer += data

    def expect(self, wanted, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            code, payload = self.receive(max(0.01, deadline - time.monotonic()))
            if code == wanted:
                return payload

    def wait_for_log(self, text, timeout=60):
        """Waits for a log line holding text; other messages stay for
        receive."""
        deadline = time.monotonic() + timeout
        while not any(text in line for line in self.log):
            try:
                code, payload = self.receive(max(0.01, deadline - time.monotonic()), text)
            except TimeoutError:
                break
            if code != "LOGM":
                self.pending.append((code, payload))
        return any(text in line for line in self.log)

    def console(self, command):
        """Types a command line into the console and presses Return."""
        self.send("CONS", "Char;" + command)
        self.send("CONS", "Down;13;0")


class PlayerRun:
    def __init__(self, game, *options):
        self.home = tempfile.mkdtemp(prefix="qm-link-")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=self.home,
                   XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_RUNTIME_DIR=self.home)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen([PLAYER, game, *options], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def log(self):
        """What the player's messages.log files hold now."""
        text = ""
        for folder, _, names in os.walk(self.home):
            if "messages.log" in names:
                with open(os.path.join(folder, "messages.log"), errors="replace") as f:
                    text += f.read()
        return text

    def wait(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.home, ignore_errors=True)


def make_probe_game(folder):
    """A copy of the demo whose cloud script is the probe; answers the game
    file and the probe's chunk name, "(table id,object id)"."""
    game_folder = os.path.join(folder, "game")
    shutil.copytree(DEMO, game_folder)
    path = os.path.join(game_folder, "game.qzt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    script = "<br/>".join(PROBE_LINES) + "<br/>"
    escaped = script.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
    table = re.search(r'<Scripts [^>]*tableId="(\d+)"', text).group(1)
    match = re.search(r'<Script name="Clouds" id="(\d+)"[^>]*?ScriptScript="([^"]*)"', text)
    text = text[:match.start(2)] + escaped + text[match.end(2):]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path, "(%s,%s)" % (table, match.group(1))


class DebugLinkPeerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qm-peer-")
        self.game, self.chunk = make_probe_game(self.folder)
        self.tool = Tool()

    def tearDown(self):
        self.tool.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, *options):
        run = PlayerRun(self.game, "-deb", "127.0.0.1:%d" % self.tool.port, *options)
        self.addCleanup(run.wait, 1)
        self.tool.accept()
        return run

    def start_playing(self):
        """A player past the start, its probe running."""
        run = self.start()
        self.tool.expect("INIT")
        self.tool.send("STRT")
        self.assertTrue(self.tool.wait_for_log("probe tick 1"))
        return run

    # The engine calls the handler, so Lua knows no name for it.
    def stop_at(self, line, name=""):
        error, levels = parse_stack(self.tool.expect("LSTA"))
        self.assertEqual(self.tool.expect("LBRK", 10), b"")
        self.assertEqual((levels[0]["source"], levels[0]["name"], levels[0]["line"]), (self.chunk, name, line))
        return error, levels

    def evaluate(self, expression):
        self.tool.send("LVAL", expression)
        r = Reader(self.tool.expect("LVAL", 10))
        self.assertEqual(r.text(), expression)
        return r.text()

    def test_breakpoints_stepping_evaluation_console_and_exit(self):
        tool = self.tool
        run = self.start()
        self.assertEqual(tool.expect("INIT"), b"")
        # Before the start only breakpoints count: the removal, the console
        # and an unknown code are dropped. Malformed fields read as empty or
        # 0, and a breakpoint file without its line is kept (line 0) and never
        # hit. Two messages go out in one write, one in pieces.
        tool.conn.sendall(frame("LSET", "%s;10;%s;4;" % (self.chunk, self.chunk)) + frame("LDEL", "%s;10;" % self.chunk))
        split = frame("ZZZZ", "junk;") + frame("CONS", "Down") + frame("LSET", "nowhere;")
        for i in range(0, len(split), 5):
            tool.conn.sendall(split[i:i + 5])
            time.sleep(0.01)
        tool.send("STRT")

        # At the breakpoint: the report's variables are what Lua's debug
        # library says of the same function, and the engine hook is last.
        error, levels = self.stop_at(10)
        self.assertEqual(error, "")
        self.assertEqual(levels[-1], {"source": "#MainLoop", "name": "", "line": -1, "upvalues": [], "locals": []})
        oracle = self.evaluate(ORACLE).split("\n")
        split_at = oracle.index("#")
        expected_up = [tuple(line.split("|", 2)) for line in oracle[:split_at]]
        expected_locals = [tuple(line.split("|", 2)) for line in oracle[split_at + 1:]]
        shown = lambda block: [(n, str(t), v) for n, t, v in block]
        self.assertEqual(shown(levels[0]["upvalues"]), expected_up)
        # The same locals by name, the registers beyond the named ones
        # ("(temporary)") included; these hold whatever the running code left
        # there, which differs once the oracle runs.
        names = lambda entries: [e[0] for e in entries]
        self.assertEqual(names(levels[0]["locals"]), names(expected_locals))
        named = lambda entries: [e for e in entries if not e[0].startswith("(")]
        self.assertEqual(named(shown(levels[0]["locals"])), named(expected_locals))
        self.assertIn(("t", "5", "{1=10.000000,2=20.000000}"), expected_locals)
        self.assertIn("ticks", [n for n, _, _ in expected_up])

        # The script's text by its reference; a reference that names nothing
        # gets no answer (the next answer is the evaluation's).
        tool.send("LSRC", self.chunk)
        self.assertEqual(tool.expect("LSRC", 10).decode(), "<br/>".join(PROBE_LINES) + "<br/>")
        tool.send("LSRC", "(99,99)")
        # A compile error is the value text.
        self.assertIn("unexpected symbol near <eof>", self.evaluate("1+"))
        # Lua quotes an unclosed string whole; the answer is cut short.
        unclosed = self.evaluate('"' + "x" * 100000)
        self.assertIn("unfinished string", unclosed)
        self.assertLess(len(unclosed), 400)
        self.assertEqual(self.evaluate("type(probeMainLoop)"), "function")
        self.assertEqual(self.evaluate("{10, 20}"), "{1=10.000000,2=20.000000}")

        # Step over the call of twice, whose breakpoint is not taken.
        tool.send("LSTO")
        self.stop_at(11)
        # On to the next frame's line 10, into twice, then out of it.
        tool.send("LCON")
        self.stop_at(10)
        tool.send("LCON")
        _, levels = self.stop_at(4, "twice")
        self.assertEqual((levels[1]["source"], levels[1]["line"]), (self.chunk, 10))
        # The second frame: ticks, and so n, is 2.
        self.assertEqual(levels[0]["locals"][0], ("n", 3, "2.000000"))
        tool.send("LRET")
        self.stop_at(11)
        # Step into the next line, then out of the function the engine
        # called: the next line of any Lua function stops.
        tool.send("LSTP")
        self.stop_at(12)
        tool.send("LRET")
        error, levels = parse_stack(tool.expect("LSTA", 30))
        tool.expect("LBRK", 10)
        self.assertGreater(levels[0]["line"], 0)
        # Stepping is over: the breakpoints are taken again.
        tool.send("LCON")
        self.stop_at(10)
        tool.send("LCON")
        self.stop_at(4, "twice")
        tool.send("LDEL", "%s;4;%s;10;" % (self.chunk, self.chunk))
        tool.send("LCON")

        # The remote console runs a command; its output comes as log lines.
        tool.send("CONS", "Console;1")
        tool.console("EXEC print('remote ' .. 6 * 7)")
        self.assertTrue(tool.wait_for_log("remote 42"), "\n".join(tool.log[-20:]))
        self.assertTrue(any("probe tick" in line for line in tool.log))

        # A pause stops at the next Lua event; then the tool ends the player.
        tool.send("CONS", "Console;0")
        tool.send("LPAU")
        tool.expect("LSTA")
        tool.expect("LBRK")
        self.assertEqual(tool.pending, [])
        tool.send("EXIT")
        self.assertEqual(run.wait(), 0)

    def test_frame_profile_each_frame_with_sorted_roots(self):
        tool = self.tool
        run = self.start("-prof", "frame")
        tool.expect("INIT")
        tool.send("LSET", "%s;8;" % self.chunk)
        tool.send("STRT")
        frames = [parse_frame(tool.expect("PFFR")) for _ in range(8)]
        # Frame profiling keeps the debugger out: no breakpoint, no pause.
        tool.send("LPAU")
        for _ in range(5):
            code, _ = tool.receive()
            self.assertEqual(code, "PFFR")
        # A normal end without Lua profiling sends no Lua profile and does
        # not pause for it.
        tool.send("CONS", "Console;1")
        tool.console("EXEC os.exit(0)")
        asked = time.monotonic()
        codes = set()
        with self.assertRaises(ConnectionError):
            while True:
                codes.add(tool.receive(30)[0])
        self.assertEqual(run.wait(), 0)
        self.assertLess(time.monotonic() - asked, 4.0)
        self.assertNotIn("PFLU", codes)

        def check_sorted(zones, level):
            durations = [z["duration"] for z in zones]
            if level <= 5:
                self.assertEqual(durations, sorted(durations, reverse=True))
            for z in zones:
                check_sorted(z["children"], level + 1)

        for total, roots, _ in frames:
            self.assertAlmostEqual(total, sum(z["duration"] for z in roots), delta=1e-5 * (len(roots) + 1))
            check_sorted(roots, 1)
            # Among the roots: the tick and the drawing, both without a name.
            self.assertTrue({(4, ""), (3, "")} <= {(z["category"], z["name"]) for z in roots}, roots)
        names = {c["name"] for _, roots, _ in frames for z in roots for c in z["children"]}
        self.assertIn("Sound", names)

    def test_lua_profile_at_shutdown(self):
        tool = self.tool
        run = self.start("-prof", "lua")
        tool.expect("INIT")
        tool.send("STRT")
        self.assertTrue(tool.wait_for_log("probe tick 31"))
        # A normal end, so that the shutdown sends the profile.
        tool.send("CONS", "Console;1")
        tool.console("EXEC os.exit(0)")
        r = Reader(tool.expect("PFLU", 60))
        roots = parse_profile_nodes(r, r.int())
        self.assertTrue(r.done())
        self.assertEqual(run.wait(), 0)

        found = []

        def check(nodes, parent):
            totals = [n["total"] for n in nodes]
            self.assertEqual(totals, sorted(totals, reverse=True))
            for n in nodes:
                inner = sum(c["total"] for c in n["children"])
                self.assertAlmostEqual(n["total"], n["self"] + inner, delta=1e-5 * (len(n["children"]) + 2))
                found.append((parent, n["name"]))
                check(n["children"], n["name"])

        check(roots, None)
        # The script's object reference reads as its name; twice is called
        # from line 10 of the main-loop handler.
        self.assertTrue(any(p and p.startswith("Clouds:0") and n == "Clouds:10:twice" for p, n in found), found)

    def test_network_files_serve_the_game(self):
        tool = self.tool
        tool.files = os.path.dirname(self.game)
        # The local folder holds only the start of a project file: the rest
        # of the game comes over the link.
        local = os.path.join(self.folder, "local")
        os.mkdir(local)
        with open(os.path.join(local, "game.qzt"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        run = PlayerRun(os.path.join(local, "game.qzt"), "-net", "-deb", "127.0.0.1:%d" % tool.port)
        self.addCleanup(run.wait, 1)
        tool.accept()
        tool.expect("INIT")
        tool.send("STRT")
        self.assertTrue(tool.wait_for_log("probe tick 1"), "\n".join(tool.log[-30:]))
        opened = [Reader(p).text() for c, p in tool.requests if c == "OPEN"]
        self.assertIn("game.qzt", opened)
        self.assertTrue(any(p.startswith("pictures") for p in opened), opened)
        # The player may be reading a file when the exit comes: the tool goes
        # on serving until the player closes the link.
        tool.send("EXIT")
        with self.assertRaises(ConnectionError):
            tool.receive(60)
        self.assertEqual(run.wait(), 0)

    def test_malformed_input_never_crashes(self):
        tool = self.tool
        run = self.start_playing()
        for payload in ["", "Down", "Down;x;y", "Char", "Diag;abc", "Console;2", "Nothing;1", ";;;"]:
            tool.send("CONS", payload)
        tool.send("LSET", ";;;")
        tool.send("LDEL", "x")
        tool.send("LCON")
        tool.send("QQQQ", "\xff")
        # The peer goes away without a word; the player connects again to
        # the same place, without SIGPIPE and without a new handshake.
        tool.conn.close()
        tool.accept()
        tool.send("CONS", "Console;1")
        tool.console("EXEC print('after the reconnection')")
        self.assertTrue(tool.wait_for_log("after the reconnection"))
        # Headers no message starts with: a length near 4 GiB, one past the
        # limit, a code of other bytes than letters. The player neither waits
        # for (nor reads) that much nor takes what follows as a payload: it
        # drops that connection, connects again and reads the new one from
        # its start.
        for n, bad in enumerate([b"CONS" + struct.pack("<I", 0xFFFFFFF0) + b"Console;1",
                                 b"LSET" + struct.pack("<I", (256 << 20) + 1) + b"x;1;",
                                 b"\x00\x9f\x10C" + struct.pack("<I", 12) + b"Console;1" + frame("EXIT")]):
            tool.conn.sendall(bad)
            with self.assertRaises(ConnectionError):
                deadline = time.monotonic() + 30
                while time.monotonic() < deadline:
                    tool.receive(max(0.01, deadline - time.monotonic()))
            tool.accept()
            tool.send("CONS", "Console;1")
            tool.console("EXEC print('resynchronised %d')" % n)
            self.assertTrue(tool.wait_for_log("resynchronised %d" % n), "\n".join(tool.log[-20:]))
        self.assertIsNone(run.process.poll())
        tool.send("EXIT")
        self.assertEqual(run.wait(), 0)


    # A tool that keeps the player waiting: each time SIGTERM still ends it,
    # normally, within 5 seconds.
    # Answers what the player logged.
    def end_within_5s(self, run):
        run.process.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        try:
            code = run.process.wait(30)
        except subprocess.TimeoutExpired:
            code = None
        log = run.log()
        self.assertEqual(run.wait(1), code)
        self.assertEqual(code, 0)
        self.assertLess(time.monotonic() - asked, 5.0)
        return log

    def start_stopped(self):
        """A player stopped in the debugger by the tool's pause."""
        run = self.start_playing()
        self.tool.send("LPAU")
        self.tool.expect("LSTA")
        self.tool.expect("LBRK")
        return run

    def test_a_tool_that_never_says_start(self):
        run = self.start()
        self.tool.expect("INIT")
        time.sleep(0.5)
        self.end_within_5s(run)

    def test_a_tool_that_pauses_the_game_and_goes_silent(self):
        run = self.start_stopped()
        time.sleep(0.5)
        self.end_within_5s(run)

    # The evaluation runs inside the debugger's hook, where Lua calls no hook
    # and the quit check cannot stop it: the watchdog ends the game, and its
    # line does not wait for the link that the stopped game holds.
    def test_an_evaluation_that_never_returns(self):
        run = self.start_stopped()
        self.tool.send("LVAL", "(function() while true do end end)()")
        time.sleep(0.5)
        self.assertIn("the watchdog ends it", self.end_within_5s(run))

    def test_a_tool_that_stops_reading_loses_log_lines_not_the_game(self):
        tool = self.tool
        # A fixed receive window keeps the system's buffers far below what
        # comes.
        tool.listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        run = self.start_playing()
        # Far more log lines than the link holds while the tool reads none.
        tool.send("CONS", "Console;1")
        tool.console("EXEC for i = 1, 20000 do print(string.rep('x', 500)) end print('after the flood')")
        deadline = time.monotonic() + 60
        flooded, text = False, ""
        while not flooded and time.monotonic() < deadline:
            text = run.log()
            flooded = "after the flood" in text
            time.sleep(0.2)
        self.assertTrue(flooded, "the game stopped while the tool did not read:\n" + text[-3000:])
        self.assertIsNone(run.process.poll())
        # Reading again, the tool finds whole messages and a link that works.
        tool.console("EXEC print('still linked')")
        self.assertTrue(tool.wait_for_log("still linked"), "\n".join(tool.log[-5:])[-2000:])
        self.end_within_5s(run)

def run_side_by_side(names, verbose):
    """Runs the cases four at a time: each plays a player and a tool of its
    own and mostly waits on them. Answers whether every case passed."""
    loader = unittest.TestLoader()
    module = sys.modules[__name__]
    suite = loader.loadTestsFromNames(names, module) if names else loader.loadTestsFromModule(module)

    def cases(tests):
        for test in tests:
            if isinstance(test, unittest.TestSuite):
                yield from cases(test)
            else:
                yield test

    def run(case):
        result = unittest.TestResult()
        started = time.monotonic()
        case.run(result)
        return case, result, time.monotonic() - started

    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        runs = list(pool.map(run, list(cases(suite))))
    bad = 0
    for case, result, seconds in runs:
        problems = result.failures + result.errors
        bad += len(problems) + len(result.unexpectedSuccesses)
        if verbose or problems:
            print("%s ... %s (%.1f s)" % (case.id(), "FAIL" if problems else "ok", seconds), file=sys.stderr)
        for _, trace in problems:
            print(trace, file=sys.stderr)
    print("Ran %d tests in %.1f s: %s" % (len(runs), time.monotonic() - started, "FAILED" if bad else "OK"),
          file=sys.stderr)
    return bad == 0 and bool(runs)


if __name__ == "__main__":
    if not PLAYER or not DEMO:
        sys.exit("QM_PLAYER names the player and QM_DEMO_GAME the demo game's folder")
    arguments = sys.argv[1:]
    sys.exit(0 if run_side_by_side([a for a in arguments if not a.startswith("-")], "-v" in arguments) else 1)
