/*
 * Builds the XML documents by joining strings and plays them back through a transport that records
 * requests. Inserted values are not escaped, so callers must pass text that is already valid XML.
 * ActionOf and OperationOf are a pair: FixtureWsdl writes the action of an operation, a client
 * sends it back in its header, and OperationOf recovers the name from the recorded request.
 * ConstantsResponse uses Response for its envelope.
 */
#include "fixtures.h"

#include "ix/types.h"

namespace ixtest {

namespace {

// FixtureWsdl writes a binding entry for each name here; an operation missing from the list would
// have no SOAP action in the WSDL.
const char* const kOperations[] = {"login",          "getServerInfo", "getConstants",    "alive",
                                   "logout",         "createSord",    "checkoutDocMask", "checkoutUsers",
                                   "findFirstSords", "findNextSords", "checkoutDoc"};

// Names are compared case-sensitively and the first match wins; a missing header gives an empty
// string.
std::string Header(const platform::HttpRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return {};
}

}  // namespace

// Exceptions other than IxError pass through, so an unexpected type is not mistaken for a result.
std::string IxErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ix::IxError& e) {
    return e.what();
  }
  return "<no error>";
}

std::string ActionOf(const std::string& op) { return "urn:fixture#" + op; }

// Relies on the header value being enclosed in quotes. For "urn:fixture#login" with its quotes the
// size is 19 and the hash is at 12, so 19 - 12 - 2 = 5 characters remain, "login", without the
// closing quote. A missing header or one without a hash gives an empty string.
std::string OperationOf(const platform::HttpRequest& request) {
  std::string action = Header(request, "SOAPAction");
  const size_t hash = action.find('#');
  if (hash == std::string::npos) return {};
  return action.substr(hash + 1, action.size() - hash - 2);
}

std::string FixtureWsdl(const std::string& address, const std::function<std::string(const std::string&)>& action) {
  std::string ops;
  for (const char* op : kOperations) {
    const std::string a = action ? action(op) : ActionOf(op);
    ops += "<wsdl:operation name=\"" + std::string(op) + "\">";
    if (a != "<none>") ops += "<soap:operation soapAction=\"" + a + "\"/>";
    ops += "<wsdl:input><soap:body use=\"encoded\" namespace=\"" + kServiceNs +
           "\" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"/></wsdl:input>"
           "<wsdl:output><soap:body use=\"encoded\" namespace=\"" +
           kServiceNs +
           "\" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"/></wsdl:output></wsdl:operation>";
  }
  // Two decoys carry wrong addresses: service "Other" has a port of the right name, and service
  // "IndexServer" lists "OtherPort" first. `address` is found just by matching both the service
  // and the port name.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
         "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:tns=\"" +
         kServiceNs + "\" xmlns:ns2=\"" + kTypesNs + "\" targetNamespace=\"" + kServiceNs +
         "\">"
         "<wsdl:types><xsd:schema targetNamespace=\"" +
         kTypesNs +
         "\">"
         "<xsd:complexType name=\"ClientInfo\"><xsd:sequence/></xsd:complexType></xsd:schema></wsdl:types>"
         "<wsdl:binding name=\"IXServicePortIFBinding\" type=\"tns:IXServicePortIF\">"
         "<soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
         ops +
         "</wsdl:binding>"
         "<wsdl:service name=\"Other\"><wsdl:port name=\"IXServicePortIFPort\" binding=\"tns:IXServicePortIFBinding\">"
         "<soap:address location=\"http://127.0.0.1:9/wrong\"/></wsdl:port></wsdl:service>"
         "<wsdl:service name=\"IndexServer\">"
         "<wsdl:port name=\"OtherPort\" binding=\"tns:IXServicePortIFBinding\"><soap:address "
         "location=\"http://127.0.0.1:9/other\"/></wsdl:port>"
         "<wsdl:port name=\"IXServicePortIFPort\" binding=\"tns:IXServicePortIFBinding\">"
         "<soap:address location=\"" +
         address + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
}

// The multirefs follow the response element as its siblings in the Body. The prefixes enc, xsd,
// xsi, ns1 and ns2 are declared on the envelope, so the raw XML passed in may use them.
std::string Response(const std::string& op, const std::string& result, const std::string& multirefs) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"" +
         kServiceNs + "\" xmlns:ns2=\"" + kTypesNs +
         "\" env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><env:Body>"
         "<ns1:" +
         op + "Response>" + result + "</ns1:" + op + "Response>" + multirefs + "</env:Body></env:Envelope>";
}

