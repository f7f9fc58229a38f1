#!/usr/bin/python3
"""The test FTP server: one user with a password, rooted at the document root that the web
server serves, listening on 127.0.0.1 only, passive ports in a given range."""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--passive", required=True, help="FROM-TO")
    a = ap.parse_args()

    first, last = (int(x) for x in a.passive.split("-"))
    authorizer = DummyAuthorizer()
    # Every right: list, change folder, read, append, delete, rename, make folders,
    # write, change mode and modification time.
    authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.passive_ports = range(first, last + 1)
    Handler.masquerade_address = None
    Handler.banner = "Mercatix test FTP server"
    Handler.timeout = 120

    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
    server = FTPServer(("127.0.0.1", a.port), Handler)
    server.max_cons = 64
    server.serve_forever()


if __name__ == "__main__":
    main()
