"""A minimal RPC/encoded SOAP client for the tests, written apart from the server's own code.

It writes requests the way the Vistrel client does (objects as multi-reference
elements under the Body, arrays inline, xsi:type on scalars) and reads answers
with ElementTree, resolving href against the ids anywhere in the Body.
"""

import http.client
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from urllib.parse import urlsplit
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER_DIR = os.path.dirname(HERE)
SERVER = os.path.join(SERVER_DIR, "server.py")
SAMPLE = os.path.join(SERVER_DIR, "sample-archive.json")

ENV = "http://schemas.xmlsoap.org/soap/envelope/"
ENC = "http://schemas.xmlsoap.org/soap/encoding/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
SERVICE_NS = "http://ix.demo.invalid/wsdl/IndexServer"
TYPES_NS = "http://ix.demo.invalid/types/IndexServer"

ACCOUNT, PASSWORD = "ixdemo", "Demo-Kennwort-2008"


class Long(int):
    pass


class Struct:
    def __init__(self, type_name, members):
        self.type = type_name
        self.members = members          # [(name, value)]


class Array:
    def __init__(self, item_type, items):
        self.item_type = item_type      # "xsd:string", "xsd:int" or "ns2:ObjKey"
        self.items = items


class Fault(Exception):
    def __init__(self, status, code, text):
        super().__init__("%s %s: %s" % (status, code, text))
        self.status, self.code, self.text = status, code, text


def envelope(operation, params, service_ns=SERVICE_NS):
    refs = []

    def accessor(name, value):
        if value is None:
            return '<%s xsi:nil="true"/>' % name
        if isinstance(value, bool):
            return '<%s xsi:type="xsd:boolean">%s</%s>' % (name, "true" if value else "false", name)
        if isinstance(value, Long):
            return '<%s xsi:type="xsd:long">%d</%s>' % (name, value, name)
        if isinstance(value, int):
            return '<%s xsi:type="xsd:int">%d</%s>' % (name, value, name)
        if isinstance(value, str):
            return '<%s xsi:type="xsd:string">%s</%s>' % (name, escape(value), name)
        if isinstance(value, Array):
            items = []
            for item in value.items:
                if item is None:
                    items.append('<item xsi:nil="true"/>')
                elif isinstance(item, Struct):
                    refs.append(item)
                    items.append('<item href="#ID%d"/>' % len(refs))
                else:
                    items.append("<item>%s</item>" % escape(str(item)))
            return '<%s xsi:type="soapenc:Array" soapenc:arrayType="%s[%d]">%s</%s>' % (
                name, value.item_type, len(value.items), "".join(items), name)
        refs.append(value)
        return '<%s href="#ID%d"/>' % (name, len(refs))

    call = "".join(accessor(n, v) for n, v in params)
    multirefs, done = [], 0
    while done < len(refs):
        obj = refs[done]
        done += 1
        members = "".join(accessor(n, v) for n, v in obj.members)
        multirefs.append('<ns2:%s id="ID%d" xsi:type="ns2:%s">%s</ns2:%s>' % (obj.type, done, obj.type, members, obj.type))
    return ('<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:xsd='
            '"http://www.w3.org/2001/XMLSchema" xmlns:xsi="%s" xmlns:soapenc="%s" xmlns:ns2="%s"><SOAP-ENV:Body>'
            '<ns1:%s xmlns:ns1="%s" SOAP-ENV:encodingStyle="%s">%s</ns1:%s>%s</SOAP-ENV:Body></SOAP-ENV:Envelope>'
            % (ENV, XSI, ENC, TYPES_NS, operation, service_ns, ENC, call, operation, "".join(multirefs))).encode()


def decode(body):
    """Answer bytes -> the decoded result: dicts with "@type", lists, strings, None."""
    root = ET.fromstring(body)
    soap_body = root.find("{%s}Body" % ENV)
    ids = {el.get("id"): el for el in soap_body.iter() if el.get("id")}

    def value(el):
        if el.get("href"):
            el = ids[el.get("href")[1:]]
        if el.get("{%s}nil" % XSI) == "true":
            return None
        xsi_type = el.get("{%s}type" % XSI) or ""
        if el.get("{%s}arrayType" % ENC) is not None:
            return [value(c) for c in el]
        if len(el) or xsi_type.startswith("ns2:"):
            out = {"@type": xsi_type.split(":")[-1]}
            for child in el:
                out[child.tag] = value(child)
            return out
        return el.text or ""

    first = soap_body[0]
    if first.tag == "{%s}Fault" % ENV:
        return first
    return value(first[0]) if len(first) else None


def to_selector(obj):
    """A selector of the constants as a client sends it back: the members its type lists, in that order,
    with the values received."""
    members = [("changedMembers", Long(int(obj.get("changedMembers") or 0))), ("bset", Long(int(obj["bset"])))]
    if obj["@type"] == "EditInfoZ":
        members.append(("sordZ", to_selector(obj["sordZ"])))
    return Struct(obj["@type"], members)