// The answer is a graph tied together by href: c0 points to the groups c1 to c7, and these point
// to the selectors s1 to s9. For example, EDIT_INFO leads to c5, its mbAll to s6 with bset 7006,
// and the sordZ of s6 to s9 with bset 7009. ACTIVITY is nil, so a reader also meets a member
// without a value.
std::string ConstantsResponse(bool richSelectors) {
  // `sordZ` is a ready XML element, not a bset value. It follows bset in the plain form and comes
  // first in the rich form.
  auto selector = [richSelectors](const std::string& id, const std::string& type, const std::string& bset,
                                  const std::string& sordZ = "") {
    const std::string bsetElement = "<bset xsi:type=\"xsd:long\">" + bset + "</bset>";
    if (!richSelectors)
      return "<multiRef id=\"" + id + "\" enc:root=\"0\" xsi:type=\"ns2:" + type +
             "\">"
             "<changedMembers xsi:type=\"xsd:long\">0</changedMembers>" +
             bsetElement + sordZ + "</multiRef>";
    // The rich form returns two multiRefs, the selector and its origin. For id "s4" the guid is
    // "(s4-0815)" and the origin has the id "os4", which keeps ids unique across selectors.
    return "<multiRef id=\"" + id + "\" enc:root=\"0\" xsi:type=\"ns2:" + type + "\">" + sordZ +
           "<guid xsi:type=\"xsd:string\">(" + id + "-0815)</guid>" + bsetElement + "<origin href=\"#o" + id +
           "\"/><lockName xsi:type=\"xsd:string\">frei</lockName>"
           "<changedMembers xsi:type=\"xsd:long\">5</changedMembers></multiRef>"
           "<multiRef id=\"o" +
           id +
           "\" enc:root=\"0\" xsi:type=\"ns2:SelectorOrigin\">"
           "<name xsi:type=\"xsd:string\">" +
           type + "</name></multiRef>";
  };
  // s4, s5 and s6 all refer to s9, so a reader has to resolve the same id more than once.
  return Response(
      "getConstants", "<result href=\"#c0\"/>",
      "<multiRef id=\"c0\" enc:root=\"0\" xsi:type=\"ns2:IXServicePortC\">"
      "<ACCESS href=\"#c1\"/><ACL_ITEM href=\"#c2\"/><ACTIVITY xsi:nil=\"true\"/><CHECKOUT_USERS href=\"#c3\"/>"
      "<DOC_MASK href=\"#c4\"/><EDIT_INFO href=\"#c5\"/><LOCK href=\"#c6\"/><SORD href=\"#c7\"/></multiRef>"
      "<multiRef id=\"c1\" enc:root=\"0\" xsi:type=\"ns2:AccessC\"><LUR_READ xsi:type=\"xsd:int\">4097</LUR_READ>"
      "<LUR_WRITE xsi:type=\"xsd:int\">8194</LUR_WRITE></multiRef>"
      "<multiRef id=\"c2\" enc:root=\"0\" xsi:type=\"ns2:AclItemC\"><TYPE_USER xsi:type=\"xsd:int\">31</TYPE_USER>"
      "<TYPE_GROUP xsi:type=\"xsd:int\">47</TYPE_GROUP><TYPE_KEY xsi:type=\"xsd:int\">53</TYPE_KEY></multiRef>"
      "<multiRef id=\"c3\" enc:root=\"0\" xsi:type=\"ns2:CheckoutUsersC\"><BY_IDS href=\"#s1\"/>"
      "<GROUPS_OF_MEMBER_RECURSIVE href=\"#s2\"/></multiRef>"
      "<multiRef id=\"c4\" enc:root=\"0\" xsi:type=\"ns2:DocMaskC\"><mbAll href=\"#s3\"/></multiRef>"
      "<multiRef id=\"c5\" enc:root=\"0\" xsi:type=\"ns2:EditInfoC\"><mbBasicData href=\"#s4\"/>"
      "<mbDocument href=\"#s5\"/><mbAll href=\"#s6\"/></multiRef>"
      "<multiRef id=\"c6\" enc:root=\"0\" xsi:type=\"ns2:LockC\"><NO href=\"#s7\"/></multiRef>"
      "<multiRef id=\"c7\" enc:root=\"0\" xsi:type=\"ns2:SordC\"><mbAllIndex href=\"#s8\"/></multiRef>" +
          selector("s1", "CheckoutUsersZ", "7001") + selector("s2", "CheckoutUsersZ", "7002") +
          selector("s3", "DocMaskZ", "7003") + selector("s4", "EditInfoZ", "7004", "<sordZ href=\"#s9\"/>") +
          selector("s5", "EditInfoZ", "7005", "<sordZ href=\"#s9\"/>") +
          selector("s6", "EditInfoZ", "7006", "<sordZ href=\"#s9\"/>") + selector("s7", "LockZ", "7007") +
          selector("s8", "SordZ", "7008") + selector("s9", "SordZ", "7009"));
}

// Uses the prefix soapenv where Response uses env, for the same envelope namespace.
std::string FaultEnvelope(const std::string& faultString) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
         "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>" +
         faultString + "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>";
}

platform::HttpResponse RecordingTransport::Send(const platform::HttpRequest& request) {
  // Recorded before any answer is chosen, so a request that ends in a TransportError can still be
  // checked.
  shared_.requests.push_back(request);
  if (request.method == "GET") {
    // A redirect takes precedence over a canned body for the same URL. The pair holds the status
    // first and the Location second.
    if (const auto moved = shared_.getRedirects.find(request.url); moved != shared_.getRedirects.end())
      return platform::HttpResponse{moved->second.first, "text/html", "moved", moved->second.second};
    const auto it = shared_.getAnswers.find(request.url);
    // An unlisted URL is answered with a 404 rather than an exception, as from a server that is
    // reachable but lacks the page.
    if (it == shared_.getAnswers.end()) return platform::HttpResponse{404, "text/plain", "not found"};
    return platform::HttpResponse{200, "text/xml", it->second};
  }
  // Requests other than GET go to `post`, which picks the answer itself, for instance with
  // OperationOf. While it is unset, the transport acts like a refused connection.
  if (!shared_.post) throw platform::TransportError("Die Verbindung zu 127.0.0.1:1 wurde abgelehnt");
  return shared_.post(request);
}

}  // namespace ixtest
