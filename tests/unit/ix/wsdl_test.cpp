// Endpoint discovery over WSDL shapes where the namespaces are declared in unusual places, and the exact
// edges of the bounds that a WSDL from outside is held to.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "ix/soap/wsdl.h"

namespace {

const std::string kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
const std::string kSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";

// A WSDL in the default namespace with the prefix s for the SOAP binding: `binding` is the inside of the
// binding B, `before` stands before it (types, other services, documentation).
std::string Wsdl(const std::string& binding, const std::string& before = "") {
  // The prefix tns is declared nowhere, so the cases rest on the port's binding being matched by
  // its local name, B. The prefix s is declared on the root, which lets fragments passed in
  // `binding` and `before` use it or bind it anew.
  return "<definitions xmlns=\"" + kWsdlNs + "\" xmlns:s=\"" + kSoapNs + "\" targetNamespace=\"urn:t/wsdl/T\">" +
         before + "<binding name=\"B\">" + binding +
         "</binding><service name=\"IndexServer\"><port name=\"IXServicePortIFPort\" binding=\"tns:B\">"
         "<s:address location=\"http://h.invalid/ix\"/></port></service></definitions>";
}

// The action sits on the SOAP operation and the namespace on the input's body, so a case can leave
// out one and keep the other. The fragment declares no prefix and needs the s that Wsdl() puts on
// the root.
std::string Op(const std::string& name, const std::string& action, const std::string& ns) {
  return "<operation name=\"" + name + "\"><s:operation soapAction=\"" + action + "\"/><input><s:body namespace=\"" +
         ns + "\"/></input></operation>";
}

// Everything the reader gives, in one line: address, service and types namespace, then per operation its
// action and namespace as the maps hold them ("-" where a map has none); or the error.
std::string Summary(const std::string& document) {
  std::string out;
  const std::string error = ixtest::IxErrorOf([&] {
    // The service and port names are fixed here, so a document in the cases must use them to be
    // found.
    const ix::WsdlEndpoint e = ix::ReadWsdl(document, "IndexServer", "IXServicePortIFPort");
    out = e.address + " | " + e.serviceNs + " | " + e.typesNs + " |";
    // The set joins the keys of both maps, so an operation known to only one of them still shows
    // up, and the output is sorted by name whatever the order in the document. An operation y with
    // a namespace but no action comes out as "y=-@urn:y".
    std::set<std::string> ops;
    for (const auto& [op, action] : e.soapActions) ops.insert(op);
    for (const auto& [op, ns] : e.operationNamespaces) ops.insert(op);
    for (const std::string& op : ops) {
      const auto action = e.soapActions.find(op);
      const auto ns = e.operationNamespaces.find(op);
      out += " " + op + "=" + (action == e.soapActions.end() ? "-" : action->second) + "@" +
             (ns == e.operationNamespaces.end() ? "-" : ns->second);
    }
  });
  // "<no error>" is what the helper returns when the reader did not throw; otherwise the message
  // alone counts and `out` is dropped.
  return error == "<no error>" ? out : "error: " + error;
}

// The rows pin how the two namespaces are derived. The service namespace is the first one found on
// an input body, or else the targetNamespace of the definitions. The types namespace comes from a
// schema if there is one, preferably the one declaring ClientInfo, or else from the service
// namespace with "/wsdl/" turned into "/types/": "urn:n/wsdl/S" gives "urn:n/types/S", while
// "urn:m" would stay as it is.
TEST(WsdlShapes, NamespacesAreResolvedWhereverTheyAreDeclared) {
  struct Case {
    const char* what;
    std::string document;
    std::string expected;
  };
  // The common start of the expected lines for documents that can be read; the service namespace
  // follows directly.
  const std::string address = "http://h.invalid/ix | ";
  // Two rows are easy to misread. For an operation given twice, the maps hold the second entry,
  // yet the service namespace stays "urn:first", because it is taken from the first body met.
  // Where the default namespace changes, the input of y is no WSDL element, so its body is passed
  // over: y keeps its action "ay" but has no namespace, and the service namespace falls back to
  // "urn:t/wsdl/T".
  const std::vector<Case> cases = {
      {"the plain shape", Wsdl(Op("login", "a1", "urn:n/wsdl/S") + Op("logout", "a2", "urn:m")),
       address + "urn:n/wsdl/S | urn:n/types/S | login=a1@urn:n/wsdl/S logout=a2@urn:m"},
      {"prefixed WSDL elements, declarations after the other attributes",
       "<w:definitions targetNamespace=\"urn:t\" xmlns:w=\"" + kWsdlNs + "\" xmlns:soap=\"" + kSoapNs +
           "\"><w:binding name=\"B\"><w:operation name=\"login\"><soap:operation soapAction=\"a\"/></w:operation>"
           "</w:binding><w:service name=\"IndexServer\"><w:port binding=\"x:B\" name=\"IXServicePortIFPort\">"
           "<soap:address location=\"http://h.invalid/ix\"/></w:port></w:service></w:definitions>",
       address + "urn:t | urn:t | login=a@-"},
      {"the SOAP prefix bound anew inside an operation and its input",
       Wsdl("<operation name=\"x\" xmlns:s=\"urn:not-soap\"><s:operation soapAction=\"no\"/><input><s:body "
            "namespace=\"no\"/></input></operation><operation name=\"y\"><input xmlns:t=\"" +
            kSoapNs + "\"><t:body namespace=\"urn:y\"/></input></operation>" + Op("z", "az", "urn:z")),
       address + "urn:y | urn:y | y=-@urn:y z=az@urn:z"},
      {"the default namespace changed inside the binding",
       Wsdl("<operation xmlns=\"urn:other\" name=\"x\"><s:operation soapAction=\"no\"/></operation>"
            "<operation xmlns=\"\" name=\"e\"><s:operation soapAction=\"no\"/></operation>"
            "<operation name=\"y\"><s:operation soapAction=\"ay\"/><input xmlns=\"urn:other\"><s:body "
            "namespace=\"no\"/></input></operation>"),
       address + "urn:t/wsdl/T | urn:t/types/T | y=ay@-"},
      {"an operation twice: the later one counts",
       Wsdl(Op("login", "first", "urn:first") + Op("login", "second", "urn:second")),
       address + "urn:first | urn:first | login=second@urn:second"},
      {"a body without a namespace leaves the service namespace to the next",
       Wsdl("<operation name=\"a\"><input><s:body use=\"encoded\"/></input></operation>" + Op("b", "ab", "urn:b")),
       address + "urn:b | urn:b | a=-@ b=ab@urn:b"},
      {"the schema declaring ClientInfo names the types, in any schema namespace and prefix",
       Wsdl(Op("login", "a", "urn:s"),
            "<types><other:schema xmlns:other=\"urn:no-schema\" targetNamespace=\"urn:no\"/>"
            "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:first\">"
            "<complexType name=\"Other\"/></schema><x:schema xmlns:x=\"http://www.w3.org/1999/XMLSchema\" "
            "targetNamespace=\"urn:types\"><x:complexType name=\"ClientInfo\"/></x:schema></types>"),
       address + "urn:s | urn:types | login=a@urn:s"},
      {"a schema without ClientInfo: the first one",
       Wsdl(Op("login", "a", "urn:s"),
            "<types><xsd:schema xmlns:xsd=\"http://www.w3.org/2000/10/XMLSchema\" "
            "targetNamespace=\"urn:first\"/></types>"),
       address + "urn:s | urn:first | login=a@urn:s"},
      {"a service of another namespace with the same name comes first",
       Wsdl(Op("login", "a", "urn:s"),
            "<o:service xmlns:o=\"urn:o\" name=\"IndexServer\"><o:port "
            "name=\"IXServicePortIFPort\"><s:address location=\"http://wrong.invalid/\"/>"
            "</o:port></o:service>"),
       address + "urn:s | urn:s | login=a@urn:s"},
      {"an address under an unbound prefix",
       "<definitions xmlns=\"" + kWsdlNs +
           "\"><service name=\"IndexServer\"><port name=\"IXServicePortIFPort\"><s:address location=\"http://h/\"/>"
           "</port></service></definitions>",
       "error: Der Port \"IXServicePortIFPort\" der WSDL hat keine SOAP-Adresse"},
      {"the root in another namespace", "<definitions xmlns=\"urn:not-wsdl\"/>", "error: Das Dokument ist keine WSDL"},
  };
  // An EXPECT, not an ASSERT, lets the remaining rows run after a mismatch; the row's text tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(Summary(c.document), c.expected) << c.what;
}

// Elements nested `levels` deep inside a documentation element, the innermost holding `innermost`.
std::string Nested(int levels, const std::string& innermost = "") {
  // The documentation element stands at depth 1 below the definitions, so the innermost of
  // `levels` elements stands at depth levels + 1: Nested(127) reaches exactly 128. Whatever is put
  // into `innermost` lies one deeper still, which is how the text "x" comes to depth 129.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return "<documentation>" + open + innermost + close + "</documentation>";
}

// The names are numbered a0, a1 and so on because XML forbids the same attribute twice on one
// element; a repeated name would fail as bad XML before the bound is tested.
std::string Attributes(int count) {
  std::string element = "<a";
  for (int i = 0; i < count; ++i) element += " a" + std::to_string(i) + "=\"\"";
  return element + "/>";
}

// The elements are siblings at depth 2, so a large count touches only the bound on elements, not
// the one on depth. The documentation element adds one to the total, which is the "+ 1" in
// kSkeletonElements: 999,990 here plus 10 make exactly 1,000,000.
std::string Elements(int count) {
  std::string elements;
  for (int i = 0; i < count; ++i) elements += "<a/>";
  return "<documentation>" + elements + "</documentation>";
}

TEST(WsdlShapes, BoundsHoldToTheirExactEdges) {
  struct Case {
    const char* what;
    std::string before;
    const char* error;  // nullptr: the document is read
  };
  // The skeleton: definitions, binding, operation, its SOAP operation, input and body, service, port and
  // address; the documentation element of the cases comes on top. The definitions stand at depth 0.
  constexpr int kSkeletonElements = 9 + 1;
  const char* deep = "Die WSDL ist zu tief verschachtelt";
  const char* wide = "Die WSDL enthält ein Element mit zu vielen Attributen";
  // Each bound is tested on both sides of its edge, so a check that is off by one fails a row. The
  // last two rows break two bounds at once with the order swapped: the message must follow the
  // position in the document, not a fixed order of checks.
  const std::vector<Case> cases = {
      {"elements at depth 128", Nested(127), nullptr},
      {"an element at depth 129", Nested(128), deep},
      {"text at depth 129", Nested(127, "x"), deep},
      {"100 attributes", Nested(5, Attributes(100)), nullptr},
      {"101 attributes deep inside", Nested(5, Attributes(101)), wide},
      {"1,000,000 elements", Elements(1'000'000 - kSkeletonElements), nullptr},
      {"1,000,001 elements", Elements(1'000'001 - kSkeletonElements), "Die WSDL enthält zu viele Elemente"},
      {"too many attributes before too deep: the first in the document", Attributes(101) + Nested(128), wide},
      {"too deep before too many attributes", Nested(128) + Attributes(101), deep},
  };
  for (const Case& c : cases) {
    // The endpoint that is read is dropped; only whether and why the reader refuses matters here.
    const std::string error = ixtest::IxErrorOf(
        [&] { ix::ReadWsdl(Wsdl(Op("login", "a", "urn:s"), c.before), "IndexServer", "IXServicePortIFPort"); });
    // The null pointer has to be replaced before the comparison, since a std::string must not be
    // compared with a null C string.
    EXPECT_EQ(error, c.error ? c.error : "<no error>") << c.what;
  }
}

}  // namespace
