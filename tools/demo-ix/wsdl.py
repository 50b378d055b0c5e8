"""The WSDL 1.1 document of the demo Index server, generated from ixtypes."""

from xml.sax.saxutils import quoteattr

import ixtypes
from soap import ENC_NS, XSD_NS

WSDL_NS = "http://schemas.xmlsoap.org/wsdl/"
WSDL_SOAP_NS = "http://schemas.xmlsoap.org/wsdl/soap/"
HTTP_TRANSPORT = "http://schemas.xmlsoap.org/soap/http"


def _type_ref(kind):
    return "xsd:" + kind if kind in ixtypes.SCALARS else "ns2:" + kind


def _schema():
    out = ['<schema xmlns="%s" targetNamespace="%s">' % (XSD_NS, ixtypes.TYPES_NS),
           '<import namespace="%s"/>' % ENC_NS]
    for name in ixtypes.ARRAYS:
        out.append('<complexType name="%s"><complexContent><restriction base="soapenc:Array">'
                   '<attribute ref="soapenc:arrayType" wsdl:arrayType="%s[]"/>'
                   "</restriction></complexContent></complexType>" % (name, _type_ref(ixtypes.array_item(name))))
    for name, members in ixtypes.STRUCTS.items():
        out.append('<complexType name="%s"><sequence>' % name)
        for member, kind in members:
            nillable = "" if kind in ("int", "long", "boolean") else ' nillable="true"'
            out.append('<element name="%s" type="%s"%s/>' % (member, _type_ref(kind), nillable))
        out.append("</sequence></complexType>")
    out.append("</schema>")
    return "".join(out)


def document(endpoint):
    """The WSDL text whose port IXServicePortIFPort of service IndexServer is at endpoint."""
    body = "encodingStyle=%s use=\"encoded\" namespace=%s" % (quoteattr(ENC_NS), quoteattr(ixtypes.SERVICE_NS))
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<definitions xmlns="%s" xmlns:soap="%s" xmlns:wsdl="%s" xmlns:xsd="%s" xmlns:soapenc="%s" '
           'xmlns:tns="%s" xmlns:ns2="%s" name="IndexServer" targetNamespace="%s">'
           % (WSDL_NS, WSDL_SOAP_NS, WSDL_NS, XSD_NS, ENC_NS, ixtypes.SERVICE_NS, ixtypes.TYPES_NS,
              ixtypes.SERVICE_NS),
           "<types>", _schema(), "</types>"]
    for op, (params, result) in ixtypes.OPERATIONS.items():
        out.append('<message name="IXServicePortIF_%s">' % op)
        out.extend('<part name="%s" type="%s"/>' % (name, _type_ref(kind)) for name, kind in params)
        out.append('</message><message name="IXServicePortIF_%sResponse">' % op)
        if result is not None:
            out.append('<part name="result" type="%s"/>' % _type_ref(result))
        out.append("</message>")
    out.append('<portType name="IXServicePortIF">')
    for op, (params, _) in ixtypes.OPERATIONS.items():
        out.append('<operation name="%s" parameterOrder="%s"><input message="tns:IXServicePortIF_%s"/>'
                   '<output message="tns:IXServicePortIF_%sResponse"/></operation>'
                   % (op, " ".join(name for name, _ in params), op, op))
    out.append('</portType><binding name="IXServicePortIFBinding" type="tns:IXServicePortIF">'
               '<soap:binding transport="%s" style="rpc"/>' % HTTP_TRANSPORT)
    for op in ixtypes.OPERATIONS:
        out.append('<operation name="%s"><soap:operation soapAction=%s/>'
                   "<input><soap:body %s/></input><output><soap:body %s/></output></operation>"
                   % (op, quoteattr(ixtypes.soap_action(op)), body, body))
    out.append('</binding><service name="IndexServer"><port name="IXServicePortIFPort" '
               'binding="tns:IXServicePortIFBinding"><soap:address location=%s/></port></service></definitions>'
               % quoteattr(endpoint))
    return "\n".join(out).encode("utf-8")
