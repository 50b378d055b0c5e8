"""The WSDL, the shape of answers, the request checks and the request log."""

import socket
import xml.etree.ElementTree as ET

from tests import ixclient
from tests.base import ServerTestCase

WSDL = "http://schemas.xmlsoap.org/wsdl/"
WSOAP = "http://schemas.xmlsoap.org/wsdl/soap/"
XSD = "http://www.w3.org/2001/XMLSchema"
OPERATIONS = ["login", "getServerInfo", "getConstants", "alive", "logout", "createSord", "checkoutDocMask",
              "checkoutUsers", "findFirstSords", "findNextSords", "checkoutDoc"]


class WsdlTest(ServerTestCase):
    def wsdl(self, path="/ix?WSDL"):
        status, ctype, body = self.client.request("GET", path)
        self.assertEqual(status, 200)
        self.assertTrue(ctype.startswith("text/xml"))
        return ET.fromstring(body)

    def test_names_service_port_address_and_actions(self):
        root = self.wsdl()
        self.assertEqual(root.get("targetNamespace"), ixclient.SERVICE_NS)
        port = root.find("{%s}service[@name='IndexServer']/{%s}port[@name='IXServicePortIFPort']" % (WSDL, WSDL))
        self.assertIsNotNone(port)
        self.assertEqual(port.find("{%s}address" % WSOAP).get("location"), self.server.base + "ix")
        binding = root.find("{%s}binding[@name='%s']" % (WSDL, port.get("binding").split(":")[1]))
        self.assertEqual(binding.find("{%s}binding" % WSOAP).get("style"), "rpc")
        actions = {}
        for op in binding.findall("{%s}operation" % WSDL):
            actions[op.get("name")] = op.find("{%s}operation" % WSOAP).get("soapAction")
            for body in op.iter("{%s}body" % WSOAP):
                self.assertEqual(body.get("use"), "encoded")
                self.assertEqual(body.get("namespace"), ixclient.SERVICE_NS)
                self.assertEqual(body.get("encodingStyle"), ixclient.ENC)
        self.assertEqual(sorted(actions), sorted(OPERATIONS))
        self.assertTrue(all(actions.values()))
        self.assertEqual(len(set(actions.values())), len(OPERATIONS))

    def test_schema_defines_every_type_it_uses(self):
        root = self.wsdl()
        schema = root.find("{%s}types/{%s}schema" % (WSDL, XSD))
        self.assertEqual(schema.get("targetNamespace"), ixclient.TYPES_NS)
        defined = {t.get("name") for t in schema.findall("{%s}complexType" % XSD)}
        used = {el.get("type") for el in root.iter() if el.get("type")}
        used |= {p.get("type") for p in root.iter("{%s}part" % WSDL)}
        for name in used:
            if name.startswith("ns2:"):
                self.assertIn(name[4:], defined)
        constants = schema.find("{%s}complexType[@name='IXServicePortC']" % XSD)
        self.assertEqual(len(constants.findall(".//{%s}element" % XSD)), 52)

    def test_wsdl_under_another_path_points_at_that_path(self):
        root = self.wsdl("/ix-Archiv/ix?wsdl")
        address = root.find(".//{%s}address" % WSOAP).get("location")
        self.assertEqual(address, self.server.base + "ix-Archiv/ix")

    def test_other_addresses_are_not_found(self):
        for path in ("/", "/ix", "/wsdl", "/doc/99999"):
            with self.subTest(path=path):
                self.assertEqual(self.client.request("GET", path)[0], 404)

    def test_document_address_serves_a_page(self):
        status, ctype, body = self.client.request("GET", "/doc/1002")
        self.assertEqual(status, 200)
        self.assertIn("Angebot &quot;Nord &amp; Süd&quot; &lt;Entwurf&gt;", body.decode())


