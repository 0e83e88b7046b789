"""A client of the program's Automation channel in the standard library only.

The program's objects are reached as `Dispatch` proxies over one connection:
`get(name, *args)` reads a property, `put(name, value, *args)` writes one,
`call(name, *args)` calls a method. Arguments are None (EMPTY), bool, int,
float, str, a `Dispatch` of the same connection, or a list of floats (a 1-D
array of R8). A failed call raises `ChannelError` with its HRESULT, the
exception's wCode and its description.

The frames are those of platform/ipc/automation_channel.md.
"""

import os
import re
import socket
import struct
import subprocess
import time
import uuid

HELLO, ACTIVE_OBJECT, CREATE_INSTANCE, NAMES, INVOKE, RELEASE = 1, 2, 3, 4, 5, 6
VALUE, IDS, EXCEPTION, RESULT, RETRY_LATER, BAD = 7, 8, 9, 10, 11, 12
VERSION = 1
MAX_FRAME = 1 << 20

VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8 = 0, 1, 2, 3, 4, 5
VT_BSTR, VT_DISPATCH, VT_ERROR, VT_BOOL, VT_R8_ARRAY = 8, 9, 10, 11, 0x2005
SENDER, RECEIVER = 0, 1

METHOD, PROPERTYGET, PROPERTYPUT = 1, 2, 4
DISPID_PROPERTYPUT = -3
DISP_E_EXCEPTION = 0x80020009

APPLICATION_CLASS = "{00021A20-0000-0000-C000-000000000046}"


class ChannelError(Exception):
    def __init__(self, hresult, wcode=0, description=""):
        super().__init__("HRESULT 0x%08X wCode %d %s" % (hresult & 0xFFFFFFFF, wcode, description))
        self.hresult = hresult & 0xFFFFFFFF
        self.wcode = wcode
        self.description = description


def display_tag():
    """The display part of the copies' folder's name, as the program makes it."""
    x = os.environ.get("DISPLAY", "")
    wayland = os.environ.get("WAYLAND_DISPLAY", "")
    name = x or ("wayland-" + wayland if wayland else "")
    if not name:
        return "none"
    if x:
        colon = name.rfind(":")
        if colon >= 0:
            dot = name.find(".", colon)
            if dot >= 0:
                name = name[:dot]
    return re.sub(r"[^A-Za-z0-9.\-]", "_", name)


def folder():
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    base = runtime if runtime.startswith("/") else (
        os.environ.get("TMPDIR", "") if os.environ.get("TMPDIR", "").startswith("/") else "/tmp")
    return os.path.join(base, "plexa-%d-%s" % (os.getuid(), display_tag()))


def entry_copy(kind, clsid):
    """The process id an entry of the folder names, or 0."""
    try:
        with open(os.path.join(folder(), "%s-%s" % (kind, clsid.upper())), "rb") as f:
            text = f.read(32)
    except OSError:
        return 0
    m = re.fullmatch(rb"([0-9]+)\n", text)
    return int(m.group(1)) if m else 0


def _guid_bytes(clsid):
    return uuid.UUID(clsid.strip("{}")).bytes_le


def _text(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


class _Reader:
    def __init__(self, body):
        self.body, self.at = body, 0

    def take(self, n):
        if self.at + n > len(self.body):
            raise ChannelError(0x8000FFFF, 0, "short frame from the program")
        b = self.body[self.at:self.at + n]
        self.at += n
        return b

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))

    def text(self):
        (n,) = self.unpack("I")
        return self.take(n).decode("utf-8")


class Dispatch:
    """An object of the program, by its handle on one connection."""

    def __init__(self, connection, handle):
        self._connection, self._handle, self._held = connection, handle, 1
        self._ids = {}

    def _id(self, name):
        if name not in self._ids:
            self._ids[name] = self._connection.names(self._handle, [name])[0]
        return self._ids[name]

    def get(self, name, *args):
        return self._connection.invoke(self._handle, self._id(name), PROPERTYGET | METHOD, list(args))

    def put(self, name, value, *args):
        return self._connection.invoke(self._handle, self._id(name), PROPERTYPUT, list(args) + [value],
                                       named=[DISPID_PROPERTYPUT])

    def call(self, name, *args):
        return self._connection.invoke(self._handle, self._id(name), METHOD | PROPERTYGET, list(args))

    def release(self):
        """Lets the program's object go now rather than when this proxy is collected."""
        if self._held and self._connection:
            self._connection.forget(self)

    def __del__(self):
        try:
            self.release()
        except Exception:
            pass