def client_info(ticket="", country="DE", language="de"):
    return Struct("ClientInfo", [("changedMembers", Long(0)), ("callId", ""), ("country", country),
                                 ("language", language), ("ticket", ticket), ("timeZone", "")])


def obj_key(line, key, value):
    return Struct("ObjKey", [("changedMembers", Long(0)), ("data", Array("xsd:string", [value])), ("id", line),
                             ("name", key), ("objId", 0)])


def find_info(mask_id, keys, name=""):
    by_index = Struct("FindByIndex", [("changedMembers", Long(0)), ("IDateIso", ""), ("XDateIso", ""),
                                      ("delDateIso", ""), ("desc", ""), ("maskId", str(mask_id)), ("name", name),
                                      ("objKeys", Array("ns2:ObjKey", keys)), ("ownerId", "")])
    by_type = Struct("FindByType", [("changedMembers", Long(0)), ("typeDocuments", True),
                                    ("typeExtensions", Array("xsd:string", [])), ("typeIDs", Array("xsd:int", [])),
                                    ("typeNames", Array("xsd:string", [])), ("typeStructures", False)])
    return Struct("FindInfo", [("changedMembers", Long(0)), ("findByFulltext", None), ("findByIndex", by_index),
                               ("findByNotes", None), ("findBySordHist", None), ("findByType", by_type),
                               ("findByVersion", None), ("findChildren", None), ("findOptions", None)])


class IxClient:
    def __init__(self, base):
        parts = urlsplit(base)
        self.base = base
        self.conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=20)
        self.info = None
        self.constants = None

    def close(self):
        self.conn.close()

    def request(self, method, path, body=None, headers=None):
        self.conn.request(method, path, body=body, headers=headers or {})
        response = self.conn.getresponse()
        return response.status, response.getheader("Content-Type"), response.read()

    def post(self, operation, params, action=None, content_type='text/xml; charset="utf-8"', body=None):
        headers = {"Content-Type": content_type,
                   "SOAPAction": '"urn:demo-ix:7:IXServicePortIF#%s"' % operation if action is None else action}
        return self.request("POST", "/ix", body if body is not None else envelope(operation, params), headers)

    def call(self, operation, *params, **kwargs):
        """Call with ClientInfo_1 first (unless given) and the parameters named as the WSDL names them."""
        names = {"login": ["String_2", "String_3", "String_4", "String_5"],
                 "createSord": ["String_2", "String_3", "EditInfoZ_4"],
                 "checkoutDocMask": ["String_2", "DocMaskZ_3", "LockZ_4"],
                 "checkoutUsers": ["arrayOfString_2", "CheckoutUsersZ_3", "LockZ_4"],
                 "findFirstSords": ["FindInfo_2", "int_3", "SordZ_4"],
                 "findNextSords": ["String_2", "int_3", "int_4", "SordZ_5"],
                 "checkoutDoc": ["String_2", "String_3", "EditInfoZ_4", "LockZ_5"]}.get(operation, [])
        info = kwargs.pop("info", None) or self.info
        status, ctype, body = self.post(operation, [("ClientInfo_1", info)] + list(zip(names, params)), **kwargs)
        result = decode(body)
        if isinstance(result, ET.Element):
            raise Fault(status, result.findtext("faultcode"), result.findtext("faultstring"))
        assert status == 200, (status, body)
        assert ctype.startswith("text/xml"), ctype
        return result

    def login(self, user=ACCOUNT, password=PASSWORD):
        result = self.call("login", user, password, "lumivo for Velbrook", "", info=client_info())
        self.info = to_client_info(result["clientInfo"])
        self.constants = self.call("getConstants")
        return result

    def const(self, holder, name):
        return to_selector(self.constants[holder][name])

    def control(self, **request):
        status, _, body = self.request("POST", "/control", json.dumps(request).encode(),
                                       {"Content-Type": "application/json"})
        return status, json.loads(body)


def to_client_info(decoded):
    return Struct("ClientInfo", [("changedMembers", Long(int(decoded["changedMembers"])))] +
                  [(m, decoded[m]) for m in ("callId", "country", "language", "ticket", "timeZone")])


class ServerProcess:
    """The real server as a child process on a free port of 127.0.0.1, with its own log file."""

    def __init__(self, *args, archive=SAMPLE):
        self.dir = tempfile.TemporaryDirectory()
        self.log_path = os.path.join(self.dir.name, "requests.log")
        self.process = subprocess.Popen(
            [sys.executable, SERVER, "--port", "0", "--archive", archive, "--log", self.log_path] + list(args),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.strip().isdigit():
            self.stop()
            raise RuntimeError("server did not start: %r %s" % (line, self.process.stderr.read()))
        self.port = int(line)
        self.base = "http://127.0.0.1:%d/" % self.port

    def log(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        self.dir.cleanup()
