"""The Index server's JSON interface: checking requests, converting values, HTTP sessions.

The operations and types come from json_types.json, derived from the server's
own OpenAPI definition by make_json_types.py. A request is checked against
them member by member (an unknown member or a value of the wrong JSON type is
refused, as the real server cannot parse it), then turned into the parameters
the SOAP side hands to the service, so both interfaces answer from the same
code. Answers are written from the service's objects by the definition: only
members it lists, under its names and JSON types (64-bit integers and other
numbers the definition types as string go out as decimal strings).
"""

import json
import os
import secrets
import threading

import ixtypes
from soap import Obj

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "json_types.json"), encoding="utf-8") as _f:
    _DERIVED = json.load(_f)
OPERATIONS = _DERIVED["operations"]     # operation -> {"request": {member: type}, "result": type or None}
TYPES = _DERIVED["types"]               # type name -> {member: type}

TICKET_FROM_COOKIE = "de.elo.ix.client.ticket_from_cookie"
INT32 = (-(2 ** 31), 2 ** 31 - 1)
MAX_DEPTH = 64
SESSION_ERROR = "[ELOIX:2001]"

# JSON parameter name -> SOAP accessor name, per operation.
PARAMETERS = {
    "login": {"ci": "ClientInfo_1", "userName": "String_2", "userPwd": "String_3", "clientComputer": "String_4",
              "runAsUser": "String_5"},
    "getServerInfo": {"ci": "ClientInfo_1"},
    "getConstants": {"ci": "ClientInfo_1"},
    "alive": {"ci": "ClientInfo_1"},
    "logout": {"ci": "ClientInfo_1"},
    "createSord": {"ci": "ClientInfo_1", "parentId": "String_2", "maskId": "String_3", "editInfoZ": "EditInfoZ_4"},
    "checkoutDocMask": {"ci": "ClientInfo_1", "maskId": "String_2", "docMaskZ": "DocMaskZ_3", "lockZ": "LockZ_4"},
    "checkoutUsers": {"ci": "ClientInfo_1", "ids": "arrayOfString_2", "checkoutUsersZ": "CheckoutUsersZ_3",
                      "lockZ": "LockZ_4"},
    "findFirstSords": {"ci": "ClientInfo_1", "findInfo": "FindInfo_2", "max": "int_3", "sordZ": "SordZ_4"},
    "findNextSords": {"ci": "ClientInfo_1", "searchId": "String_2", "idx": "int_3", "max": "int_4",
                      "sordZ": "SordZ_5"},
    "checkoutDoc": {"ci": "ClientInfo_1", "objId": "String_2", "docId": "String_3", "editInfoZ": "EditInfoZ_4",
                    "lockZ": "LockZ_5"},
}

# Members whose JSON name differs from the SOAP one: (type, JSON name) -> SOAP name.
MEMBER_NAMES = {("FindByIndex", "iDateIso"): "IDateIso", ("FindByIndex", "xDateIso"): "XDateIso"}
_SOAP_TO_JSON = {(t, soap_name): json_name for (t, json_name), soap_name in MEMBER_NAMES.items()}


class Refused(Exception):
    """A request the server cannot parse: HTTP 400 with this text."""


def _json_type(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, (int, float)):
        return "number"
    if isinstance(value, str):
        return "string"
    if isinstance(value, list):
        return "array"
    return "object"


def check(value, shape, where, depth=0):
    """Refuse a value that does not fit its type of the definition; null fits every type."""
    if depth > MAX_DEPTH:
        raise Refused("%s: nested too deeply" % where)
    if value is None:
        return
    if isinstance(shape, list):
        kind, item = shape
        if kind == "array":
            if not isinstance(value, list):
                raise Refused("%s: array expected, not %s" % (where, _json_type(value)))
            for i, element in enumerate(value):
                check(element, item, "%s[%d]" % (where, i), depth + 1)
        else:
            if not isinstance(value, dict):
                raise Refused("%s: object expected, not %s" % (where, _json_type(value)))
            for key, element in value.items():
                check(element, item, "%s.%s" % (where, key), depth + 1)
        return
    if shape == "string":
        if not isinstance(value, str):
            raise Refused("%s: string expected, not %s" % (where, _json_type(value)))
    elif shape == "int32":
        if not isinstance(value, int) or isinstance(value, bool):
            raise Refused("%s: 32-bit integer expected, not %s" % (where, _json_type(value)))
        if not INT32[0] <= value <= INT32[1]:
            raise Refused("%s: %d is out of the 32-bit range" % (where, value))
    elif shape == "double":
        if not isinstance(value, (int, float)) or isinstance(value, bool):
            raise Refused("%s: number expected, not %s" % (where, _json_type(value)))
    elif shape == "boolean":
        if not isinstance(value, bool):
            raise Refused("%s: boolean expected, not %s" % (where, _json_type(value)))
    else:
        if not isinstance(value, dict):
            raise Refused("%s: object %s expected, not %s" % (where, shape, _json_type(value)))
        members = TYPES[shape]
        for member, element in value.items():
            if member not in members:
                raise Refused("%s: type %s has no member %s" % (where, shape, member))
            check(element, members[member], "%s.%s" % (where, member), depth + 1)


