"""The eleven Index server operations over an Archive, with tickets and open searches."""

import collections
import hmac
import secrets
import threading
import time

import constants
import ixtypes
from archive import fill, wildcard_pattern
from soap import Long, Obj, SoapFault, make

MAX_OPEN_SEARCHES = 500
MAX_TICKETS = 1000          # beyond this, expired tickets are dropped at the next login
TECHNICAL_KEY = "DEMO_DOCNR"


# ---------------------------------------------------------------- reading parameters

def _param(params, name):
    if name not in params:
        raise SoapFault("Parameter fehlt: %s" % name)
    return params[name]


def _string(params, name):
    value = _param(params, name)
    if value is None:
        return ""
    if not isinstance(value, str):
        raise SoapFault("Parameter %s ist kein Text" % name)
    return value


def _number(text, what, bits):
    try:
        value = int(str(text).strip())
    except ValueError:
        raise SoapFault("%s ist keine Zahl: %s" % (what, text)) from None
    if not -(2 ** (bits - 1)) <= value < 2 ** (bits - 1):
        raise SoapFault("%s liegt außerhalb des Wertebereichs: %s" % (what, text))
    return value


def _int(params, name):
    return _number(_string(params, name), "Parameter " + name, 32)


def _object(params, name, type_name):
    value = _param(params, name)
    if value is None:
        raise SoapFault("Parameter %s ist nil" % name)
    if not isinstance(value, dict):
        raise SoapFault("Parameter %s ist kein Objekt" % name)
    if value.get("@type") not in (None, type_name):
        raise SoapFault("Parameter %s hat den Typ %s statt %s" % (name, value["@type"], type_name))
    return value


def _long_member(obj, member, where):
    value = obj.get(member)
    if not isinstance(value, str):
        raise SoapFault("%s.%s fehlt" % (where, member))
    return _number(value, "%s.%s" % (where, member), 64)


_SELECTORS = {kind: constants.selectors(kind) for kind in ("LockZ", "CheckoutUsersZ", "DocMaskZ", "SordZ", "EditInfoZ")}


def _check_members(obj, type_name, where):
    """A selector carries no member beyond its type's, and those it carries in the type's order."""
    declared = [member for member, _ in ixtypes.STRUCTS[type_name]]
    sent = [member for member in obj if member != "@type"]
    unknown = [member for member in sent if member not in declared]
    if unknown:
        raise SoapFault("Selektor %s hat unbekannte Member: %s" % (where, ", ".join(unknown)))
    if sent != [member for member in declared if member in sent]:
        raise SoapFault("Selektor %s nennt seine Member nicht in der Reihenfolge %s: %s"
                        % (where, ", ".join(declared), ", ".join(sent)))


def _selector(params, name, type_name):
    """The name of the constant a selector parameter stands for; a Fault when it is none of ours."""
    obj = _object(params, name, type_name)
    _check_members(obj, type_name, name)
    bset = _long_member(obj, "bset", name)
    known = _SELECTORS[type_name].get(bset)
    if known is None:
        raise SoapFault("Unbekannter Selektor in %s: bset %d" % (name, bset))
    constant, value = known
    if type_name == "EditInfoZ":
        sord = obj.get("sordZ")
        if isinstance(sord, dict):
            _check_members(sord, "SordZ", name + ".sordZ")
        if not isinstance(sord, dict) or _long_member(sord, "bset", name + ".sordZ") != value[1]:
            raise SoapFault("Unbekannter Selektor in %s.sordZ" % name)
    return constant


# ---------------------------------------------------------------- building answers

def _extended(selector):
    """A selector as a newer server might send it: members in another order, and members no client knows,
    one of them an object."""
    members = {name: (kind, value) for name, kind, value in selector.members}
    origin = Obj("SelectorOrigin", [("name", "string", selector.type), ("serverVersion", "string", "demo-ix 2.0")])
    order = [("guid", "string", "(%s-%X)" % (selector.type, members["bset"][1] & 0xFFFFFFFF))]
    if "sordZ" in members:
        order.insert(0, ("sordZ", "SordZ", _extended(members["sordZ"][1])))
    order += [("bset", "long", members["bset"][1]), ("origin", "SelectorOrigin", origin),
              ("lockName", "string", "frei"), ("changedMembers", "long", Long(3))]
    return Obj(selector.type, order)


