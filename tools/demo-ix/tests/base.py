"""A test case that shares one real server process per test class and resets it before each test."""

import unittest

from tests import ixclient


class ServerTestCase(unittest.TestCase):
    server_args = ()
    archive = ixclient.SAMPLE

    @classmethod
    def setUpClass(cls):
        cls.server = ixclient.ServerProcess(*cls.server_args, archive=cls.archive)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.client = ixclient.IxClient(self.server.base)
        self.addCleanup(self.client.close)
        self.assertEqual(self.client.control(action="reset"), (200, {"ok": True}))

    def logged_in(self):
        self.client.login()
        return self.client

    def assertFault(self, text_part, operation, *params, **kwargs):
        with self.assertRaises(ixclient.Fault) as caught:
            self.client.call(operation, *params, **kwargs)
        self.assertEqual(caught.exception.status, 500)
        self.assertTrue(caught.exception.code.endswith((":Client", ":Server")), caught.exception.code)
        self.assertIn(text_part, caught.exception.text)
        return caught.exception
