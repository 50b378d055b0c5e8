"""Tickets, the constants object and the check of selectors that come back."""

import time

from tests import ixclient
from tests.base import ServerTestCase
from tests.ixclient import Long, Struct, find_info

HOLDERS_READ = {"ACCESS": ["LUR_READ"], "ACL_ITEM": ["TYPE_USER", "TYPE_GROUP", "TYPE_KEY"],
                "CHECKOUT_USERS": ["BY_IDS", "GROUPS_OF_MEMBER_RECURSIVE"], "DOC_MASK": ["mbAll"],
                "EDIT_INFO": ["mbBasicData", "mbDocument", "mbAll"], "LOCK": ["NO"], "SORD": ["mbAllIndex"]}


class ConstantsTest(ServerTestCase):
    def test_fifty_two_holders_and_values_nobody_guesses(self):
        constants = self.logged_in().constants
        self.assertEqual(constants["@type"], "IXServicePortC")
        self.assertEqual(len(constants) - 1, 52)
        self.assertTrue(all(isinstance(h, dict) for name, h in constants.items() if name != "@type"))
        ints = [int(constants["ACCESS"]["LUR_READ"])] + [int(constants["ACL_ITEM"][n]) for n in HOLDERS_READ["ACL_ITEM"]]
        self.assertTrue(all(v not in (0, 1, 2) for v in ints))
        self.assertEqual(len(set(ints)), 4)
        read = ints[0]
        self.assertEqual(bin(read).count("1"), 1)
        self.assertEqual(read & int(constants["ACCESS"]["LUR_WRITE"]), 0)
        bsets = []
        for holder, names in HOLDERS_READ.items():
            for name in names:
                value = constants[holder][name]
                if isinstance(value, dict):
                    self.assertEqual(list(value)[:3], ["@type", "changedMembers", "bset"])
                    bsets.append(int(value["bset"]))
        self.assertEqual(len(set(bsets)), len(bsets))
        self.assertTrue(all(b not in (0, 1, 2) for b in bsets))
        self.assertTrue(any(b < 0 for b in bsets) and any(b > 2 ** 53 for b in bsets))
        self.assertEqual(constants["EDIT_INFO"]["mbAll"]["sordZ"]["@type"], "SordZ")
        self.assertEqual(constants["LOCK"]["NO"]["@type"], "LockZ")


class SelectorCheckTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.logged_in()

    @staticmethod
    def with_bset(selector, delta=1, nested_delta=0):
        members = []
        for name, value in selector.members:
            if name == "bset":
                value = Long(value + delta)
            elif name == "sordZ":
                value = SelectorCheckTest.with_bset(value, nested_delta)
            members.append((name, value))
        return Struct(selector.type, members)

    def test_changed_bsets_are_refused(self):
        c = self.client.const
        mask_all, lock, edit_all = c("DOC_MASK", "mbAll"), c("LOCK", "NO"), c("EDIT_INFO", "mbAll")
        self.client.call("checkoutDocMask", "Rechnung", mask_all, lock)
        cases = [
            ("checkoutDocMask", "Rechnung", self.with_bset(mask_all), lock),
            ("checkoutDocMask", "Rechnung", mask_all, self.with_bset(lock)),
            ("checkoutDoc", "1001", "", self.with_bset(edit_all, 0, 1), lock),
            ("checkoutDoc", "1001", "", self.with_bset(edit_all), lock),
            ("createSord", "", "", self.with_bset(c("EDIT_INFO", "mbBasicData"))),
            ("findFirstSords", find_info(11, []), 50, self.with_bset(c("SORD", "mbAllIndex"))),
            ("checkoutUsers", ixclient.Array("xsd:string", ["root"]), self.with_bset(c("CHECKOUT_USERS", "BY_IDS")),
             lock),
        ]
        for operation, *params in cases:
            with self.subTest(operation):
                self.assertFault("Selektor", operation, *params)

    def test_well_known_small_values_are_refused(self):
        for bset in (0, 1, 2, -1):
            with self.subTest(bset=bset):
                lock = Struct("LockZ", [("changedMembers", Long(0)), ("bset", Long(bset))])
                self.assertFault("Selektor", "checkoutDocMask", "Rechnung", self.client.const("DOC_MASK", "mbAll"), lock)

    def test_selectors_with_unknown_members_or_in_another_order_are_refused(self):
        lock = self.client.const("LOCK", "NO")
        mask_all = self.client.const("DOC_MASK", "mbAll")
        members = dict(lock.members)
        edit = self.client.const("EDIT_INFO", "mbAll")
        sord_z = dict(edit.members)["sordZ"]
        cases = [
            ("unbekannte Member: guid", Struct("LockZ", lock.members + [("guid", "(x)")]), mask_all),
            ("Reihenfolge", Struct("LockZ", [("bset", members["bset"]), ("changedMembers", Long(0))]), mask_all),
        ]
        for text, bad_lock, mask in cases:
            with self.subTest(text):
                self.assertFault(text, "checkoutDocMask", "Rechnung", mask, bad_lock)
        nested = Struct("EditInfoZ", [m for m in edit.members if m[0] != "sordZ"] +
                        [("sordZ", Struct("SordZ", sord_z.members + [("origin", Struct("SelectorOrigin", []))]))])
        self.assertFault("sordZ hat unbekannte Member: origin", "checkoutDoc", "1001", "", nested, lock)

    def test_extended_selectors_carry_other_members_in_another_order(self):
        self.assertEqual(self.client.control(action="selectors", style="extended"), (200, {"ok": True}))
        self.client.login()
        lock = self.client.constants["LOCK"]["NO"]
        self.assertEqual([m for m in lock if m != "@type"], ["guid", "bset", "origin", "lockName", "changedMembers"])
        self.assertEqual(lock["origin"]["@type"], "SelectorOrigin")
        edit = self.client.constants["EDIT_INFO"]["mbAll"]
        self.assertEqual(list(edit)[1], "sordZ")
        self.assertIn("guid", edit["sordZ"])
        # Sent back as their types list them, they select as before.
        self.assertEqual(self.client.call("checkoutDoc", "1001", "", self.client.const("EDIT_INFO", "mbDocument"),
                                          self.client.const("LOCK", "NO"))["@type"], "EditInfo")
        self.client.control(action="reset")
        self.client.login()
        self.assertNotIn("guid", self.client.constants["LOCK"]["NO"])

    def test_selector_of_another_type_is_refused(self):
        self.assertFault("Typ SordZ statt LockZ", "checkoutDocMask", "Rechnung",
                         self.client.const("DOC_MASK", "mbAll"), self.client.const("SORD", "mbAllIndex"))


class TicketTest(ServerTestCase):
    def test_calls_need_a_valid_ticket(self):
        for ticket in ("", "0123456789abcdef0123456789abcdef"):
            with self.subTest(ticket=ticket):
                self.assertFault("Ticket", "getServerInfo", info=ixclient.client_info(ticket))
        self.assertFault("ClientInfo_1 ist nil", "getServerInfo", info=None)
        self.assertFault("Ticket", "getServerInfo", info=Struct("ClientInfo", [("ticket", Struct("X", [("a", 1)]))]))
        self.assertFault("kein Objekt", "getServerInfo", info=ixclient.Array("xsd:string", ["x"]))

    def test_logout_ends_the_ticket(self):
        self.client.login()
        self.client.call("logout")
        self.assertFault("Ticket", "alive")

    def test_expire_tickets_control(self):
        self.client.login()
        self.assertEqual(self.client.control(action="expire-tickets"), (200, {"ok": True}))
        self.assertFault("Ticket", "getConstants")
        self.client.login()
        self.client.call("getConstants")

    def test_ticket_expires_after_its_lifetime_and_alive_renews_it(self):
        self.client.control(action="set-ticket-lifetime", seconds=0.6)
        result = self.client.login()
        self.assertEqual(result["ticketLifetime"], "0")
        time.sleep(0.35)
        self.client.call("alive")
        time.sleep(0.35)
        self.client.call("getServerInfo")          # 0.7 s after login, 0.35 s after alive
        time.sleep(0.65)
        self.assertFault("Ticket", "getServerInfo")

    def test_lifetime_reported_at_login(self):
        self.client.control(action="set-ticket-lifetime", seconds=7)
        self.assertEqual(self.client.login()["ticketLifetime"], "7")
        self.client.control(action="reset")
        self.assertEqual(self.client.login()["ticketLifetime"], "1800")


class LifetimeOptionTest(ServerTestCase):
    server_args = ("--ticket-lifetime", "0")

    def test_lifetime_from_the_command_line(self):
        result = self.client.call("login", ixclient.ACCOUNT, ixclient.PASSWORD, "", "", info=ixclient.client_info())
        self.assertEqual(result["ticketLifetime"], "0")
        self.assertFault("Ticket", "getServerInfo", info=ixclient.to_client_info(result["clientInfo"]))
