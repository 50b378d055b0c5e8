"""The JSON interface: same answers as SOAP, the HTTP session, refused requests, faults and delays."""

import json
import time

from tests import ixclient, jsonclient
from tests.base import ServerTestCase
from tests.ixclient import Array
from tests.jsonclient import JsonClient

SESSION_ERROR = "[ELOIX:2001]"
LINDQVIST = [(1, "KUNDE", "Lindqvist GmbH")]


def as_soap_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


class JsonTestCase(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.json = self.json_client()

    def json_client(self, context="/ix-Demo"):
        client = JsonClient(self.server.base, context)
        self.addCleanup(client.close)
        return client

    def assertException(self, text_part, operation, **params):
        with self.assertRaises(jsonclient.Exception_) as caught:
            self.json.call(operation, **params)
        self.assertIn(text_part, caught.exception.text)
        return caught.exception.text

    def assertRefused(self, text_part, operation, body=None, raw=None, headers=None):
        before = len(self.server.log())
        status, ctype, answer = self.json.post(operation, body, headers=headers, raw=raw)
        self.assertEqual((status, ctype), (400, "text/plain; charset=utf-8"), answer)
        self.assertIn(text_part, answer.decode())
        entries = self.server.log()[before:]
        self.assertEqual(len(entries), 1)
        self.assertEqual(entries[0]["interface"], "json")
        self.assertIn(text_part, entries[0]["refused"])

    def assertSameAsSoap(self, soap, js, where="result"):
        """JSON value and decoded SOAP value agree; JSON lacks only what its definition does not list."""
        if js is None or soap is None:
            self.assertEqual((soap, js), (None, None), where)
        elif isinstance(js, dict):
            self.assertIsInstance(soap, dict, where)
            missing = set(soap) - {"@type", "changedMembers"} - set(js)
            self.assertLessEqual(missing, {"timeZone"}, where)
            for member, value in js.items():
                self.assertIn(member, soap, where)
                self.assertSameAsSoap(soap[member], value, where + "." + member)
        elif isinstance(js, list):
            self.assertEqual(len(soap), len(js), where)
            for i, (s, j) in enumerate(zip(soap, js)):
                self.assertSameAsSoap(s, j, "%s[%d]" % (where, i))
        else:
            self.assertEqual(soap, as_soap_text(js), where)


class SameAnswersTest(JsonTestCase):
    """Every operation answers over JSON with the values SOAP gives from the same archive."""

    def setUp(self):
        super().setUp()
        self.soap = self.logged_in()
        self.json.login()

    def test_every_operation_gives_the_soap_values(self):
        s, j = self.soap, self.json
        s_lock, j_lock = s.const("LOCK", "NO"), j.const("LOCK", "NO")
        cases = [
            ("getServerInfo", (), {}),
            ("createSord", ("1", "Rechnung", s.const("EDIT_INFO", "mbBasicData")),
             {"parentId": "1", "maskId": "Rechnung", "editInfoZ": j.const("EDIT_INFO", "mbBasicData")}),
            ("checkoutDocMask", ("Rechnung", s.const("DOC_MASK", "mbAll"), s_lock),
             {"maskId": "Rechnung", "docMaskZ": j.const("DOC_MASK", "mbAll"), "lockZ": j_lock}),
            ("checkoutUsers", (Array("xsd:string", ["root", "mmeier", "niemand"]),
                               s.const("CHECKOUT_USERS", "BY_IDS"), s_lock),
             {"ids": ["root", "mmeier", "niemand"], "checkoutUsersZ": j.const("CHECKOUT_USERS", "BY_IDS"),
              "lockZ": j_lock}),
            ("checkoutUsers", (Array("xsd:string", ["root"]), s.const("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"),
                               s_lock),
             {"ids": ["root"], "checkoutUsersZ": j.const("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"),
              "lockZ": j_lock}),
            ("checkoutDoc", ("1002", "", s.const("EDIT_INFO", "mbDocument"), s_lock),
             {"objId": "1002", "docId": "", "editInfoZ": j.const("EDIT_INFO", "mbDocument"), "lockZ": j_lock}),
            ("checkoutDoc", ("1001", "", s.const("EDIT_INFO", "mbAll"), s_lock),
             {"objId": "1001", "docId": "", "editInfoZ": j.const("EDIT_INFO", "mbAll"), "lockZ": j_lock}),
        ]
        for operation, soap_params, json_params in cases:
            with self.subTest(operation, params=json_params):
                self.assertSameAsSoap(s.call(operation, *soap_params), j.call(operation, **json_params))

    def test_a_search_over_several_pages_gives_the_soap_pages(self):
        s, j = self.soap, self.json
        soap_first = s.call("findFirstSords", ixclient.find_info(12, []), 50, s.const("SORD", "mbAllIndex"))
        json_first = j.call("findFirstSords", findInfo=jsonclient.find_info(12, []), max=50,
                            sordZ=j.const("SORD", "mbAllIndex"))
        for start in (50, 100):
            with self.subTest(start=start):
                soap_page = s.call("findNextSords", soap_first["searchId"], start, 50, s.const("SORD", "mbAllIndex"))
                json_page = j.call("findNextSords", searchId=json_first["searchId"], idx=start, max=50,
                                   sordZ=j.const("SORD", "mbAllIndex"))
                soap_page["searchId"] = json_page["searchId"]
                self.assertSameAsSoap(soap_page, json_page)
        self.assertEqual(len(json_first["sords"]), 50)
        self.assertIs(json_first["moreResults"], True)
        self.assertIs(json_page["moreResults"], False)
        self.assertEqual(len(json_page["sords"]), 30)

    def test_searches_by_line_name_and_by_position(self):
        s, j = self.soap, self.json
        for keys in (LINDQVIST, [(0, "", "R-2008-0815")], [(1, "KUNDE", "Brandt*")], [(0, "RENR", "R-0000-0000")]):
            with self.subTest(keys=keys):
                soap = s.call("findFirstSords", ixclient.find_info(11, [ixclient.obj_key(*k) for k in keys]), 50,
                              s.const("SORD", "mbAllIndex"))
                js = j.call("findFirstSords", findInfo=jsonclient.find_info(11, keys), max=50,
                            sordZ=j.const("SORD", "mbAllIndex"))
                soap["searchId"] = js["searchId"]
                self.assertSameAsSoap(soap, js)

    def test_constants_carry_the_soap_values_with_64_bit_integers_as_strings(self):
        constants = self.json.constants
        for holder, name in [("SORD", "mbAllIndex"), ("SORD", "mbAll"), ("DOC_MASK", "mbAll"), ("LOCK", "NO"),
                             ("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"), ("EDIT_INFO", "mbDocument")]:
            with self.subTest(holder=holder, name=name):
                selector = constants[holder][name]
                self.assertIsInstance(selector["bset"], str)
                self.assertEqual(selector["bset"], self.soap.constants[holder][name]["bset"])
                self.assertNotIn("changedMembers", selector)
        self.assertEqual(constants["EDIT_INFO"]["mbAll"]["sordZ"], {"bset": self.soap.constants["SORD"]["mbAll"]["bset"]})
        self.assertEqual(constants["DOC_MASK"]["mbAll"]["bset"], str(2 ** 53 + 15))
        self.assertEqual(constants["ACCESS"]["LUR_READ"], int(self.soap.constants["ACCESS"]["LUR_READ"]))
        self.assertEqual(constants["ACL_ITEM"], {k: int(v) for k, v in self.soap.constants["ACL_ITEM"].items()
                                                 if k != "@type"})

    def test_json_types_of_answers(self):
        doc = self.json.call("checkoutDoc", objId="1002", docId="", editInfoZ=self.json.const("EDIT_INFO", "mbDocument"),
                             lockZ=self.json.const("LOCK", "NO"))
        self.assertEqual(doc["document"]["objId"], "1002")        # a string in the definition
        self.assertEqual(doc["sord"]["id"], 1002)
        self.assertIs(doc["document"]["docs"][0]["workVersion"], True)
        self.assertIsNone(doc["mask"])
        self.assertEqual(doc["document"]["docs"][0]["url"], self.server.base + "doc/1002?format=pdf&seite=1")
        self.assertNotIn("changedMembers", doc)
        self.assertIsInstance(self.json.login()["ticketLifetime"], int)

    def test_the_same_archive_answers_both_interfaces_side_by_side(self):
        """A search started over one interface is not visible to the other's session."""
        first = self.json.call("findFirstSords", findInfo=jsonclient.find_info(12, []), max=5,
                               sordZ=self.json.const("SORD", "mbMin"))
        self.assertFault("Suche nicht gefunden", "findNextSords", first["searchId"], 5, 5,
                         self.soap.const("SORD", "mbMin"))

    def test_service_errors_are_exceptions_naming_the_json_parameters(self):
        j = self.json
        self.assertEqual(self.assertException("Dokument nicht gefunden", "checkoutDoc", objId="9999", docId="",
                                              editInfoZ=j.const("EDIT_INFO", "mbDocument"), lockZ=j.const("LOCK", "NO")),
                         "Dokument nicht gefunden: 9999")
        wrong = dict(j.const("LOCK", "NO"), bset=str(int(j.const("LOCK", "NO")["bset"]) + 1))
        self.assertException("Unbekannter Selektor in lockZ", "checkoutDocMask", maskId="Rechnung",
                             docMaskZ=j.const("DOC_MASK", "mbAll"), lockZ=wrong)
        self.assertException("lockZ.bset ist keine Zahl", "checkoutDocMask", maskId="Rechnung",
                             docMaskZ=j.const("DOC_MASK", "mbAll"), lockZ={"bset": "0x10"})
        self.assertException("Parameter lockZ ist nil", "checkoutDocMask", maskId="Rechnung",
                             docMaskZ=j.const("DOC_MASK", "mbAll"))
        self.assertException("Höchstzahl", "findFirstSords", findInfo=jsonclient.find_info(11, []), max=0,
                             sordZ=j.const("SORD", "mbMin"))

    def test_selectors_in_another_order_select_as_well(self):
        self.assertEqual(self.client.control(action="selectors", style="extended"), (200, {"ok": True}))
        self.json.login()
        edit = self.json.const("EDIT_INFO", "mbDocument")
        self.assertEqual(list(edit), ["sordZ", "bset"])
        self.assertEqual(self.json.call("checkoutDoc", objId="1002", docId="", editInfoZ=edit,
                                        lockZ=self.json.const("LOCK", "NO"))["sord"]["id"], 1002)


class JsonSessionTest(JsonTestCase):
    def test_login_sets_the_session_cookie_and_header(self):
        result = self.json.login()
        self.assertEqual(result["clientInfo"]["language"], "de")
        cookies = self.json.login_set_cookies
        self.assertEqual(len(cookies), 2)
        self.assertRegex(cookies[0], r"^JSESSIONID=[0-9A-F]{32}; Path=/ix-Demo; HttpOnly$")
        self.assertRegex(cookies[1], r"^ELO-Approved=[\w-]+; Path=/ix-Demo$")
        self.assertEqual(self.json.cookies["ELO-Approved"], self.json.approved)
        self.assertEqual(self.json.call("getServerInfo")["instanceName"], "Demo-Archiv")
        entry = self.server.log()[-1]
        self.assertEqual((entry["interface"], entry["operation"], entry["path"]),
                         ("json", "getServerInfo", "/ix-Demo/rest/IXServicePortIF/getServerInfo"))
        self.assertEqual(entry["params"], {"ci": self.json.ci})
        self.assertIn("JSESSIONID=", entry["headers"]["cookie"])
        self.assertEqual(entry["headers"]["elo-approved"], self.json.approved)

    def test_calls_without_the_session_are_exceptions(self):
        self.json.login()
        good_cookies, good_approved = dict(self.json.cookies), self.json.approved
        cases = [
            ("no cookie", {}, good_approved),
            ("header only as cookie", good_cookies, None),
            ("another header", good_cookies, good_approved + "x"),
            ("unknown session", dict(good_cookies, JSESSIONID="0" * 32), good_approved),
        ]
        for name, cookies, approved in cases:
            with self.subTest(name):
                self.json.cookies, self.json.approved = cookies, approved
                self.assertTrue(self.assertException("Sitzung unbekannt", "alive").startswith(SESSION_ERROR))
        self.json.cookies, self.json.approved = good_cookies, good_approved
        self.json.call("alive")

    def test_ci_must_carry_the_sessions_ticket(self):
        self.json.login()
        other = self.json_client()
        other.login()
        self.assertException("ci.ticket", "alive", ci=other.ci)
        self.assertException("ci.ticket", "alive", ci=dict(self.json.ci, ticket=jsonclient.TICKET_FROM_COOKIE))
        self.assertException("Parameter ci ist nil", "alive", ci=None)

    def test_logout_and_expired_tickets_end_the_session(self):
        self.json.login()
        self.assertIsNone(self.json.call("logout"))
        self.assertTrue(self.assertException("Sitzung unbekannt", "alive").startswith(SESSION_ERROR))
        self.json.login()
        self.client.control(action="expire-tickets")
        self.assertTrue(self.assertException("Sitzung unbekannt", "getConstants").startswith(SESSION_ERROR))

    def test_a_ticket_that_ran_out_is_a_session_exception(self):
        self.client.control(action="set-ticket-lifetime", seconds=0)
        with self.assertRaises(jsonclient.Exception_) as caught:
            self.json.login()                   # getConstants right after the login already finds it run out
        self.assertTrue(caught.exception.text.startswith(SESSION_ERROR + "Ticket"), caught.exception.text)

    def test_wrong_password_is_an_exception_with_the_servers_text_and_no_session(self):
        text = self.assertException("Anmeldung fehlgeschlagen", "login", ci=jsonclient.login_ci(), userName="ixdemo",
                                    userPwd="falsch", clientComputer="", runAsUser="")
        self.assertEqual(text, SESSION_ERROR + "Anmeldung fehlgeschlagen: Benutzername oder Kennwort ist falsch.")
        self.assertEqual(self.json.set_cookies(), [])

    def test_login_wants_the_ticket_from_the_cookie(self):
        for ci in ({"language": "de", "country": "DE", "ticket": ""}, None):
            with self.subTest(ci=ci):
                self.assertException("ci.ticket muss de.elo.ix.client.ticket_from_cookie sein", "login", ci=ci,
                                     userName="ixdemo", userPwd=ixclient.PASSWORD)
                self.assertEqual(self.json.set_cookies(), [])

    def test_a_longer_context_path_sets_its_cookie_path_and_document_addresses(self):
        other = self.json_client("/ix-Archiv")
        other.login()
        self.assertIn("Path=/ix-Archiv", other.login_set_cookies[0])
        doc = other.call("checkoutDoc", objId="1002", docId="", editInfoZ=other.const("EDIT_INFO", "mbDocument"),
                         lockZ=other.const("LOCK", "NO"))
        self.assertEqual(doc["document"]["docs"][0]["url"], self.server.base + "ix-Archiv/doc/1002?format=pdf&seite=1")


class RefusedRequestTest(JsonTestCase):
    """What the server cannot parse is refused with HTTP 400 before any operation runs."""

    def setUp(self):
        super().setUp()
        self.json.login()

    def test_members_and_types_the_definition_does_not_have(self):
        j = self.json
        lock, sord_min = j.const("LOCK", "NO"), j.const("SORD", "mbMin")
        find = jsonclient.find_info(11, LINDQVIST)
        soap_dates = json.loads(json.dumps(find))
        soap_dates["findByIndex"]["IDateIso"] = ""
        cases = [
            ("no member String_2", "checkoutDoc", {"ci": j.ci, "String_2": "1001"}),
            ("ClientInfo has no member changedMembers", "alive", {"ci": dict(j.ci, changedMembers="0")}),
            ("FindByIndex has no member IDateIso", "findFirstSords", {"ci": j.ci, "findInfo": soap_dates, "max": 5}),
            ("LockZ has no member changedMembers", "checkoutDocMask",
             {"ci": j.ci, "maskId": "Rechnung", "lockZ": dict(lock, changedMembers="0")}),
            ("objId: string expected, not number", "checkoutDoc", {"ci": j.ci, "objId": 1001}),
            ("lockZ.bset: string expected, not number", "checkoutDocMask",
             {"ci": j.ci, "lockZ": {"bset": int(lock["bset"])}}),
            ("max: 32-bit integer expected, not string", "findFirstSords", {"ci": j.ci, "max": "50"}),
            ("max: 32-bit integer expected, not number", "findFirstSords", {"ci": j.ci, "max": 50.5}),
            ("max: 32-bit integer expected, not boolean", "findFirstSords", {"ci": j.ci, "max": True}),
            ("idx: 2147483648 is out of the 32-bit range", "findNextSords", {"ci": j.ci, "idx": 2 ** 31}),
            ("findByType.typeDocuments: boolean expected, not string", "findFirstSords",
             {"ci": j.ci, "findInfo": {"findByType": {"typeDocuments": "true"}}}),
            ("objKeys[0].data: array expected, not string", "findFirstSords",
             {"ci": j.ci, "findInfo": {"findByIndex": {"objKeys": [{"data": "Lindqvist"}]}}}),
            ("ids[1]: string expected, not number", "checkoutUsers", {"ci": j.ci, "ids": ["root", 73]}),
            ("ids: array expected, not string", "checkoutUsers", {"ci": j.ci, "ids": "root"}),
            ("sordZ: object SordZ expected, not array", "findFirstSords", {"ci": j.ci, "sordZ": [sord_min]}),
            ("ci: object ClientInfo expected, not string", "alive", {"ci": j.ci["ticket"]}),
            ("must be a JSON object", "alive", [j.ci]),
        ]
        for text, operation, body in cases:
            with self.subTest(text):
                self.assertRefused(text, operation, body)

    def test_bodies_and_content_types_it_cannot_read(self):
        self.assertRefused("not JSON", "alive", raw=b"{\"ci\": ")
        self.assertRefused("not JSON", "alive", raw=b"\xff\xfe{}")
        for content_type in ("text/xml; charset=utf-8", "application/json; charset=iso-8859-1", None):
            with self.subTest(content_type=content_type):
                self.assertRefused("Content-Type", "alive", {"ci": self.json.ci},
                                   headers={"Content-Type": content_type})
        self.assertEqual(self.json.post("alive", {"ci": self.json.ci},
                                        headers={"Content-Type": 'application/json; charset="UTF-8"'})[0], 200)

    def test_an_unknown_operation_is_not_found(self):
        status, _, _ = self.json.post("findAllSords", {"ci": self.json.ci})
        self.assertEqual(status, 404)
        self.assertEqual(self.server.log()[-1]["refused"], "unknown operation")

    def test_null_stands_for_an_absent_object_and_array_item(self):
        find = jsonclient.find_info(11, LINDQVIST)
        find["findByIndex"]["objKeys"].insert(0, None)
        find["findByFulltext"] = None
        result = self.json.call("findFirstSords", findInfo=find, max=50, sordZ=self.json.const("SORD", "mbMin"))
        self.assertEqual(len(result["sords"]), 11)


class JsonFaultAndDelayTest(JsonTestCase):
    server_args = ("--delay", "checkoutDoc=400")

    def setUp(self):
        super().setUp()
        self.json.login()

    def inject(self, **rule):
        self.assertEqual(self.client.control(action="fault", **rule), (200, {"ok": True}))

    def test_injected_faults_answer_in_the_json_way(self):
        cases = [
            ("http500", 500, "text/html; charset=utf-8", b"<html><body><h1>500 Internal Server Error</h1></body></html>"),
            ("soapfault", 200, "application/json; charset=utf-8", b'{"exception":"Gesperrt \\"heute\\""}'),
            ("notxml", 200, "application/json; charset=utf-8", b"Dies ist kein JSON {{{ <html>"),
            ("noresult", 200, "application/json; charset=utf-8", b"{}"),
        ]
        for kind, status, ctype, body in cases:
            with self.subTest(kind):
                self.inject(kind=kind, operation="getServerInfo", text='Gesperrt "heute"')
                self.assertEqual(self.json.post("getServerInfo", {"ci": self.json.ci}), (status, ctype, body))
                self.assertEqual(self.server.log()[-1]["injected"], kind)
                self.assertEqual(self.json.call("getServerInfo")["instanceName"], "Demo-Archiv")

    def test_a_dropped_connection(self):
        self.inject(kind="close", operation="alive")
        with self.assertRaises(Exception):
            self.json.call("alive")
        self.json.conn.close()
        self.json.call("alive")

    def test_the_delay_holds_the_named_operation_on_both_interfaces(self):
        started = time.monotonic()
        self.json.call("alive")
        self.assertLess(time.monotonic() - started, 0.4)
        started = time.monotonic()
        self.json.call("checkoutDoc", objId="1002", docId="", editInfoZ=self.json.const("EDIT_INFO", "mbDocument"),
                       lockZ=self.json.const("LOCK", "NO"))
        self.assertGreaterEqual(time.monotonic() - started, 0.4)
        soap = self.logged_in()
        started = time.monotonic()
        soap.call("checkoutDoc", "1002", "", soap.const("EDIT_INFO", "mbDocument"), soap.const("LOCK", "NO"))
        self.assertGreaterEqual(time.monotonic() - started, 0.4)

    def test_soap_requests_are_logged_with_their_interface(self):
        self.logged_in()
        entry = self.server.log()[-1]
        self.assertEqual((entry["interface"], entry["operation"]), ("soap", "getConstants"))
        self.assertIn("ClientInfo_1", entry["params"])