class AnswerShapeTest(ServerTestCase):
    def test_objects_are_multirefs_under_the_body_with_types(self):
        self.logged_in()
        status, _, body = self.client.post("getServerInfo", [("ClientInfo_1", self.client.info)])
        self.assertEqual(status, 200)
        root = ET.fromstring(body)
        children = list(root.find("{%s}Body" % ixclient.ENV))
        self.assertEqual(children[0].tag, "{%s}getServerInfoResponse" % ixclient.SERVICE_NS)
        self.assertEqual(children[0][0].tag, "result")
        ref = children[0][0].get("href")
        target = [c for c in children[1:] if c.get("id") == ref[1:]]
        self.assertEqual(len(target), 1)
        self.assertEqual(target[0].get("{%s}type" % ixclient.XSI), "ns2:ServerInfo")
        for member in target[0]:
            self.assertTrue(member.get("{%s}type" % ixclient.XSI).startswith("xsd:"))

    def test_void_operations_answer_an_empty_response_element(self):
        self.logged_in()
        _, _, body = self.client.post("alive", [("ClientInfo_1", self.client.info)])
        response = ET.fromstring(body).find("{%s}Body" % ixclient.ENV)[0]
        self.assertEqual(response.tag, "{%s}aliveResponse" % ixclient.SERVICE_NS)
        self.assertEqual(len(response), 0)

    def test_arrays_carry_their_item_type_and_count(self):
        self.logged_in()
        _, _, body = self.client.post("checkoutUsers", [
            ("ClientInfo_1", self.client.info), ("arrayOfString_2", ixclient.Array("xsd:string", ["root"])),
            ("CheckoutUsersZ_3", self.client.const("CHECKOUT_USERS", "BY_IDS")),
            ("LockZ_4", self.client.const("LOCK", "NO"))])
        result = ET.fromstring(body).find("{%s}Body" % ixclient.ENV)[0][0]
        self.assertEqual(result.get("{%s}arrayType" % ixclient.ENC), "ns2:UserInfo[1]")
        user = ixclient.decode(body)[0]
        self.assertEqual((user["id"], user["keylist"]), ("73", ["5"]))


