"""SOAP 1.1 RPC/encoded messages: reading requests and writing answers.

Answers are written the way RPC/encoded servers of that generation write
them: the operation's response element holds one accessor "result"; every
object is a multi-reference element directly under the Body, reached by
href/id; arrays stay inline with a SOAP-ENC arrayType; scalars and
multi-reference elements carry xsi:type.
"""

from xml.sax.saxutils import escape

import ixtypes
import xmltree

ENV_NS = "http://schemas.xmlsoap.org/soap/envelope/"
ENC_NS = "http://schemas.xmlsoap.org/soap/encoding/"
XSD_NS = "http://www.w3.org/2001/XMLSchema"
XSI_NS = "http://www.w3.org/2001/XMLSchema-instance"
XSI_NAMESPACES = (XSI_NS, "http://www.w3.org/2000/10/XMLSchema-instance", "http://www.w3.org/1999/XMLSchema-instance")
MAX_DEPTH = 100
MAX_VALUES = 20000     # shared references count each time they are used


class SoapFault(Exception):
    def __init__(self, message, code="Client"):
        super().__init__(message)
        self.code = code
        self.message = message


# ---------------------------------------------------------------- values to send

class Long(int):
    """An int that goes on the wire as xsd:long."""


class Obj:
    """A complex value: its type name and [(member, declared type, value)]."""
    __slots__ = ("type", "members")

    def __init__(self, type_name, members):
        self.type = type_name
        self.members = members


_DEFAULTS = {"string": "", "int": 0, "long": Long(0), "boolean": False}


def make(type_name, **values):
    """An Obj of a declared type: every member in declared order, unset ones empty or nil."""
    members = []
    declared = ixtypes.STRUCTS[type_name]
    unknown = set(values) - {name for name, _ in declared}
    if unknown:
        raise KeyError("%s has no member %s" % (type_name, ", ".join(sorted(unknown))))
    for name, kind in declared:
        value = values.get(name, _DEFAULTS.get(kind))
        if kind == "long" and value is not None:
            value = Long(value)
        members.append((name, kind, value))
    return Obj(type_name, members)


def _text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    # Keep a CR as a CR: a parser would turn a literal one into a line feed.
    return escape(str(value)).replace("\r", "&#13;")


def _xsd(kind):
    return "xsd:" + kind if kind in ixtypes.SCALARS else "ns2:" + kind


class _Writer:
    def __init__(self):
        self.queue = []

    def _ref(self, obj):
        ref = "id%d" % len(self.queue)
        self.queue.append((ref, obj))
        return ref

    def accessor(self, name, kind, value):
        if value is None:
            return '<%s xsi:nil="true"/>' % name
        if kind in ixtypes.SCALARS:
            return '<%s xsi:type="xsd:%s">%s</%s>' % (name, kind, _text(value), name)
        if ixtypes.is_array(kind):
            item_kind = ixtypes.array_item(kind)
            items = []
            for item in value:
                if item is None:
                    items.append('<item xsi:nil="true"/>')
                elif item_kind in ixtypes.SCALARS:
                    items.append("<item>%s</item>" % _text(item))
                else:
                    items.append('<item href="#%s"/>' % self._ref(item))
            return '<%s xsi:type="ns2:%s" soapenc:arrayType="%s[%d]">%s</%s>' % (
                name, kind, _xsd(item_kind), len(value), "".join(items), name)
        return '<%s href="#%s"/>' % (name, self._ref(value))

    def multirefs(self):
        out = []
        done = 0
        while done < len(self.queue):      # objects found on the way join the queue
            ref, obj = self.queue[done]
            done += 1
            members = "".join(self.accessor(name, kind, value) for name, kind, value in obj.members)
            out.append('<multiRef id="%s" soapenc:root="0" soapenv:encodingStyle="%s" xsi:type="ns2:%s">%s</multiRef>'
                       % (ref, ENC_NS, obj.type, members))
        return out


_ENVELOPE_OPEN = ('<?xml version="1.0" encoding="UTF-8"?>'
                  '<soapenv:Envelope xmlns:soapenv="%s" xmlns:xsd="%s" xmlns:xsi="%s" xmlns:soapenc="%s" '
                  'xmlns:ns2="%s"><soapenv:Body>' % (ENV_NS, XSD_NS, XSI_NS, ENC_NS, ixtypes.TYPES_NS))
_ENVELOPE_CLOSE = "</soapenv:Body></soapenv:Envelope>"