def _constants_object(extended=False):
    """The IXServicePortC answer; with `extended` every selector comes as _extended makes it."""
    holders = {}
    for member, entries in constants.HOLDERS.items():
        values = {}
        for name, kind, value in entries:
            if kind == "int":
                values[name] = value
            elif kind == "EditInfoZ":
                values[name] = make(kind, bset=value[0], sordZ=make("SordZ", bset=value[1]))
            else:
                values[name] = make(kind, bset=value)
            if kind != "int" and extended:
                values[name] = _extended(values[name])
        holders[member] = values
    return make("IXServicePortC", **{m: make(ixtypes.holder_type(m), **holders.get(m, {}))
                                     for m in ixtypes.HOLDER_MEMBERS})


class IndexServer:
    def __init__(self, archive, ticket_lifetime):
        self.archive = archive
        self.lock = threading.Lock()
        self.start_lifetime = ticket_lifetime
        self.ticket_lifetime = ticket_lifetime
        self.tickets = {}          # ticket -> expiry (time.monotonic)
        self.searches = collections.OrderedDict()   # searchId -> (ticket, [Document])
        self.plain_constants = _constants_object()
        self.extended_constants = _constants_object(extended=True)
        self.constants = self.plain_constants
        self.acl_names = {(constants.TYPE_USER, u.id): u.name for u in archive.users.values()}
        self.acl_names.update({(constants.TYPE_GROUP, g.id): g.name for g in archive.groups.values()})
        self.acl_names.update({(constants.TYPE_KEY, k): name for k, name in archive.keys.items()})

    # ------------------------------------------------------------ control

    def reset(self):
        with self.lock:
            self.tickets.clear()
            self.searches.clear()
            self.ticket_lifetime = self.start_lifetime
            self.constants = self.plain_constants

    def set_selector_style(self, style):
        with self.lock:
            self.constants = self.extended_constants if style == "extended" else self.plain_constants

    def expire_tickets(self):
        with self.lock:
            self.tickets.clear()
            self.searches.clear()

    def set_ticket_lifetime(self, seconds):
        with self.lock:
            self.ticket_lifetime = seconds

    # ------------------------------------------------------------ dispatch

    def call(self, operation, params, base):
        """Run one operation; params {accessor: decoded value}; base is the server's address ending in "/"."""
        with self.lock:
            if operation == "login":
                return self.login(params)
            ticket = self._ticket(params)
            return getattr(self, operation)(params, ticket, base)

    def _ticket(self, params):
        info = _object(params, "ClientInfo_1", "ClientInfo")
        ticket = info.get("ticket")
        expiry = self.tickets.get(ticket) if isinstance(ticket, str) else None
        if expiry is None or expiry <= time.monotonic():
            raise SoapFault("Ticket ungültig oder abgelaufen, bitte neu anmelden.")
        return ticket

    # ------------------------------------------------------------ session

    def login(self, params):
        info = _object(params, "ClientInfo_1", "ClientInfo")
        user, password = _string(params, "String_2"), _string(params, "String_3")
        for name in ("String_4", "String_5"):
            _string(params, name)
        expected = next((pw for account, pw in self.archive.accounts.items()
                         if account.casefold() == user.casefold()), None)
        if expected is None or not hmac.compare_digest(expected.encode("utf-8"), password.encode("utf-8")):
            raise SoapFault("Anmeldung fehlgeschlagen: Benutzername oder Kennwort ist falsch.")
        now = time.monotonic()
        if len(self.tickets) >= MAX_TICKETS:
            self.tickets = {t: expiry for t, expiry in self.tickets.items() if expiry > now}
        ticket = secrets.token_hex(16)
        self.tickets[ticket] = now + self.ticket_lifetime
        echoed = {m: info.get(m) if isinstance(info.get(m), str) else "" for m in
                  ("callId", "country", "language", "timeZone")}
        client_info = make("ClientInfo", ticket=ticket, **echoed)
        archive_user = self.archive.find_principal(user, self.archive.users)
        return make("LoginResult", clientInfo=client_info, ticketLifetime=int(self.ticket_lifetime),
                    user=self._user_info(archive_user, constants.USER_TYPE_USER) if archive_user else None)

    def getServerInfo(self, params, ticket, base):
        return make("ServerInfo", instanceName="Demo-Archiv", version="demo-ix 1.0", timeZone="Europe/Berlin")

    def getConstants(self, params, ticket, base):
        return self.constants

    def alive(self, params, ticket, base):
        self.tickets[ticket] = time.monotonic() + self.ticket_lifetime

    def logout(self, params, ticket, base):
        del self.tickets[ticket]
        for search_id in [s for s, (owner, _) in self.searches.items() if owner == ticket]:
            del self.searches[search_id]

    # ------------------------------------------------------------ masks and users

    def createSord(self, params, ticket, base):
        _string(params, "String_2")
        mask_text = _string(params, "String_3")
        selector = _selector(params, "EditInfoZ_4", "EditInfoZ")
        mask = None
        if mask_text:
            mask = self.archive.find_mask(mask_text)
            if mask is None:
                raise SoapFault("Ablagemaske nicht gefunden: %s" % mask_text)
        sord = make("Sord", id=-1, mask=mask.id if mask else 0, maskName=mask.name if mask else "",
                    objKeys=[make("ObjKey", data=[], id=i, name=key) for i, (_, key) in
                             enumerate(mask.lines if mask else [])], aclItems=[],
                    type=constants.SORD_TYPE_DOCUMENT)
        return self._edit_info(None, selector, base, sord=sord, mask=mask)

    def checkoutDocMask(self, params, ticket, base):
        text = _string(params, "String_2")
        selector = _selector(params, "DocMaskZ_3", "DocMaskZ")
        _selector(params, "LockZ_4", "LockZ")
        mask = self.archive.find_mask(text)
        if mask is None:
            raise SoapFault("Ablagemaske nicht gefunden: %s" % text)
        return self._doc_mask(mask, with_lines=selector == "mbAll")

    def checkoutUsers(self, params, ticket, base):
        names = _param(params, "arrayOfString_2") or []
        if not isinstance(names, list):
            raise SoapFault("Parameter arrayOfString_2 ist kein Feld")
        selector = _selector(params, "CheckoutUsersZ_3", "CheckoutUsersZ")
        _selector(params, "LockZ_4", "LockZ")
        if selector not in ("BY_IDS", "GROUPS_OF_MEMBER", "GROUPS_OF_MEMBER_RECURSIVE"):
            raise SoapFault("checkoutUsers mit %s wird vom Demo-Server nicht unterstützt" % selector)
        archive = self.archive
        result = []
        for name in names:
            if not isinstance(name, str):
                continue
            user = archive.find_principal(name, archive.users)
            principal = user or archive.find_principal(name, archive.groups)
            if principal is None:
                continue
            if selector == "BY_IDS":
                kind = constants.USER_TYPE_USER if user else constants.USER_TYPE_GROUP
                result.append(self._user_info(principal, kind))
            else:
                for group in archive.groups_of(principal, recursive=selector.endswith("RECURSIVE")):
                    result.append(self._user_info(group, constants.USER_TYPE_GROUP))
        return result

    # ------------------------------------------------------------ find

    def findFirstSords(self, params, ticket, base):
        info = _object(params, "FindInfo_2", "FindInfo")
        count = self._max(params, "int_3")
        selector = _selector(params, "SordZ_4", "SordZ")
        hits = self._find(info)
        search_id = "S" + secrets.token_hex(8)
        self.searches[search_id] = (ticket, hits)
        while len(self.searches) > MAX_OPEN_SEARCHES:
            self.searches.popitem(last=False)
        return self._find_result(search_id, hits, 0, count, selector, base)

    def findNextSords(self, params, ticket, base):
        search_id = _string(params, "String_2")
        start = _int(params, "int_3")
        count = self._max(params, "int_4")
        selector = _selector(params, "SordZ_5", "SordZ")
        owner, hits = self.searches.get(search_id, (None, None))
        if owner != ticket:
            raise SoapFault("Suche nicht gefunden: %s" % search_id)
        if start < 0:
            raise SoapFault("Startposition darf nicht negativ sein: %d" % start)
        return self._find_result(search_id, hits, start, count, selector, base)

    @staticmethod
    def _max(params, name):
        count = _int(params, name)
        if count < 1:
            raise SoapFault("Höchstzahl muss mindestens 1 sein: %d" % count)
        return count

    def _find(self, info):
        by_index = info.get("findByIndex")
        if by_index is None:
            return self.archive.search(None, [])
        if not isinstance(by_index, dict):
            raise SoapFault("findByIndex ist kein Objekt")
        mask = None
        mask_text = by_index.get("maskId") or ""
        if not isinstance(mask_text, str):
            raise SoapFault("findByIndex.maskId ist kein Text")
        if mask_text:
            mask = self.archive.find_mask(mask_text)
            if mask is None:
                raise SoapFault("Ablagemaske nicht gefunden: %s" % mask_text)
        keys = by_index.get("objKeys") or []
        if not isinstance(keys, list):
            raise SoapFault("findByIndex.objKeys ist kein Feld")
        conditions = []
        for position, key in enumerate(keys):
            if key is None:
                continue
            if not isinstance(key, dict):
                raise SoapFault("objKeys[%d] ist kein ObjKey" % position)
            data = key.get("data") or []
            if not isinstance(data, list):
                raise SoapFault("objKeys[%d].data ist kein Feld" % position)
            value = data[0] if data else None
            if not value or not isinstance(value, str):
                continue                  # an empty value does not constrain
            conditions.append((self._line_key(key, mask, position), wildcard_pattern(value)))
        name = by_index.get("name")
        name_pattern = wildcard_pattern(name) if isinstance(name, str) and name else None
        return self.archive.search(mask, conditions, name_pattern)

    @staticmethod
    def _line_key(key, mask, position):
        name = key.get("name")
        if isinstance(name, str) and name:
            return name
        line = _number(key.get("id") or "", "objKeys[%d].id" % position, 32)
        if mask is None or not 0 <= line < len(mask.lines):
            raise SoapFault("objKeys[%d]: keine Indexzeile %d in der Ablagemaske" % (position, line))
        return mask.lines[line][1]

    def _find_result(self, search_id, hits, start, count, selector, base):
        page = hits[start:start + count]
        return make("FindResult", moreResults=start + len(page) < len(hits), searchId=search_id,
                    sords=[self._sord(doc, selector, base) for doc in page])

    # ------------------------------------------------------------ documents

    def checkoutDoc(self, params, ticket, base):
        text = _string(params, "String_2")
        _string(params, "String_3")
        selector = _selector(params, "EditInfoZ_4", "EditInfoZ")
        _selector(params, "LockZ_5", "LockZ")
        doc = None
        if text.strip().isdigit():
            doc = self.archive.documents_by_id.get(int(text))
        if doc is None:
            raise SoapFault("Dokument nicht gefunden: %s" % text)
        return self._edit_info(doc, selector, base)

    def _edit_info(self, doc, selector, base, sord=None, mask=None):
        sord_selector = {"mbAll": "mbAll", "mbSord": "mbAllIndex"}.get(selector, "mbMin")
        if doc is not None:
            sord = self._sord(doc, sord_selector, base)
            mask = doc.mask
        values = {"sord": sord}
        if selector in ("mbBasicData", "mbAll"):
            values["maskNames"] = [make("MaskName", id=m.id, name=m.name, searchMask=True) for m in self.archive.masks]
        if selector in ("mbDocument", "mbAll") and doc is not None:
            values["document"] = self._document(doc, base)
        if selector == "mbAll" and mask is not None:
            values["mask"] = self._doc_mask(mask, with_lines=True)
        return make("EditInfo", **values)

    def _document(self, doc, base):
        versions = []
        if doc.url is not None:
            versions.append(make("DocVersion", contentType="application/pdf", ext="pdf", id=doc.id * 10 + 1,
                                 url=fill(doc.url, {"base": base}), version="1", workVersion=True))
        return make("Document", atts=[], docs=versions, objId=doc.id)

    def _sord(self, doc, selector, base):
        keys = []
        if selector in ("mbAll", "mbAllIndex"):
            keys = [make("ObjKey", data=doc.values.get(key, []), id=i, name=key, objId=doc.id)
                    for i, (_, key) in enumerate(doc.mask.lines)]
            keys.append(make("ObjKey", data=["D%07d" % doc.id], id=999, name=TECHNICAL_KEY, objId=doc.id))
        acl = [make("AclItem", access=access, id=ident, name=self.acl_names.get((kind, ident), ""), type=kind)
               for access, ident, kind in doc.acl]
        return make("Sord", IDateIso=doc.idate, XDateIso=doc.xdate, aclItems=acl,
                    details=make("SordDetails", archivingMode=3),
                    guid="(%08X-D3E0-4C1A-9E55-%012X)" % (0x5EED0000 + doc.id, doc.id), id=doc.id,
                    mask=doc.mask.id, maskName=doc.mask.name, name=doc.name, objKeys=keys, ownerId=0,
                    ownerName="Administrator", parentId=1, type=constants.SORD_TYPE_DOCUMENT)

    @staticmethod
    def _doc_mask(mask, with_lines):
        lines = [make("DocMaskLine", id=i, key=key, max=255, min=0, name=name, type=7)
                 for i, (name, key) in enumerate(mask.lines)] if with_lines else []
        return make("DocMask", aclItems=[], id=mask.id, lines=lines, name=mask.name, text="")

    @staticmethod
    def _user_info(principal, kind):
        return make("UserInfo", flags=0, groupList=list(principal.groups), id=principal.id,
                    keylist=list(principal.keys), name=principal.name, parent=-1, type=kind)
