"""Delays per operation from the command line, and delayed calls answered side by side."""

import subprocess
import sys
import threading
import time
import unittest

from tests import ixclient
from tests.base import ServerTestCase

DELAY = 0.4


class DelayedOperationTest(ServerTestCase):
    server_args = ("--delay", "checkoutDoc=%d" % (DELAY * 1000), "--delay", "getServerInfo=0")

    def checkout(self, client):
        return client.call("checkoutDoc", "1002", "", client.const("EDIT_INFO", "mbDocument"),
                           client.const("LOCK", "NO"))

    def test_only_the_named_operation_waits(self):
        client = self.logged_in()
        started = time.monotonic()
        client.call("alive")
        client.call("getServerInfo")
        self.assertLess(time.monotonic() - started, DELAY)
        started = time.monotonic()
        self.assertEqual(self.checkout(client)["document"]["docs"][0]["url"],
                         self.server.base + "doc/1002?format=pdf&seite=1")
        self.assertGreaterEqual(time.monotonic() - started, DELAY)

    def test_delayed_calls_on_several_connections_wait_side_by_side(self):
        clients = []
        for _ in range(4):
            client = ixclient.IxClient(self.server.base)
            self.addCleanup(client.close)
            client.login()
            clients.append(client)
        answers = []
        threads = [threading.Thread(target=lambda c=c: answers.append(self.checkout(c))) for c in clients]
        started = time.monotonic()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(len(answers), 4)
        self.assertLess(time.monotonic() - started, 3 * DELAY)


class DelayOptionTest(unittest.TestCase):
    def test_a_wrong_delay_is_refused(self):
        for value, message in [("checkoutDoc", "OPERATION=MS"), ("checkoutDocs=10", "OPERATION=MS"),
                               ("alive=-1", "0 to 3600000"), ("alive=zehn", "0 to 3600000")]:
            with self.subTest(value):
                run = subprocess.run([sys.executable, ixclient.SERVER, "--port", "0", "--delay", value],
                                     capture_output=True, text=True, timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, "")
                self.assertIn(message, run.stderr)