def response(operation, result):
    """The answer envelope of an operation (result None for a void one) as UTF-8 bytes."""
    _, result_type = ixtypes.OPERATIONS[operation]
    writer = _Writer()
    parts = [_ENVELOPE_OPEN,
             '<ns1:%sResponse xmlns:ns1="%s" soapenv:encodingStyle="%s">' % (operation, ixtypes.SERVICE_NS, ENC_NS)]
    if result_type is not None:
        parts.append(writer.accessor("result", result_type, result))
    parts.append("</ns1:%sResponse>" % operation)
    parts.extend(writer.multirefs())
    parts.append(_ENVELOPE_CLOSE)
    return "".join(parts).encode("utf-8")


def response_without_result(operation):
    """An answer envelope whose response element lacks its result, as a broken server might send."""
    return (_ENVELOPE_OPEN + '<ns1:%sResponse xmlns:ns1="%s" soapenv:encodingStyle="%s"></ns1:%sResponse>'
            % (operation, ixtypes.SERVICE_NS, ENC_NS, operation) + _ENVELOPE_CLOSE).encode("utf-8")


def fault(message, code="Server"):
    """A SOAP 1.1 Fault envelope as UTF-8 bytes."""
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<soapenv:Envelope xmlns:soapenv="%s"><soapenv:Body><soapenv:Fault>'
            "<faultcode>soapenv:%s</faultcode><faultstring>%s</faultstring>"
            "</soapenv:Fault></soapenv:Body></soapenv:Envelope>" % (ENV_NS, code, _text(message))).encode("utf-8")


# ---------------------------------------------------------------- reading requests

def _is_true(text):
    return text is not None and text.strip() in ("true", "1")


class _Reader:
    def __init__(self, body):
        self.ids = {}
        for node in body.iter():
            ident = node.attr("id")
            if ident is not None:
                self.ids.setdefault(ident, node)
        self.active = set()
        self.reached = set()       # the elements that an href led to
        self.budget = MAX_VALUES

    def value(self, node, depth=0):
        if depth > MAX_DEPTH:
            raise SoapFault("Anfrage zu tief verschachtelt")
        self.budget -= 1
        if self.budget < 0:
            raise SoapFault("Anfrage enthält zu viele Werte")
        href = node.attr("href")
        if href is not None:
            target = self.ids.get(href[1:]) if href.startswith("#") else None
            if target is None:
                raise SoapFault("Verweis ohne Ziel: %s" % href)
            node = target
            self.reached.add(id(node))
        key = id(node)
        if key in self.active:
            raise SoapFault("Zirkulärer Verweis in der Anfrage")
        self.active.add(key)
        result = self._decode(node, depth)
        self.active.discard(key)
        return result

    def _decode(self, node, depth):
        if _is_true(node.attr_any_ns("nil", XSI_NAMESPACES)):
            return None
        type_ns, type_name = "", None
        xsi_type = node.attr_any_ns("type", XSI_NAMESPACES)
        if xsi_type:
            type_ns, type_name = node.resolve_qname(xsi_type)
        is_array = (node.attr("arrayType", ENC_NS) is not None
                    or (type_ns == ENC_NS and type_name == "Array")
                    or (type_name or "").startswith("ArrayOf"))
        if is_array:
            return [self.value(child, depth + 1) for child in node.children]
        if node.children or (type_name and type_ns == ixtypes.TYPES_NS):
            struct = {"@type": type_name}
            for child in node.children:
                struct[child.name] = self.value(child, depth + 1)
            return struct
        return node.text


def read_request(data):
    """Envelope bytes -> (operation name, [(accessor name, decoded value)]).

    Objects become dicts with "@type" and their members in order, arrays
    lists, nil None, scalars their text.
    """
    try:
        envelope = xmltree.parse(data)
    except xmltree.XmlError as e:
        raise SoapFault("Anfrage ist kein gültiges XML: %s" % e) from None
    if envelope.ns != ENV_NS or envelope.name != "Envelope":
        raise SoapFault("Kein SOAP-1.1-Umschlag", code="VersionMismatch")
    body = next((c for c in envelope.children if c.ns == ENV_NS and c.name == "Body"), None)
    if body is None or not body.children:
        raise SoapFault("SOAP-Umschlag ohne Body-Inhalt")
    # The call is the first entry that is not a multi-reference value, wherever those stand.
    call = next((c for c in body.children if c.attr("id") is None), body.children[0])
    if call.ns != ixtypes.SERVICE_NS or call.name not in ixtypes.OPERATIONS:
        raise SoapFault("Unbekannte Operation: {%s}%s" % (call.ns, call.name))
    reader = _Reader(body)
    params = [(child.name, reader.value(child)) for child in call.children]
    # A multi-reference value that nothing refers to is left over from a client that lost track of it.
    for entry in body.children:
        if entry is not call and entry.attr("id") is not None and id(entry) not in reader.reached:
            raise SoapFault("Mehrfachreferenz %s wird von nichts verwendet" % entry.attr("id"))
    return call.name, params