def check_request(operation, request):
    if not isinstance(request, dict):
        raise Refused("the request body must be a JSON object")
    check(request, "BRequest_IXServicePortIF_" + operation, operation)


# ---------------------------------------------------------------- JSON request -> service parameters

def _to_service(value, shape):
    """A checked JSON value as the SOAP reader would have decoded it: texts, lists, dicts with "@type"."""
    if value is None:
        return None
    if isinstance(shape, list):
        if shape[0] == "array":
            return [_to_service(v, shape[1]) for v in value]
        return {k: _to_service(v, shape[1]) for k, v in value.items()}
    if shape == "boolean":
        return "true" if value else "false"
    if shape in ("string", "int32", "double"):
        return str(value)
    members = TYPES[shape]
    out = {MEMBER_NAMES.get((shape, m), m): _to_service(v, members[m]) for m, v in value.items()}
    declared = [m for m, _ in ixtypes.STRUCTS.get(shape, [])]
    # Member order means nothing in JSON; the service checks selectors in their declared order.
    ordered = {"@type": shape}
    ordered.update((m, out[m]) for m in declared if m in out)
    ordered.update((m, v) for m, v in out.items() if m not in ordered)
    return ordered


def to_params(operation, request):
    """{SOAP accessor: decoded value} for the service; an absent parameter is nil."""
    shape = OPERATIONS[operation]["request"]
    return {accessor: _to_service(request.get(name), shape[name]) for name, accessor in PARAMETERS[operation].items()}


def rename_in_text(operation, text):
    """A service message names SOAP accessors; over JSON it names the JSON parameters."""
    for name, accessor in PARAMETERS[operation].items():
        text = text.replace(accessor, name)
    return text


# ---------------------------------------------------------------- service objects -> JSON answer

def to_json(value, shape):
    if value is None:
        return None
    if isinstance(shape, list):
        if shape[0] == "array":
            return [to_json(v, shape[1]) for v in value]
        return {k: to_json(v, shape[1]) for k, v in value.items()}
    if shape == "string":
        return value if isinstance(value, str) else str(int(value))
    if shape == "int32":
        return int(value)
    if shape == "double":
        return float(value)
    if shape == "boolean":
        return bool(value)
    if not isinstance(value, Obj):
        raise TypeError("%s expected, not %r" % (shape, value))
    members = TYPES[shape]
    out = {}
    for name, _, member_value in value.members:
        json_name = _SOAP_TO_JSON.get((shape, name), name)
        if json_name in members:            # what the definition does not list stays on the SOAP side
            out[json_name] = to_json(member_value, members[json_name])
    return out


def answer(operation, result):
    shape = OPERATIONS[operation]["result"]
    return {} if shape is None else {"result": to_json(result, shape)}


def encode(obj):
    return json.dumps(obj, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


# ---------------------------------------------------------------- sessions

class Sessions:
    """HTTP sessions of the JSON interface: JSESSIONID -> (ELO-Approved value, ticket)."""

    MAX = 1000

    def __init__(self):
        self.lock = threading.Lock()
        self.by_id = {}

    def open(self, ticket):
        session_id, approved = secrets.token_hex(16).upper(), secrets.token_urlsafe(18)
        with self.lock:
            if len(self.by_id) >= self.MAX:
                self.by_id.pop(next(iter(self.by_id)))
            self.by_id[session_id] = (approved, ticket)
        return session_id, approved

    def find(self, session_id, approved):
        """The session's ticket, or None when the id is unknown or the header does not match."""
        with self.lock:
            entry = self.by_id.get(session_id)
        if entry is None or approved is None or not secrets.compare_digest(entry[0], approved):
            return None
        return entry[1]

    def close(self, session_id):
        with self.lock:
            self.by_id.pop(session_id, None)

    def clear(self):
        with self.lock:
            self.by_id.clear()
