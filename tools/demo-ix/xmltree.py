"""A small namespace-aware XML tree built with expat.

Documents with a DOCTYPE are refused outright, so no DTD is read and no entity
beyond XML's predefined five is ever expanded. Every element remembers the
prefix mappings in scope, because SOAP puts qualified names into attribute
values (xsi:type="ns2:Sord", arrayType="xsd:string[1]").
"""

from xml.parsers import expat


class XmlError(Exception):
    """The text is not a well-formed XML document we are willing to read."""


class Node:
    __slots__ = ("ns", "name", "attrs", "children", "text", "nsmap")

    def __init__(self, ns, name, attrs, nsmap):
        self.ns = ns            # namespace URI or ""
        self.name = name        # local name
        self.attrs = attrs      # {(ns, local): value}
        self.children = []
        self.text = ""
        self.nsmap = nsmap      # {prefix or "": uri} in scope

    def attr(self, local, ns=""):
        return self.attrs.get((ns, local))

    def attr_any_ns(self, local, namespaces):
        for ns in namespaces:
            value = self.attrs.get((ns, local))
            if value is not None:
                return value
        return None

    def resolve_qname(self, qname):
        """Split "prefix:local" into (namespace URI, local) using the scope of this element."""
        qname = qname.strip()
        prefix, _, local = qname.rpartition(":")
        return self.nsmap.get(prefix, "" if prefix else self.nsmap.get("", "")), local

    def iter(self):
        stack = [self]
        while stack:
            node = stack.pop()
            yield node
            stack.extend(reversed(node.children))


def _split(name):
    ns, sep, local = name.rpartition("\x01")
    return (ns, local) if sep else ("", name)


def parse(data):
    """Parse bytes (or str) into a Node tree; raises XmlError on anything malformed."""
    parser = expat.ParserCreate(namespace_separator="\x01")
    parser.SetParamEntityParsing(expat.XML_PARAM_ENTITY_PARSING_NEVER)
    root = None
    stack = []
    scopes = [{"xml": "http://www.w3.org/XML/1998/namespace"}]
    pending = {}

    def refuse_doctype(*_):
        raise XmlError("DOCTYPE is not allowed")

    def start_ns(prefix, uri):
        pending[prefix or ""] = uri or ""

    def start(name, attrs):
        nonlocal root
        if pending:
            scope = dict(scopes[-1])
            scope.update(pending)
            pending.clear()
        else:
            scope = scopes[-1]
        scopes.append(scope)
        ns, local = _split(name)
        node = Node(ns, local, {_split(k): v for k, v in attrs.items()}, scope)
        if stack:
            stack[-1].children.append(node)
        else:
            root = node
        stack.append(node)

    def end(_name):
        stack.pop()
        scopes.pop()

    def chars(text):
        if stack:
            stack[-1].text += text

    parser.StartDoctypeDeclHandler = refuse_doctype
    parser.EntityDeclHandler = refuse_doctype
    parser.StartNamespaceDeclHandler = start_ns
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = chars
    parser.buffer_text = True
    try:
        parser.Parse(data, True)
    except expat.ExpatError as e:
        raise XmlError(str(e)) from None
    if root is None:
        raise XmlError("no root element")
    return root
