"""A Wayland socket between clients and their compositor that passes every
byte and file descriptor on (SCM_RIGHTS: the shared-memory pools of a
client's buffers, the compositor's keymaps) until the test cuts it: then each
client sees its compositor close the connection, as when the compositor ends
a client, while the compositor, its XWayland and everything else on it go on.

  proxy = WaylandProxy(compositor_socket, path)   # clients connect to `path`
  proxy.cut()                                      # every client's connection ends
"""

import array
import os
import socket
import threading

# More than libwayland sends with one message (28).
MAX_FDS = 64


class WaylandProxy:
    def __init__(self, upstream, path):
        self.upstream = upstream
        self.path = path
        self.lock = threading.Lock()
        self.pairs = []
        self.cutting = False
        # What went wrong while passing things on (a truncated set of file
        # descriptors would make the client's connection fail for another reason).
        self.faults = []
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(8)
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return  # cut
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(self.upstream)
            except OSError as e:
                self.faults.append("cannot reach the compositor: %s" % e)
                client.close()
                continue
            with self.lock:
                if self.cutting:
                    client.close()
                    server.close()
                    return
                self.pairs.append((client, server))
            for src, dst in ((client, server), (server, client)):
                threading.Thread(target=self.pump, args=(src, dst), daemon=True).start()

    def pump(self, src, dst):
        space = socket.CMSG_SPACE(MAX_FDS * array.array("i").itemsize)
        while True:
            try:
                data, ancillary, flags, _ = src.recvmsg(65536, space)
            except OSError:
                data, ancillary, flags = b"", [], 0
            fds = array.array("i")
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
            try:
                if flags & socket.MSG_CTRUNC:
                    self.faults.append("more file descriptors than %d in one message" % MAX_FDS)
                if not data:
                    break
                sent = dst.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, fds)] if fds else [])
                if sent < len(data):
                    dst.sendall(data[sent:])
            except OSError:
                break
            finally:
                for fd in fds:
                    os.close(fd)
        # The other way ends too: a client whose compositor is gone, or the other way round.
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def connections(self):
        with self.lock:
            return len(self.pairs)

    def cut(self):
        """Ends every connection through it, and takes no new one."""
        with self.lock:
            self.cutting = True
            pairs, self.pairs = self.pairs, []
        # Wakes the thread waiting in accept, which a close alone would not.
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        for pair in pairs:
            for s in pair:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        try:
            os.unlink(self.path)
        except OSError:
            pass
