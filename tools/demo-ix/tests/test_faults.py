"""Faults injected through the control address."""

import http.client
import threading
import time
import xml.etree.ElementTree as ET

from tests import ixclient
from tests.base import ServerTestCase


class InjectedFaultTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.logged_in()

    def inject(self, **rule):
        self.assertEqual(self.client.control(action="fault", **rule), (200, {"ok": True}))

    def raw_alive(self):
        return self.client.post("alive", [("ClientInfo_1", self.client.info)])

    def test_http500(self):
        self.inject(kind="http500", operation="alive")
        status, ctype, body = self.raw_alive()
        self.assertEqual(status, 500)
        self.assertTrue(ctype.startswith("text/html"))
        self.assertEqual(self.raw_alive()[0], 200)

    def test_soapfault(self):
        self.inject(kind="soapfault", operation="alive")
        fault = self.assertFault("Demo-Fehler", "alive")
        self.assertEqual(fault.text, "Demo-Fehler")

    def test_soapfault_with_a_text_of_its_own(self):
        self.inject(kind="soapfault", operation="alive", text="Gesperrt <heute> & \u00e4")
        self.assertEqual(self.assertFault("Gesperrt", "alive").text, "Gesperrt <heute> & \u00e4")

    def test_notxml(self):
        self.inject(kind="notxml", operation="alive")
        status, ctype, body = self.raw_alive()
        self.assertEqual(status, 200)
        self.assertTrue(ctype.startswith("text/xml"))
        with self.assertRaises(ET.ParseError):
            ET.fromstring(body)

    def test_noresult_answers_without_the_result(self):
        self.inject(kind="noresult", operation="getServerInfo")
        status, ctype, body = self.client.post("getServerInfo", [("ClientInfo_1", self.client.info)])
        self.assertEqual(status, 200)
        self.assertIsNone(ixclient.decode(body))
        self.assertEqual(ET.fromstring(body)[0][0].tag, "{%s}getServerInfoResponse" % ixclient.SERVICE_NS)

    def test_close_drops_the_connection_half_way(self):
        self.inject(kind="close", operation="alive")
        with self.assertRaises((http.client.HTTPException, ConnectionError)):
            self.raw_alive()
        self.client.conn.close()
        self.assertEqual(self.raw_alive()[0], 200)

    def test_delay(self):
        self.inject(kind="delay", operation="alive", seconds=0.3)
        started = time.monotonic()
        self.assertEqual(self.raw_alive()[0], 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)

    def test_a_delayed_answer_does_not_hold_up_other_connections(self):
        self.inject(kind="delay", operation="alive", seconds=0.5)
        other = ixclient.IxClient(self.server.base)
        self.addCleanup(other.close)
        slow = threading.Thread(target=self.raw_alive)
        slow.start()
        time.sleep(0.05)
        started = time.monotonic()
        other.request("GET", "/ix?WSDL")
        self.assertLess(time.monotonic() - started, 0.4)
        slow.join()

    def test_count_and_operation_select_the_requests(self):
        self.inject(kind="soapfault", operation="getServerInfo", count=2)
        self.client.call("alive")
        for _ in range(2):
            self.assertFault("Demo-Fehler", "getServerInfo")
        self.client.call("getServerInfo")

    def test_any_operation_and_the_wsdl(self):
        self.inject(kind="http500", operation="*")
        self.assertEqual(self.client.request("GET", "/ix?WSDL")[0], 500)
        self.assertEqual(self.client.request("GET", "/ix?WSDL")[0], 200)
        self.inject(kind="notxml", operation="WSDL")
        self.assertEqual(self.raw_alive()[0], 200)
        status, _, body = self.client.request("GET", "/ix?WSDL")
        self.assertEqual(status, 200)
        with self.assertRaises(ET.ParseError):
            ET.fromstring(body)

    def test_injected_faults_are_logged(self):
        self.inject(kind="soapfault", operation="alive")
        self.assertFault("Demo-Fehler", "alive")
        entry = self.server.log()[-1]
        self.assertEqual((entry["operation"], entry["injected"]), ("alive", "soapfault"))

    def test_reset_clears_faults(self):
        self.inject(kind="http500", operation="*", count=5)
        self.client.control(action="reset")
        self.client.login()

    def test_redirects_answer_gets_of_their_path_until_reset(self):
        self.assertEqual(self.client.control(action="redirect", path="/alt/ix", location="/ix?WSDL"), (200, {"ok": True}))
        self.assertEqual(self.client.control(action="redirect", path="/weg", location="https://x.invalid/", status=308),
                         (200, {"ok": True}))
        for path, status, location in (("/alt/ix?WSDL", 301, "/ix?WSDL"), ("/weg", 308, "https://x.invalid/")):
            with self.subTest(path):
                self.client.conn.request("GET", path)
                response = self.client.conn.getresponse()
                response.read()
                self.assertEqual((response.status, response.getheader("Location")), (status, location))
        self.assertEqual(self.server.log()[-1]["operation"], "redirect")
        self.client.control(action="reset")
        self.assertEqual(self.client.request("GET", "/alt/ix?WSDL")[0], 200)    # the WSDL under a longer path
        self.assertEqual(self.client.request("GET", "/weg")[0], 404)

    def test_bad_control_requests(self):
        cases = [
            {"action": "redirect", "path": "alt", "location": "/ix"},
            {"action": "redirect", "path": "/alt", "location": "/ix", "status": 200},
            {"action": "redirect", "path": "/alt", "location": "/ix\r\nX: 1"},
            {"action": "selectors", "style": "fancy"},
            {"action": "fault", "kind": "soapfault", "text": 5},
            {"action": "fault", "kind": "explode"},
            {"action": "fault", "kind": "delay", "seconds": -1},
            {"action": "fault", "kind": "http500", "count": 0},
            {"action": "fault", "kind": "http500", "operation": 5},
            {"action": "set-ticket-lifetime", "seconds": "long"},
            {"action": "launch"},
            {},
        ]
        for request in cases:
            with self.subTest(request=request):
                status, answer = self.client.control(**request)
                self.assertEqual(status, 400)
                self.assertFalse(answer["ok"])
                self.assertTrue(answer["error"])
        status, _, body = self.client.request("POST", "/control", b"{not json", {"Content-Type": "application/json"})
        self.assertEqual(status, 400)