class RequestChecksTest(ServerTestCase):
    def login_params(self, password=ixclient.PASSWORD):
        return [("ClientInfo_1", ixclient.client_info()), ("String_2", ixclient.ACCOUNT), ("String_3", password),
                ("String_4", "lumivo for Velbrook"), ("String_5", "")]

    def test_login_gives_a_ticket_and_the_lifetime(self):
        result = self.client.login()
        self.assertEqual(result["@type"], "LoginResult")
        self.assertEqual(result["ticketLifetime"], "1800")
        info = result["clientInfo"]
        self.assertEqual((info["language"], info["country"]), ("de", "DE"))
        self.assertGreaterEqual(len(info["ticket"]), 16)

    def test_login_with_an_account_of_non_ascii_name_and_password(self):
        self.client.login("jürgen", "Grüße-ß-€")

    def test_refused_logins(self):
        for user, password in [(ixclient.ACCOUNT, "falsch"), (ixclient.ACCOUNT, ""), ("niemand", ixclient.PASSWORD),
                               (ixclient.ACCOUNT, ixclient.PASSWORD.lower())]:
            with self.subTest(user=user, password=password):
                self.assertFault("Anmeldung fehlgeschlagen", "login", user, password, "", "",
                                 info=ixclient.client_info())

    def test_wrong_headers_get_a_fault(self):
        cases = [
            {"action": '"urn:demo-ix:7:IXServicePortIF#logout"'},
            {"action": "urn:demo-ix:7:IXServicePortIF#login"},
            {"action": '""'},
            {"content_type": "application/soap+xml; charset=utf-8"},
            {"content_type": "text/xml"},
            {"content_type": "text/xml; charset=iso-8859-1"},
        ]
        for case in cases:
            with self.subTest(**case):
                status, _, body = self.client.post("login", self.login_params(), **case)
                self.assertEqual(status, 500)
                self.assertIsInstance(ixclient.decode(body), ET.Element)
        status, _, _ = self.client.post("login", self.login_params(), content_type="TEXT/XML;charset=UTF-8")
        self.assertEqual(status, 200)

    def raw(self, head, body=b""):
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=20) as sock:
            sock.sendall(head.replace(b"\n", b"\r\n") + body)
            answer = b""
            while b"\r\n\r\n" not in answer:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                answer += chunk
            return int(answer.split(b" ", 2)[1])

    def test_http_framing(self):
        body = ixclient.envelope("login", self.login_params())
        headers = (b'Content-Type: text/xml; charset=utf-8\nSOAPAction: "urn:demo-ix:7:IXServicePortIF#login"\n'
                   b"Connection: close\n")
        chunked = b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)
        cases = [
            ("chunked", b"Transfer-Encoding: chunked\n", chunked, 200),
            ("no length", b"", b"", 411),
            ("bad length", b"Content-Length: -4\n", b"", 400),
            ("too large", b"Content-Length: 999999999\n", b"", 413),
            ("bad chunk", b"Transfer-Encoding: chunked\n", b"zz\r\n", 400),
        ]
        for name, extra, payload, status in cases:
            with self.subTest(name):
                self.assertEqual(self.raw(b"POST /ix HTTP/1.1\nHost: x\n" + headers + extra + b"\n", payload), status)

    def test_malformed_requests_get_a_fault_and_the_server_stays_up(self):
        good = ixclient.envelope("login", self.login_params()).decode()
        # Forty levels of objects that each refer to the next one twice: 2**40 values when expanded.
        bomb = "".join('<m id="b%d"><x href="#b%d"/><y href="#b%d"/></m>' % (i, i + 1, i + 1) for i in range(40))
        bomb = good.replace('<String_5 xsi:type="xsd:string"></String_5>', '<String_5 href="#b0"/>').replace(
            "</SOAP-ENV:Body>", bomb + '<m id="b40">z</m></SOAP-ENV:Body>')
        cases = {
            "shared references": bomb,
            "empty": "",
            "not xml": "hello <<<",
            "doctype": '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;">]>'
                       "<x>&b;</x>",
            "external entity": '<!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><x>&e;</x>',
            "not soap": "<Envelope><Body><login/></Body></Envelope>",
            "no body": '<e:Envelope xmlns:e="%s"/>' % ixclient.ENV,
            "unknown operation": good.replace("ns1:login", "ns1:deleteEverything"),
            "wrong namespace": good.replace(ixclient.SERVICE_NS, "urn:other"),
            "dangling href": good.replace('href="#ID1"', 'href="#ID99"'),
            "href cycle": good.replace("<callId", '<x href="#ID1"/><callId'),
            "left-over multi-reference": good.replace("</SOAP-ENV:Body>", '<m id="orphan">1</m></SOAP-ENV:Body>'),
            "missing parameter": good.replace('<String_3 xsi:type="xsd:string">%s</String_3>' % ixclient.PASSWORD, ""),
            "truncated": good[:len(good) // 2],
        }
        for name, body in cases.items():
            with self.subTest(name):
                status, ctype, answer = self.client.post("login", [], body=body.encode())
                self.assertEqual(status, 500)
                self.assertTrue(ctype.startswith("text/xml"))
                fault = ixclient.decode(answer)
                self.assertTrue(fault.findtext("faultstring"))
                self.assertNotIn("root:", fault.findtext("faultstring"))
        self.client.login()

    def test_accepts_other_prefixes_nil_items_and_objects_anywhere_in_the_body(self):
        self.logged_in()
        ticket = dict(self.client.info.members)["ticket"]
        body = ('<?xml version="1.0"?><E:Envelope xmlns:E="%s" xmlns:I="http://www.w3.org/1999/XMLSchema-instance" '
                'xmlns:C="%s" xmlns:T="%s"><E:Body>'
                '<T:ClientInfo id="ci" I:type="T:ClientInfo"><ticket>%s</ticket></T:ClientInfo>'
                '<Q:checkoutUsers xmlns:Q="%s"><ClientInfo_1 href="#ci"/>'
                '<arrayOfString_2 C:arrayType="xsd:string[3]"><item I:nil="true"/><i>Gast</i><item>x</item>'
                "</arrayOfString_2><CheckoutUsersZ_3 href='#z'/><LockZ_4 href='#l'/></Q:checkoutUsers>"
                '<zz id="z"><bset>%d</bset></zz><T:LockZ id="l" I:type="T:LockZ"><bset>%s</bset></T:LockZ>'
                "</E:Body></E:Envelope>") % (
            ixclient.ENV, ixclient.ENC, ixclient.TYPES_NS, ticket, ixclient.SERVICE_NS,
            int(self.client.constants["CHECKOUT_USERS"]["BY_IDS"]["bset"]), self.client.constants["LOCK"]["NO"]["bset"])
        status, _, answer = self.client.post("checkoutUsers", [], body=body.encode())
        self.assertEqual(status, 200, answer)
        self.assertEqual([u["name"] for u in ixclient.decode(answer)], ["Gast"])


class RequestLogTest(ServerTestCase):
    def test_each_request_is_logged_with_decoded_parameters(self):
        self.client.request("GET", "/ix?WSDL")
        self.client.login()
        self.client.call("checkoutDocMask", "Rechnung", self.client.const("DOC_MASK", "mbAll"),
                         self.client.const("LOCK", "NO"))
        log = self.server.log()
        self.assertEqual([e["operation"] for e in log[-5:]],
                         ["control", "WSDL", "login", "getConstants", "checkoutDocMask"])
        login = log[-3]
        self.assertEqual((login["method"], login["path"]), ("POST", "/ix"))
        self.assertEqual(login["headers"]["soapaction"], '"urn:demo-ix:7:IXServicePortIF#login"')
        self.assertEqual(login["params"]["ClientInfo_1"]["@type"], "ClientInfo")
        self.assertEqual(login["params"]["String_4"], "lumivo for Velbrook")
        self.assertIn("<String_4", login["body"])
        mask = log[-1]["params"]
        self.assertEqual(list(mask), ["ClientInfo_1", "String_2", "DocMaskZ_3", "LockZ_4"])
        self.assertEqual(mask["DocMaskZ_3"], {"@type": "DocMaskZ", "changedMembers": "0", "bset": str(2 ** 53 + 15)})

    def test_a_request_that_cannot_be_read_is_marked_and_one_cut_off_is_not_logged(self):
        # Not UTF-8 from its first byte, and a whole request whose XML ends too early: both unreadable. A
        # request whose client went away before its body was all there is no request.
        good = ixclient.envelope("login", {})
        for body in [b"\xff\xfe" + good[2:], good[:-20]]:
            status, _, _ = self.client.post("login", {}, body=body)
            self.assertEqual(status, 500)
        self.client.login()
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=20) as sock:
            sock.sendall(b"POST /ix HTTP/1.1\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: %d\r\n"
                         b"\r\n%s" % (len(good), good[:100]))
        self.client.call("alive")
        log = self.server.log()
        self.assertEqual([(e["operation"], "unreadable" in e) for e in log[1:]],
                         [(None, True), (None, True), ("login", False), ("getConstants", False), ("alive", False)])
        self.assertIn("kein gültiges XML", log[1]["unreadable"])

    def test_counts_per_operation(self):
        self.client.login()
        self.client.call("alive")
        self.client.call("alive")
        status, answer = self.client.control(action="counts")
        self.assertEqual(answer["counts"]["alive"], 2)
        self.assertEqual(answer["counts"]["login"], 1)