class Connection:
    """One connection to a copy of the program."""

    def __init__(self, pid, timeout=None):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(folder(), "%d.automation" % pid))
        self.sock.settimeout(timeout)
        self.proxies = {}
        self.releases = []
        self.client_objects = {}  # handle -> Python object called back
        self.pid = pid
        self._send(struct.pack("<BII", HELLO, VERSION, os.getpid()))
        answer = self._next()
        if answer[0] != HELLO:
            raise ChannelError(0x8000FFFF, 0, "no greeting")

    def close(self):
        if self.sock:
            self.sock.close()
            self.sock = None

    # ---- frames ----
    def _send(self, body):
        if self.releases:
            pending, self.releases = self.releases, []
            for handle, count in pending:
                self._raw(struct.pack("<BII", RELEASE, handle, count))
        self._raw(body)

    def _raw(self, body):
        if not self.sock:
            raise ChannelError(0x80010108, 0, "disconnected")
        self.sock.sendall(struct.pack("<I", len(body)) + body)

    def _recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                self.close()
                raise ChannelError(0x80010108, 0, "the program closed the connection")
            data += chunk
        return data

    def _next(self):
        (n,) = struct.unpack("<I", self._recv(4))
        if n == 0 or n > MAX_FRAME:
            raise ChannelError(0x8000FFFF, 0, "frame length out of range")
        return self._recv(n)

    # ---- values ----
    def _value(self, v):
        if v is None:
            return struct.pack("<H", VT_EMPTY)
        if isinstance(v, bool):
            return struct.pack("<HH", VT_BOOL, 0xFFFF if v else 0)
        if isinstance(v, int):
            if -2**31 <= v < 2**31:
                return struct.pack("<Hi", VT_I4, v)
            return struct.pack("<Hd", VT_R8, float(v))
        if isinstance(v, float):
            return struct.pack("<Hd", VT_R8, v)
        if isinstance(v, str):
            return struct.pack("<H", VT_BSTR) + _text(v)
        if isinstance(v, Dispatch):
            if v._connection is not self:
                raise ChannelError(0x80070057, 0, "an object of another connection")
            return struct.pack("<HBI", VT_DISPATCH, RECEIVER, v._handle)
        if isinstance(v, (list, tuple)):
            return struct.pack("<HI", VT_R8_ARRAY, len(v)) + b"".join(struct.pack("<d", float(x)) for x in v)
        if hasattr(v, "channel_invoke"):
            handle = id(v) & 0x7FFFFFFF or 1
            self.client_objects[handle] = v
            return struct.pack("<HBI", VT_DISPATCH, SENDER, handle)
        raise ChannelError(0x80020005, 0, "a value the channel does not carry: %r" % (v,))

    def _read_value(self, r):
        (vt,) = r.unpack("H")
        if vt in (VT_EMPTY, VT_NULL):
            return None
        if vt == VT_I2:
            return r.unpack("h")[0]
        if vt in (VT_I4, VT_ERROR):
            return r.unpack("i")[0]
        if vt == VT_R4:
            return r.unpack("f")[0]
        if vt == VT_R8:
            return r.unpack("d")[0]
        if vt == VT_BOOL:
            return r.unpack("H")[0] != 0
        if vt == VT_BSTR:
            return r.text()
        if vt == VT_DISPATCH:
            side, handle = r.unpack("BI")
            if handle == 0:
                return None
            if side == RECEIVER:
                return self.client_objects.get(handle)
            proxy = self.proxies.get(handle)
            if proxy is not None and proxy._held:
                proxy._held += 1
                return proxy
            proxy = Dispatch(self, handle)
            self.proxies[handle] = proxy
            return proxy
        if vt == VT_R8_ARRAY:
            (n,) = r.unpack("I")
            return list(r.unpack("%dd" % n))
        raise ChannelError(0x80020008, 0, "value type %d" % vt)

    def forget(self, proxy):
        if self.proxies.get(proxy._handle) is proxy:
            del self.proxies[proxy._handle]
        if self.sock and proxy._held:
            self.releases.append((proxy._handle, proxy._held))
        proxy._held = 0

    # ---- calls ----
    def _call(self, body):
        """Sends a request and answers the program's calls back until its answer comes."""
        started = time.monotonic()
        while True:
            self._send(body)
            while True:
                answer = self._next()
                kind = answer[0]
                if kind in (VALUE, IDS, EXCEPTION, RESULT, RETRY_LATER):
                    break
                if kind == BAD:
                    r = _Reader(answer[1:])
                    (code,) = r.unpack("H")
                    self.close()
                    raise ChannelError(0x8000FFFF, code, r.text())
                self._serve(answer)
            if kind != RETRY_LATER:
                return answer
            # The program is modal: the call is retried for a while.
            if time.monotonic() - started > 30:
                raise ChannelError(0x80010001, 0, "the program kept putting the call off")
            time.sleep(0.05)

    def _serve(self, body):
        """A call back to one of this client's objects."""
        r = _Reader(body[1:])
        kind = body[0]
        if kind == RELEASE:
            handle, count = r.unpack("II")
            return
        if kind == NAMES:
            (handle,) = r.unpack("I")
            (n,) = r.unpack("B")
            names = [r.text() for _ in range(n)]
            target = self.client_objects.get(handle)
            ids = [target.channel_id(name) if target else -1 for name in names]
            self._raw(struct.pack("<BB", IDS, len(ids)) + b"".join(struct.pack("<i", i) for i in ids))
            return
        if kind == INVOKE:
            handle, dispid, flags, argc = r.unpack("IiHB")
            args = [self._read_value(r) for _ in range(argc)]
            target = self.client_objects.get(handle)
            try:
                result = target.channel_invoke(dispid, flags, list(reversed(args))) if target else None
                self._raw(struct.pack("<B", VALUE) + self._value(result))
            except ChannelError as e:
                self._raw(struct.pack("<BII", RESULT, e.hresult, 0))
            return
        self.close()
        raise ChannelError(0x8000FFFF, 0, "unexpected frame %d" % kind)

    def _answer(self, answer):
        r = _Reader(answer[1:])
        kind = answer[0]
        if kind == VALUE:
            return self._read_value(r)
        if kind == EXCEPTION:
            wcode, scode = r.unpack("Hi")
            source = r.text()
            description = r.text()
            raise ChannelError(DISP_E_EXCEPTION, wcode, description or source)
        if kind == RESULT:
            hr, _ = r.unpack("II")
            raise ChannelError(hr)
        raise ChannelError(0x8000FFFF, 0, "unexpected answer %d" % kind)

    def names(self, handle, names):
        body = struct.pack("<BIB", NAMES, handle, len(names)) + b"".join(_text(n) for n in names)
        answer = self._call(body)
        if answer[0] == IDS:
            r = _Reader(answer[1:])
            (n,) = r.unpack("B")
            ids = list(r.unpack("%di" % n))
            if -1 in ids:
                raise ChannelError(0x80020006, 0, "unknown name: %s" % names[ids.index(-1)])
            return ids
        return self._answer(answer)

    def invoke(self, handle, dispid, flags, args, named=()):
        # The dispatch order: the last argument first.
        ordered = list(reversed(args))
        body = struct.pack("<BIiHB", INVOKE, handle, dispid, flags, len(ordered))
        body += b"".join(self._value(a) for a in ordered)
        body += struct.pack("<B", len(named)) + b"".join(struct.pack("<i", n) for n in named)
        return self._answer(self._call(body))

    def request(self, kind, clsid):
        return self._answer(self._call(struct.pack("<B", kind) + _guid_bytes(clsid)))


def get_active_object(clsid=APPLICATION_CLASS):
    """The active copy's object of the class (its Application)."""
    pid = entry_copy("active", clsid)
    if not pid:
        raise ChannelError(0x800401E3, 0, "no active object")
    return Connection(pid).request(ACTIVE_OBJECT, clsid)


def start(program, clsid=APPLICATION_CLASS, env=None, wait=60):
    """Starts the program with "/Automation" (an argument vector, no shell)
    and makes the class's object in it. Returns (object, process)."""
    process = subprocess.Popen([program, "/Automation"], env=env, stdin=subprocess.DEVNULL)
    until = time.monotonic() + wait
    while True:
        pid = entry_copy("class", clsid)
        if pid == process.pid:
            try:
                return Connection(pid).request(CREATE_INSTANCE, clsid), process
            except (OSError, ChannelError):
                pass
        if process.poll() is not None:
            raise ChannelError(0x80080005, 0, "the program ended with %d before serving" % process.returncode)
        if time.monotonic() > until:
            process.kill()
            raise ChannelError(0x80080005, 0, "the program never offered its class")
        time.sleep(0.02)
