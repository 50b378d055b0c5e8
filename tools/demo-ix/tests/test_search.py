"""Finding documents, paging, checking them out, masks and users."""

from tests import ixclient
from tests.base import ServerTestCase
from tests.ixclient import Array, find_info, obj_key

RECHNUNG, LIEFERSCHEIN, VOLLERFASSUNG = 11, 12, 30
LINDQVIST = ["1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011"]


class FindTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.logged_in()
        self.sord_z = self.client.const("SORD", "mbAllIndex")

    def first(self, info, count=50):
        return self.client.call("findFirstSords", info, count, self.sord_z)

    def ids(self, mask, keys, name=""):
        result = self.first(find_info(mask, keys, name), 500)
        self.assertEqual(result["moreResults"], "false")
        return [s["id"] for s in result["sords"]]

    def test_three_pages_without_loss_or_repetition(self):
        first = self.first(find_info(LIEFERSCHEIN, []))
        pages = [first]
        while pages[-1]["moreResults"] == "true":
            received = sum(len(p["sords"]) for p in pages)
            pages.append(self.client.call("findNextSords", first["searchId"], received, 50, self.sord_z))
        self.assertEqual([len(p["sords"]) for p in pages], [50, 50, 30])
        ids = [int(s["id"]) for p in pages for s in p["sords"]]
        self.assertEqual(ids, list(range(2001, 2131)))

    def test_next_pages_start_at_the_given_zero_based_position(self):
        first = self.first(find_info(LIEFERSCHEIN, []), 10)
        for start, count, expected, more in [(10, 5, list(range(2011, 2016)), "true"), (0, 2, [2001, 2002], "true"),
                                             (128, 50, [2129, 2130], "false"), (130, 50, [], "false"),
                                             (500, 50, [], "false")]:
            with self.subTest(start=start, count=count):
                page = self.client.call("findNextSords", first["searchId"], start, count, self.sord_z)
                self.assertEqual([int(s["id"]) for s in page["sords"]], expected)
                self.assertEqual(page["moreResults"], more)

    def test_filters(self):
        cases = [
            ("exact value", RECHNUNG, [None, obj_key(1, "KUNDE", "Lindqvist GmbH")], LINDQVIST),
            ("case ignored", RECHNUNG, [None, obj_key(1, "KUNDE", "LINDQVIST gmbh")], LINDQVIST),
            ("wildcard at end", RECHNUNG, [None, obj_key(1, "KUNDE", "lindq*")], LINDQVIST),
            ("wildcards inside", RECHNUNG, [None, obj_key(1, "KUNDE", "*ller*S*hne*")], ["1021", "1022"]),
            ("no partial match", RECHNUNG, [None, obj_key(1, "KUNDE", "Lindqvist")], []),
            ("umlaut case", RECHNUNG, [None, obj_key(1, "KUNDE", "müller & söhne ohg")], ["1021", "1022"]),
            ("one hit", RECHNUNG, [obj_key(0, "RENR", "R-2008-0815")], ["1020"]),
            ("empty value does not constrain", RECHNUNG, [obj_key(0, "RENR", ""), obj_key(1, "KUNDE", "Brandt*")],
             ["1020"]),
            ("two conditions", RECHNUNG, [obj_key(0, "RENR", "R-2008-01*"), obj_key(1, "KUNDE", "Lindqvist*"),
                                          None, obj_key(3, "KST", "4300")], ["1005", "1007", "1011"]),
            ("line by position", RECHNUNG, [None, obj_key(1, "", "Hansen AG")], ["1023", "1025", "1026"]),
            ("any value of a line", RECHNUNG, [None, None, None, None, obj_key(4, "BEMERK", "Teil 2")], ["1025"]),
            ("other mask", LIEFERSCHEIN, [obj_key(0, "LSNR", "LS-2008-0007")], ["2007"]),
            ("unknown key", RECHNUNG, [obj_key(0, "NOPE", "x")], []),
            ("regex characters are plain", RECHNUNG, [obj_key(0, "RENR", "R.2008.0815")], []),
            ("fifty lines", VOLLERFASSUNG, [None] * 49 + [obj_key(49, "F50", "Letzte")], ["4002"]),
            ("mask by name", "Aktenvermerk", [obj_key(0, "AZ", "AV-3050")], ["3050"]),
        ]
        for name, mask, keys, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.ids(mask, keys), expected)
        self.assertEqual(self.ids(RECHNUNG, [], name="*(nur Papier)"), ["1009"])
        self.assertEqual(len(self.ids(RECHNUNG, [])), 18)

    def test_sords_carry_the_index_values_and_access_entries(self):
        sord = self.first(find_info(RECHNUNG, [obj_key(0, "RENR", "R-2008-0777")]))["sords"][0]
        self.assertEqual((sord["id"], sord["name"], sord["IDateIso"], sord["XDateIso"]),
                         ("1025", "Rechnung R-2008-0777", "20081111120000", "20081112080000"))
        values = [k["data"] for k in sord["objKeys"]]
        self.assertEqual(values, [["R-2008-0777"], ["Hansen AG"], [], [""], ["Teil 1", "Teil 2"], ["D0001025"]])
        self.assertEqual([k["name"] for k in sord["objKeys"]][:5], ["RENR", "KUNDE", "BETRAG", "KST", "BEMERK"])
        read = self.client.constants["ACCESS"]["LUR_READ"]
        user = self.client.constants["ACL_ITEM"]["TYPE_USER"]
        self.assertEqual([(a["access"], a["id"], a["type"]) for a in sord["aclItems"]], [(read, "64", user)])
        self.assertIn("guid", sord)
        self.assertEqual(sord["details"]["@type"], "SordDetails")

    def test_access_entries_of_all_kinds(self):
        c = self.client.constants
        sords = self.first(find_info(RECHNUNG, [obj_key(1, "KUNDE", "Lindqvist GmbH")]))["sords"]
        acl = {s["id"]: [(int(a["access"]), a["id"], a["type"]) for a in s["aclItems"]] for s in sords}
        read, write = int(c["ACCESS"]["LUR_READ"]), int(c["ACCESS"]["LUR_WRITE"])
        self.assertEqual(acl["1001"], [])
        self.assertEqual(acl["1003"], [(read | write, "73", c["ACL_ITEM"]["TYPE_USER"])])
        self.assertEqual(acl["1004"], [(read, "902", c["ACL_ITEM"]["TYPE_GROUP"])])
        self.assertEqual(acl["1006"][0][0] & read, 0)
        self.assertEqual(acl["1011"], [(read, "9", c["ACL_ITEM"]["TYPE_KEY"])])

    def test_a_lean_selector_leaves_out_the_index_values(self):
        sord = self.client.call("findFirstSords", find_info(RECHNUNG, [obj_key(0, "RENR", "R-2008-0815")]), 50,
                                self.client.const("SORD", "mbMin"))["sords"][0]
        self.assertEqual(sord["objKeys"], [])

    def test_bad_find_requests(self):
        cases = [
            ("Ablagemaske nicht gefunden", "findFirstSords", find_info(999, []), 50, self.sord_z),
            ("keine Indexzeile 7", "findFirstSords", find_info(RECHNUNG, [obj_key(7, "", "x")]), 50, self.sord_z),
            ("mindestens 1", "findFirstSords", find_info(RECHNUNG, []), 0, self.sord_z),
            ("Suche nicht gefunden", "findNextSords", "S-unknown", 0, 50, self.sord_z),
        ]
        for text, operation, *params in cases:
            with self.subTest(text):
                self.assertFault(text, operation, *params)
        search = self.first(find_info(RECHNUNG, []))["searchId"]
        self.assertFault("negativ", "findNextSords", search, -1, 50, self.sord_z)

    def test_a_search_belongs_to_its_session(self):
        search = self.first(find_info(RECHNUNG, []))["searchId"]
        other = ixclient.IxClient(self.server.base)
        self.addCleanup(other.close)
        other.login()
        with self.assertRaises(ixclient.Fault):
            other.call("findNextSords", search, 0, 50, self.sord_z)


class CheckoutTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.logged_in()
        self.lock = self.client.const("LOCK", "NO")

    def checkout(self, ident, selector):
        return self.client.call("checkoutDoc", ident, "", self.client.const("EDIT_INFO", selector), self.lock)

    def test_document_address(self):
        info = self.checkout("1002", "mbDocument")
        self.assertEqual(info["document"]["docs"][0]["url"], self.server.base + "doc/1002?format=pdf&seite=1")
        self.assertIsNone(info["mask"])

    def test_document_without_version_and_other_addresses(self):
        self.assertEqual(self.checkout("1009", "mbDocument")["document"]["docs"], [])
        self.assertEqual(self.checkout("1024", "mbDocument")["document"]["docs"][0]["url"],
                         "file:///C:/Archiv/Rechnungen/R-2008-0666.pdf")

    def test_all_members_bring_the_mask_lines(self):
        info = self.checkout("4001", "mbAll")
        self.assertEqual(len(info["mask"]["lines"]), 50)
        self.assertEqual(info["mask"]["lines"][49]["name"], "Feld 50")
        self.assertEqual(info["document"]["docs"][0]["url"], self.server.base + "doc/4001")

    def test_unknown_document(self):
        for ident in ("424242", "", "abc", "-1"):
            with self.subTest(ident=ident):
                self.assertFault("Dokument nicht gefunden", "checkoutDoc", ident, "",
                                 self.client.const("EDIT_INFO", "mbAll"), self.lock)


class MasksAndUsersTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.logged_in()
        self.lock = self.client.const("LOCK", "NO")

    def test_mask_names_in_server_order(self):
        info = self.client.call("createSord", "", "", self.client.const("EDIT_INFO", "mbBasicData"))
        self.assertEqual([(m["id"], m["name"]) for m in info["maskNames"]][:7],
                         [("11", "Rechnung"), ("12", "Lieferschein"), ("21", "beta"), ("22", "Alpha"),
                          ("23", "alpha"), ("25", "Ärzte"), ("24", "Zahlen")])

    def test_mask_lines_by_name(self):
        mask_all = self.client.const("DOC_MASK", "mbAll")
        lines = self.client.call("checkoutDocMask", "Rechnung", mask_all, self.lock)["lines"]
        self.assertEqual([(l["name"], l["key"]) for l in lines],
                         [("Rechnungsnummer", "RENR"), ("Kunde", "KUNDE"), ("Betrag", "BETRAG"),
                          ("Kostenstelle", "KST"), ("Bemerkung", "BEMERK")])
        self.assertEqual(self.client.call("checkoutDocMask", "alpha", mask_all, self.lock)["lines"], [])
        self.assertEqual(self.client.call("checkoutDocMask", "Ärzte", mask_all, self.lock)["id"], "25")
        self.assertFault("Ablagemaske nicht gefunden: Gibt es nicht", "checkoutDocMask", "Gibt es nicht", mask_all,
                         self.lock)

    def users(self, names, selector):
        return self.client.call("checkoutUsers", Array("xsd:string", names),
                                self.client.const("CHECKOUT_USERS", selector), self.lock)

    def test_user_by_name_and_groups_recursively(self):
        cases = [
            (["root"], "BY_IDS", [("73", ["5"])]),
            (["ROOT"], "BY_IDS", [("73", ["5"])]),
            (["Administrator"], "BY_IDS", [("0", [])]),
            (["58"], "BY_IDS", [("58", ["12"])]),
            (["jürgen"], "BY_IDS", [("61", [])]),
            (["unbekannt"], "BY_IDS", []),
            (["73"], "GROUPS_OF_MEMBER_RECURSIVE", [("902", ["7"]), ("903", ["7", "12"]), ("905", [])]),
            (["61"], "GROUPS_OF_MEMBER_RECURSIVE", [("902", ["7"]), ("904", ["9"]), ("903", ["7", "12"]),
                                                    ("905", [])]),
            (["0"], "GROUPS_OF_MEMBER_RECURSIVE", []),
            (["999999"], "GROUPS_OF_MEMBER_RECURSIVE", []),
        ]
        for names, selector, expected in cases:
            with self.subTest(names=names, selector=selector):
                self.assertEqual([(u["id"], u["keylist"]) for u in self.users(names, selector)], expected)

    def test_unsupported_user_selector(self):
        self.assertFault("nicht unterstützt", "checkoutUsers", Array("xsd:string", []),
                         self.client.const("CHECKOUT_USERS", "ALL_USERS"), self.lock)
