// What each request looks like on the wire: headers, envelope structure, member order, types, hrefs,
// nil items and count-0 arrays, and the constants' selectors written back with their listed members.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fixtures.h"
#include "ix/decode.h"
#include "ix/soap/soap_client.h"
#include "ix/soap/soap_reader.h"
#include "wire_view.h"

namespace {

using ixtest::kTypesNs;
using ixtest::WireView;
using Names = std::vector<std::string>;

// Types are compared as a namespace in braces followed by a local name, so a test fails on a wrong
// namespace even if the prefix in the XML looks right.
const std::string kXsd = "{http://www.w3.org/2001/XMLSchema}";
const std::string kTypes = "{" + kTypesNs + "}";

// Runs a real client over a transport that records each request in shared_ and answers from it.
// Tests can swap shared_.getAnswers or shared_.post after the client exists, then read the outcome
// from shared_.requests. Members are destroyed in reverse order, so client_ goes before the
// shared_ its transport works on.
class SoapWireTest : public ::testing::Test {
 protected:
  // Leaves two recorded requests behind, the WSDL GET and the getConstants POST, which tests that
  // count or index requests have to allow for.
  void SetUp() override {
    shared_.getAnswers[ixtest::kWsdlUrl] = ixtest::FixtureWsdl();
    // Answers by the operation named in the request: getConstants gets the full constants,
    // anything else an empty result under its own name, so one handler serves all the tests that
    // don't replace it.
    shared_.post = [](const platform::HttpRequest& r) {
      const std::string op = ixtest::OperationOf(r);
      if (op == "getConstants") return platform::HttpResponse{200, "text/xml", ixtest::ConstantsResponse()};
      return platform::HttpResponse{200, "text/xml", ixtest::Response(op, "")};
    };
    client_ = ix::MakeSoapClient(std::make_unique<ixtest::RecordingTransport>(shared_));
    client_->SetWSDLLocation(ixtest::kWsdlUrl);
    client_->SetPort("IXServicePortIFPort");
    client_->SetService("IndexServer");
    // Runs while info_ still has no ticket, so this first getConstants goes out with an empty one.
    // The ticket set on the next line is what later requests carry.
    constants_ = client_->Port().getConstants(info_);
    info_.ticket = "T-1";
  }

  // Looks at the newest request only, so call it right after the operation under test. SetUp has
  // already recorded requests, so back() has something to return.
  WireView Last() const { return WireView(shared_.requests.back().body); }

  // Builds a search with one key per given line number, stored at the index equal to that number.
  // {2, 5} gives six slots with 2 and 5 filled, and the gaps are what later appear as nil items.
  // An empty list still sets findByIndex, with objKeys of size 0.
  ix::FindInfo FindInfoWithLines(const std::vector<int>& lines) {
    ix::FindInfo f;
    f.findByIndex.emplace();
    f.findByIndex->maskId = "17";
    for (int i : lines) {
      f.findByIndex->objKeys.resize(
          static_cast<size_t>(std::max<int>(i + 1, static_cast<int>(f.findByIndex->objKeys.size()))));
      ix::ObjKey k;
      k.data = {"wert " + std::to_string(i)};
      k.id = i;
      k.name_ = "KEY" + std::to_string(i);
      f.findByIndex->objKeys[static_cast<size_t>(i)] = k;
    }
    // Sets one boolean of findByType and leaves the rest at their defaults, so a test can see both
    // a true and a false, and arrays that were never filled.
    f.findByType.emplace();
    f.findByType->typeDocuments = true;
    return f;
  }

  ixtest::RecordingTransport::Shared shared_;
  std::unique_ptr<ix::PortClient> client_;
  ix::ClientInfo info_;
  ix::IXServicePortC constants_;
};

// SetUp already accounts for requests 0 and 1, so alive is request 2 and logout 3. A second WSDL
// fetch would raise the total above four.
TEST_F(SoapWireTest, HeadersEndpointAndOneWsdlFetch) {
  client_->Port().alive(info_);
  client_->Port().logout(info_);
  ASSERT_EQ(shared_.requests.size(), 4u);  // WSDL, getConstants, alive, logout
  EXPECT_EQ(shared_.requests[0].method, "GET");
  EXPECT_EQ(shared_.requests[0].url, ixtest::kWsdlUrl);
  const platform::HttpRequest& r = shared_.requests[2];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, ixtest::kEndpoint);  // the IndexServer service's port, not the other ones
  const std::vector<std::pair<std::string, std::string>> expected = {{"Content-Type", "text/xml; charset=\"utf-8\""},
                                                                     {"SOAPAction", "\"urn:fixture#alive\""}};
  // Comparing the whole list fixes the order as well as the values and rules out extra headers.
  // Other tests read SOAPAction as headers[1] and depend on that order.
  EXPECT_EQ(r.headers, expected);
  // rfind with position 0 can match only at the start, so this is a prefix test: the XML
  // declaration must be the very first bytes of the body.
  EXPECT_EQ(r.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}

TEST_F(SoapWireTest, OperationWithoutSoapActionSendsTwoQuotes) {
  shared_.getAnswers[ixtest::kWsdlUrl] =
      ixtest::FixtureWsdl(ixtest::kEndpoint, [](const std::string& op) { return op == "alive" ? "<none>" : ""; });
  // The client already works from the WSDL loaded in SetUp, so location, port and service are set
  // again to make it take up the changed one.
  client_->SetWSDLLocation(ixtest::kWsdlUrl);
  client_->SetPort("IXServicePortIFPort");
  client_->SetService("IndexServer");
  client_->Port().alive(info_);
  client_->Port().logout(info_);
  // Two calls were just made, so the last but one request is alive and the last is logout.
  EXPECT_EQ(shared_.requests[shared_.requests.size() - 2].headers[1].second, "\"\"");
  EXPECT_EQ(shared_.requests.back().headers[1].second, "\"\"");
}

TEST_F(SoapWireTest, LoginEnvelopeIsRpcEncodedWithClientInfoAsMultiRef) {
  // A separate ClientInfo is used because info_ already holds a ticket, while here the ticket must
  // go out as an empty string.
  ix::ClientInfo fresh;
  fresh.language = "de";
  fresh.country = "DE";
  shared_.post = [](const platform::HttpRequest&) {
    return platform::HttpResponse{200, "text/xml", ixtest::Response("login", "")};
  };
  client_->Port().login(fresh, "Müller & Söhne", "p<w>\"d", "lumivo for Velbrook", "");
  const WireView w = Last();
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.QualifiedName(w.Operation()), "{" + ixtest::kServiceNs + "}login");
  EXPECT_EQ(w.Attr(w.Operation(), "http://schemas.xmlsoap.org/soap/envelope/", "encodingStyle"),
            "http://schemas.xmlsoap.org/soap/encoding/");
  // Accessor names join the parameter's type and its position counted from 1 over all parameters,
  // so the first string after the ClientInfo is String_2, not String_1.
  EXPECT_EQ(w.ChildNames(w.Operation()), (Names{"ClientInfo_1", "String_2", "String_3", "String_4", "String_5"}));

  // Read straight from the operation element, because Param would follow the href and hide the
  // accessor itself.
  const pugi::xml_node accessor = w.Operation().child("ClientInfo_1");
  EXPECT_EQ(std::string(accessor.attribute("href").value()).substr(0, 1), "#");
  // The accessor holds nothing but its href; the members live only in the element it points to.
  EXPECT_FALSE(accessor.first_child());
  const pugi::xml_node ci = w.Deref(accessor);
  ASSERT_TRUE(ci);
  EXPECT_EQ(ci.parent(), w.Body());  // directly under the Body, after the operation element
  EXPECT_EQ(w.Type(ci), kTypes + "ClientInfo");
  // changedMembers comes first and the other members follow by name. Members without a value are
  // written too, not left out.
  EXPECT_EQ(w.ChildNames(ci), (Names{"changedMembers", "callId", "country", "language", "ticket", "timeZone"}));
  struct Expect {
    const char* member;
    std::string type;
    const char* text;
  };
  for (const Expect& e : {Expect{"changedMembers", kXsd + "long", "0"}, Expect{"callId", kXsd + "string", ""},
                          Expect{"country", kXsd + "string", "DE"}, Expect{"language", kXsd + "string", "de"},
                          Expect{"ticket", kXsd + "string", ""}, Expect{"timeZone", kXsd + "string", ""}}) {
    SCOPED_TRACE(e.member);
    EXPECT_EQ(w.Type(ci.child(e.member)), e.type);
    EXPECT_STREQ(ci.child(e.member).text().get(), e.text);
  }

  EXPECT_EQ(w.Type(w.Param("String_2")), kXsd + "string");
  // Compared after parsing, so this shows that & and < were escaped in a way a parser turns back
  // into the original text, not how the escapes were spelled.
  EXPECT_STREQ(w.Param("String_2").text().get(), "Müller & Söhne");
  EXPECT_STREQ(w.Param("String_3").text().get(), "p<w>\"d");
  EXPECT_STREQ(w.Param("String_4").text().get(), "lumivo for Velbrook");
  // A string without value is an empty element that still carries its type.
  EXPECT_EQ(w.Type(w.Param("String_5")), kXsd + "string");
  EXPECT_FALSE(w.Param("String_5").first_child());
}

TEST_F(SoapWireTest, FindFirstSordsWritesEveryMemberInOrderWithNilItemsForMissingLines) {
  client_->Port().findFirstSords(info_, FindInfoWithLines({2, 5}), 50, constants_.Select("SORD", "mbAllIndex"));
  const WireView w = Last();
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.ChildNames(w.Operation()), (Names{"ClientInfo_1", "FindInfo_2", "int_3", "SordZ_4"}));
  EXPECT_EQ(w.Type(w.Param("int_3")), kXsd + "int");
  EXPECT_STREQ(w.Param("int_3").text().get(), "50");

  // FindInfo is sent by reference like ClientInfo, so Param gives the element the href leads to,
  // and its type can be checked directly.
  const pugi::xml_node fi = w.Param("FindInfo_2");
  EXPECT_EQ(w.Type(fi), kTypes + "FindInfo");
  EXPECT_EQ(w.ChildNames(fi), (Names{"changedMembers", "findByFulltext", "findByIndex", "findByNotes", "findBySordHist",
                                     "findByType", "findByVersion", "findChildren", "findOptions"}));
  // Object members without a value are written as nil elements and stay in their place in the
  // sequence. Only findByIndex and findByType were set.
  for (const char* nilMember :
       {"findByFulltext", "findByNotes", "findBySordHist", "findByVersion", "findChildren", "findOptions"})
    EXPECT_TRUE(w.IsNil(fi.child(nilMember))) << nilMember;

  const pugi::xml_node byIndex = w.Member(fi, "findByIndex");
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(w.Type(byIndex), kTypes + "FindByIndex");
  // Upper case sorts before lower case here, which puts IDateIso and XDateIso ahead of delDateIso.
  // A sort that ignores case would break this order.
  EXPECT_EQ(w.ChildNames(byIndex), (Names{"changedMembers", "IDateIso", "XDateIso", "delDateIso", "desc", "maskId",
                                          "name", "objKeys", "ownerId"}));
  EXPECT_STREQ(byIndex.child("maskId").text().get(), "17");

  // The array is inline (no href), typed by its item type and count; entries 0, 1, 3, 4 are nil items.
  const pugi::xml_node keys = byIndex.child("objKeys");
  EXPECT_FALSE(keys.attribute("href"));
  // The count is the highest line plus one, 5 + 1 = 6, not the two keys that were filled in.
  EXPECT_EQ(w.ArrayType(keys), kTypes + "ObjKey[6]");
  EXPECT_EQ(w.ChildNames(keys), Names(6, "item"));
  int index = 0;
  for (pugi::xml_node item : keys.children()) {
    SCOPED_TRACE(index);
    if (index == 2 || index == 5) {
      const pugi::xml_node key = w.Deref(item);
      ASSERT_TRUE(key);
      // The item must only point at the key: if the object were written inline, there would be no
      // separate element under the Body.
      EXPECT_NE(key, item);
      EXPECT_EQ(key.parent(), w.Body());
      EXPECT_EQ(w.Type(key), kTypes + "ObjKey");
      EXPECT_EQ(w.ChildNames(key), (Names{"changedMembers", "data", "id", "name", "objId"}));
      EXPECT_EQ(w.ArrayType(key.child("data")), kXsd + "string[1]");
      EXPECT_EQ(std::string(key.child("data").child("item").text().get()), "wert " + std::to_string(index));
      EXPECT_EQ(std::string(key.child("id").text().get()), std::to_string(index));
      EXPECT_EQ(std::string(key.child("name").text().get()), "KEY" + std::to_string(index));
      // objId was never set on the key, so its default 0 goes out as a value instead of a nil.
      EXPECT_STREQ(key.child("objId").text().get(), "0");
    } else {
      EXPECT_TRUE(w.IsNil(item));
    }
    ++index;
  }

  const pugi::xml_node byType = w.Member(fi, "findByType");
  EXPECT_EQ(w.ChildNames(byType),
            (Names{"changedMembers", "typeDocuments", "typeExtensions", "typeIDs", "typeNames", "typeStructures"}));
  EXPECT_EQ(w.Type(byType.child("typeDocuments")), kXsd + "boolean");
  EXPECT_STREQ(byType.child("typeDocuments").text().get(), "true");
  EXPECT_STREQ(byType.child("typeStructures").text().get(), "false");
  // Arrays that were never filled go out typed with count 0, unlike unset objects, which are nil.
  EXPECT_EQ(w.ArrayType(byType.child("typeExtensions")), kXsd + "string[0]");
  EXPECT_EQ(w.ArrayType(byType.child("typeIDs")), kXsd + "int[0]");
  EXPECT_EQ(w.ArrayType(byType.child("typeNames")), kXsd + "string[0]");
  EXPECT_TRUE(w.ChildNames(byType.child("typeIDs")).empty());
}

TEST_F(SoapWireTest, TemplateWithoutLinesSendsAnArrayOfCountZero) {
  // findByIndex is set even without lines, so objKeys must still be there as an array that says it
  // has no items, neither nil nor left out.
  client_->Port().findFirstSords(info_, FindInfoWithLines({}), 50, constants_.Select("SORD", "mbAllIndex"));
  const WireView w = Last();
  const pugi::xml_node keys = w.Member(w.Param("FindInfo_2"), "findByIndex").child("objKeys");
  EXPECT_EQ(w.ArrayType(keys), kTypes + "ObjKey[0]");
  EXPECT_TRUE(w.ChildNames(keys).empty());
}

TEST_F(SoapWireTest, IdsAreUniqueAndEveryHrefResolves) {
  client_->Port().findFirstSords(info_, FindInfoWithLines({0, 3, 49}), 50, constants_.Select("SORD", "mbAllIndex"));
  const WireView w = Last();
  std::set<std::string> ids;
  int hrefs = 0;
  for (pugi::xml_node c : w.Body().children()) {
    // The operation element is also a child of the Body but not a multi-reference element, so it
    // is kept out of the id count.
    if (c == w.Operation()) continue;
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows up.
    EXPECT_TRUE(ids.insert(c.attribute("id").value()).second) << c.attribute("id").value();
    EXPECT_FALSE(w.Type(c).empty());
  }
  // An XPath that begins with // searches the whole document, so this finds hrefs in the
  // operation, in nested members and in array items alike.
  for (const pugi::xpath_node& found : w.Body().select_nodes("//*[@href]")) {
    const pugi::xml_node n = found.node();
    ++hrefs;
    EXPECT_TRUE(w.Deref(n)) << n.attribute("href").value();
  }
  EXPECT_EQ(static_cast<size_t>(hrefs), ids.size());
  EXPECT_EQ(ids.size(), 8u);  // ClientInfo, FindInfo, FindByIndex, 3 ObjKeys, FindByType, SordZ
}

TEST_F(SoapWireTest, SelectorValuesGoBackAsReceivedUnderTheirListedMembersOnly) {
  // A selector with a member this program does not know, a nested object and an older schema namespace.
  const std::string answer = ixtest::Response(
      "getConstants", "<result href=\"#a\"/>",
      "<multiRef id=\"a\" xsi:type=\"ns2:IXServicePortC\"><EDIT_INFO href=\"#b\"/><LOCK href=\"#l\"/></multiRef>"
      "<multiRef id=\"b\" xsi:type=\"ns2:EditInfoC\"><mbAll href=\"#c\"/></multiRef>"
      "<multiRef id=\"c\" xsi:type=\"ns2:EditInfoZ\" xmlns:old=\"http://www.w3.org/1999/XMLSchema\">"
      "<changedMembers xsi:type=\"old:long\">3</changedMembers><bset xsi:type=\"old:long\">-9000000000</bset>"
      "<sordZ href=\"#d\"/><future xsi:type=\"xsd:string\"> a b </future></multiRef>"
      "<multiRef id=\"d\" xsi:type=\"ns2:SordZ\"><bset xsi:type=\"xsd:long\">123456789012</bset></multiRef>"
      "<multiRef id=\"l\" xsi:type=\"ns2:LockC\"><NO href=\"#n\"/></multiRef>"
      "<multiRef id=\"n\" xsi:type=\"ns2:LockZ\"><changedMembers xsi:type=\"xsd:long\">0</changedMembers>"
      "<bset xsi:type=\"xsd:long\">77</bset></multiRef>");
  // Decodes the hand-written answer directly, without the transport, so the selectors come from
  // this text and not from the constants loaded in SetUp.
  const ix::IXServicePortC constants = ix::DecodeConstants(ix::ReadSoapResponse(answer, "getConstants"));
  client_->Port().checkoutDoc(info_, "42", "", constants.Select("EDIT_INFO", "mbAll"), constants.Select("LOCK", "NO"));

  const WireView w = Last();
  EXPECT_EQ(w.ChildNames(w.Operation()), (Names{"ClientInfo_1", "String_2", "String_3", "EditInfoZ_4", "LockZ_5"}));
  const pugi::xml_node z = w.Param("EditInfoZ_4");
  ASSERT_TRUE(z);
  EXPECT_EQ(z.parent(), w.Body());
  EXPECT_EQ(w.Type(z), kTypes + "EditInfoZ");
  // The future member is dropped because it isn't listed for EditInfoZ. The listed ones go out in
  // their fixed order.
  EXPECT_EQ(w.ChildNames(z), (Names{"changedMembers", "bset", "sordZ"}));
  // The value arrived typed as long in the 1999 schema namespace and has to leave in the 2001 one,
  // the same as any other long.
  EXPECT_EQ(w.Type(z.child("bset")), kXsd + "long");
  EXPECT_STREQ(z.child("changedMembers").text().get(), "3");
  // -9000000000 is below the 32-bit minimum of -2147483648, so a value cut down to an int on the
  // way would show here.
  EXPECT_STREQ(z.child("bset").text().get(), "-9000000000");
  const pugi::xml_node sordZ = w.Member(z, "sordZ");
  ASSERT_TRUE(sordZ);
  EXPECT_NE(sordZ, z.child("sordZ"));  // nested object as its own multi-reference element
  EXPECT_EQ(sordZ.parent(), w.Body());
  EXPECT_EQ(w.Type(sordZ), kTypes + "SordZ");
  // The answer gave this SordZ only a bset, so changedMembers is added in front of it on the way
  // out.
  EXPECT_EQ(w.ChildNames(sordZ), (Names{"changedMembers", "bset"}));
  EXPECT_STREQ(sordZ.child("changedMembers").text().get(), "0");  // missing: the empty value
  EXPECT_STREQ(sordZ.child("bset").text().get(), "123456789012");
  EXPECT_STREQ(w.Param("LockZ_5").child("bset").text().get(), "77");
  EXPECT_FALSE(w.Param("String_3").first_child());
}

// Every multi-reference element of a request is referenced exactly once; none is left over.
void ExpectEveryMultiRefReferencedOnce(const WireView& w) {
  // Starts every multi-reference element at 0 before counting, so one that nothing points to stays
  // in the map with 0 and fails the final check instead of going unnoticed.
  std::map<std::string, int> references;
  for (pugi::xml_node c : w.Body().children())
    if (c != w.Operation()) references[c.attribute("id").value()] = 0;
  for (const pugi::xpath_node& found : w.Body().select_nodes("//*[@href]")) {
    const std::string href = found.node().attribute("href").value();
    // substr(1) takes off the leading #, so #id5 is looked up as id5. An unknown target ends the
    // helper here, before operator[] could add it to the map as a new entry.
    ASSERT_TRUE(references.count(href.substr(1))) << href;
    ++references[href.substr(1)];
  }
  for (const auto& [id, count] : references) EXPECT_EQ(count, 1) << id;
}

TEST_F(SoapWireTest, SelectorsWithUnknownMembersInAnotherOrderGoOutWithTheirListedMembersInOrder) {
  // Takes over from the handler set in SetUp, so the next getConstants returns the variant whose
  // selectors carry extra members in another order. constants_ keeps the plain ones loaded
  // earlier.
  shared_.post = [](const platform::HttpRequest& r) {
    const std::string op = ixtest::OperationOf(r);
    if (op == "getConstants") return platform::HttpResponse{200, "text/xml", ixtest::ConstantsResponse(true)};
    return platform::HttpResponse{200, "text/xml", ixtest::Response(op, "")};
  };
  const ix::IXServicePortC rich = client_->Port().getConstants(info_);
  const ix::Selector& lock = rich.Select("LOCK", "NO");
  // Pairs a call with what it should send. The bset identifies the selector that was written:
  // EDIT_INFO mbBasicData must give 7004 and mbAll 7006, so a mix-up between two selectors of the
  // same type is caught.
  struct Case {
    std::function<void(ix::IXServicePortIF&)> call;
    std::vector<std::pair<std::string, std::string>> selectors;  // accessor, bset
  };
  // The lambdas capture rich and lock by reference and run in the loop below, while both are still
  // in scope.
  const std::vector<Case> cases = {
      {[&](auto& p) { p.createSord(info_, "", "", rich.Select("EDIT_INFO", "mbBasicData")); },
       {{"EditInfoZ_4", "7004"}}},
      {[&](auto& p) { p.checkoutDocMask(info_, "Rechnung", rich.Select("DOC_MASK", "mbAll"), lock); },
       {{"DocMaskZ_3", "7003"}, {"LockZ_4", "7007"}}},
      {[&](auto& p) {
         p.checkoutUsers(info_, {"anna"}, rich.Select("CHECKOUT_USERS", "GROUPS_OF_MEMBER_RECURSIVE"), lock);
       },
       {{"CheckoutUsersZ_3", "7002"}, {"LockZ_4", "7007"}}},
      {[&](auto& p) { p.findFirstSords(info_, FindInfoWithLines({1}), 50, rich.Select("SORD", "mbAllIndex")); },
       {{"SordZ_4", "7008"}}},
      {[&](auto& p) { p.findNextSords(info_, "S1", 50, 50, rich.Select("SORD", "mbAllIndex")); },
       {{"SordZ_5", "7008"}}},
      {[&](auto& p) { p.checkoutDoc(info_, "42", "", rich.Select("EDIT_INFO", "mbAll"), lock); },
       {{"EditInfoZ_4", "7006"}, {"LockZ_5", "7007"}}},
  };
  for (const Case& c : cases) {
    c.call(client_->Port());
    const WireView w = Last();
    SCOPED_TRACE(w.Operation().name());
    for (const auto& [accessor, bset] : c.selectors) {
      SCOPED_TRACE(accessor);
      const pugi::xml_node z = w.Param(accessor);
      ASSERT_TRUE(z);
      // Of the selector types used here only EditInfoZ lists a nested sordZ; the others consist of
      // the two numbers.
      const bool editInfo = accessor.rfind("EditInfoZ", 0) == 0;
      EXPECT_EQ(w.ChildNames(z),
                editInfo ? (Names{"changedMembers", "bset", "sordZ"}) : (Names{"changedMembers", "bset"}));
      // The accessor up to its underscore is the type name, so EditInfoZ_4 must have type
      // EditInfoZ.
      EXPECT_EQ(w.Type(z), kTypes + accessor.substr(0, accessor.find('_')));
      EXPECT_EQ(w.Type(z.child("changedMembers")), kXsd + "long");
      EXPECT_STREQ(z.child("changedMembers").text().get(), "5");
      EXPECT_EQ(std::string(z.child("bset").text().get()), bset);
      if (editInfo) {
        const pugi::xml_node sordZ = w.Member(z, "sordZ");
        EXPECT_EQ(w.Type(sordZ), kTypes + "SordZ");
        EXPECT_EQ(w.ChildNames(sordZ), (Names{"changedMembers", "bset"}));
        EXPECT_STREQ(sordZ.child("bset").text().get(), "7009");
      }
    }
    // When an unknown member is dropped, an object it pointed to must go too. Left behind, that
    // object would have a count of 0 here.
    ExpectEveryMultiRefReferencedOnce(w);
    for (const char* unknown : {"guid", "lockName", "origin"})
      EXPECT_TRUE(w.Body().select_nodes((std::string("//") + unknown).c_str()).empty()) << unknown;
    // A plain text search also covers type attributes, which the element search above doesn't look
    // at.
    EXPECT_EQ(shared_.requests.back().body.find("SelectorOrigin"), std::string::npos);
  }
}

// One selector has an object where a number belongs, the other is a bare number instead of an
// object. Decoding has to accept both, since it runs outside the error check; the refusal comes
// when the request is written.
TEST_F(SoapWireTest, ASelectorThatCannotBeWrittenIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* name;
    std::string lock;  // the multiRef of LOCK.NO
  } cases[] = {
      {"object as bset",
       "<multiRef id=\"n\" xsi:type=\"ns2:LockZ\"><bset href=\"#x\"/></multiRef>"
       "<multiRef id=\"x\" xsi:type=\"ns2:Other\"><v xsi:type=\"xsd:long\">1</v></multiRef>"},
      {"no object", "<multiRef id=\"n\" xsi:type=\"xsd:long\">5</multiRef>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer =
        ixtest::Response("getConstants", "<result href=\"#a\"/>",
                         "<multiRef id=\"a\" xsi:type=\"ns2:IXServicePortC\"><LOCK href=\"#l\"/></multiRef>"
                         "<multiRef id=\"l\" xsi:type=\"ns2:LockC\"><NO href=\"#n\"/></multiRef>" +
                             c.lock);
    const ix::IXServicePortC constants = ix::DecodeConstants(ix::ReadSoapResponse(answer, "getConstants"));
    const size_t before = shared_.requests.size();
    const std::string error = ixtest::IxErrorOf([&] {
      // The DOC_MASK selector comes from the regular constants, so LOCK is the only argument that
      // can cause the error.
      client_->Port().checkoutDocMask(info_, "Rechnung", constants_.Select("DOC_MASK", "mbAll"),
                                      constants.Select("LOCK", "NO"));
    });
    // The message must name the accessor. The lock is the fourth parameter of checkoutDocMask,
    // hence LockZ_4.
    EXPECT_NE(error.find("LockZ_4"), std::string::npos) << error;
    EXPECT_EQ(shared_.requests.size(), before);
  }
}

// Goes through the operations one by one and checks element name, accessor order, SOAPAction and
// ticket for each. A new operation needs only another row in the table.
TEST_F(SoapWireTest, EachOperationNamesItsParametersInOrder) {
  const ix::Selector& lock = constants_.Select("LOCK", "NO");
  struct Case {
    std::string op;
    std::function<void(ix::IXServicePortIF&)> call;
    Names accessors;
  };
  const std::vector<Case> cases = {
      {"login",
       [&](auto& p) { p.login(info_, "u", "p", "c", ""); },
       {"ClientInfo_1", "String_2", "String_3", "String_4", "String_5"}},
      {"getServerInfo", [&](auto& p) { p.getServerInfo(info_); }, {"ClientInfo_1"}},
      {"getConstants", [&](auto& p) { p.getConstants(info_); }, {"ClientInfo_1"}},
      {"alive", [&](auto& p) { p.alive(info_); }, {"ClientInfo_1"}},
      {"logout", [&](auto& p) { p.logout(info_); }, {"ClientInfo_1"}},
      {"createSord",
       [&](auto& p) { p.createSord(info_, "", "", constants_.Select("EDIT_INFO", "mbBasicData")); },
       {"ClientInfo_1", "String_2", "String_3", "EditInfoZ_4"}},
      {"checkoutDocMask",
       [&](auto& p) { p.checkoutDocMask(info_, "Rechnung", constants_.Select("DOC_MASK", "mbAll"), lock); },
       {"ClientInfo_1", "String_2", "DocMaskZ_3", "LockZ_4"}},
      {"checkoutUsers",
       [&](auto& p) { p.checkoutUsers(info_, {"anna"}, constants_.Select("CHECKOUT_USERS", "BY_IDS"), lock); },
       {"ClientInfo_1", "arrayOfString_2", "CheckoutUsersZ_3", "LockZ_4"}},
      {"findFirstSords",
       [&](auto& p) { p.findFirstSords(info_, FindInfoWithLines({0}), 50, constants_.Select("SORD", "mbAllIndex")); },
       {"ClientInfo_1", "FindInfo_2", "int_3", "SordZ_4"}},
      {"findNextSords",
       [&](auto& p) { p.findNextSords(info_, "S1", 50, 50, constants_.Select("SORD", "mbAllIndex")); },
       {"ClientInfo_1", "String_2", "int_3", "int_4", "SordZ_5"}},
      {"checkoutDoc",
       [&](auto& p) { p.checkoutDoc(info_, "42", "", constants_.Select("EDIT_INFO", "mbDocument"), lock); },
       {"ClientInfo_1", "String_2", "String_3", "EditInfoZ_4", "LockZ_5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    c.call(client_->Port());
    const WireView w = Last();
    EXPECT_EQ(w.QualifiedName(w.Operation()), "{" + ixtest::kServiceNs + "}" + c.op);
    EXPECT_EQ(w.ChildNames(w.Operation()), c.accessors);
    EXPECT_EQ(shared_.requests.back().headers[1].second, "\"urn:fixture#" + c.op + "\"");
    // This holds for getConstants as well, because info_ has had its ticket since the end of
    // SetUp. The ticket is read through Param, which follows the href to the ClientInfo element.
    EXPECT_STREQ(w.Param("ClientInfo_1").child("ticket").text().get(), "T-1");
  }
}

TEST_F(SoapWireTest, CheckoutUsersSendsAOneItemStringArrayInline) {
  client_->Port().checkoutUsers(info_, {"anna"}, constants_.Select("CHECKOUT_USERS", "BY_IDS"),
                                constants_.Select("LOCK", "NO"));
  const WireView w = Last();
  // Uses child instead of Param so that an href on the accessor would be seen; the array has to
  // sit inside the operation element.
  const pugi::xml_node names = w.Operation().child("arrayOfString_2");
  EXPECT_FALSE(names.attribute("href"));
  EXPECT_EQ(w.Type(names), kTypes + "ArrayOfstring");
  EXPECT_EQ(w.ArrayType(names), kXsd + "string[1]");
  EXPECT_STREQ(names.child("item").text().get(), "anna");
  // 7001 belongs to BY_IDS. The recursive group selector of the same type has 7002, so the number
  // tells which one was sent.
  EXPECT_STREQ(w.Param("CheckoutUsersZ_3").child("bset").text().get(), "7001");
  EXPECT_STREQ(w.Param("LockZ_4").child("bset").text().get(), "7007");
}

TEST_F(SoapWireTest, TextSurvivesTheTripExactly) {
  // The carriage return is the hard part: XML parsers turn a raw \r\n into \n, so it survives only
  // if it is written as a character reference.
  const std::string value = "a\r\nb\tc & <d> \"e\" 'f' ÄÖÜ €";
  client_->Port().checkoutDocMask(info_, value, constants_.Select("DOC_MASK", "mbAll"),
                                  constants_.Select("LOCK", "NO"));
  pugi::xml_document doc;
  // Parses with pugixml's default flags, which include that line-end conversion, so a carriage
  // return sent raw would make the comparison fail.
  ASSERT_TRUE(doc.load_string(shared_.requests.back().body.c_str(), pugi::parse_default));
  EXPECT_EQ(std::string(doc.select_node("//String_2").node().text().get()), value);
}

TEST_F(SoapWireTest, ControlCharacterIsRefusedBeforeAnythingIsSent) {
  const size_t before = shared_.requests.size();
  try {
    // The text is split into two literals because b is a hex digit: written as one, \x01b would be
    // read as the single character 0x1B.
    client_->Port().checkoutDocMask(info_,
                                    std::string("a\x01"
                                                "b"),
                                    constants_.Select("DOC_MASK", "mbAll"), constants_.Select("LOCK", "NO"));
    // Reached only if the call returns without an error; the request count below then isn't
    // checked, since FAIL leaves the test.
    FAIL() << "no error";
  } catch (const ix::IxError& e) {
    EXPECT_NE(std::string(e.what()).find("U+0001"), std::string::npos) << e.what();
  }
  EXPECT_EQ(shared_.requests.size(), before);
}

// A checkoutDoc request is the same, byte for byte, whether the client wrote one before or not: for each
// object id, and after the ticket, the document id or a selector changed.
TEST_F(SoapWireTest, CheckoutDocRequestsAreWrittenAsIfEachWereTheFirst) {
  const ix::Selector& all = constants_.Select("EDIT_INFO", "mbAll");
  const ix::Selector& lock = constants_.Select("LOCK", "NO");
  ix::ClientInfo otherTicket = info_;
  // The ticket contains markup itself, so its escaping is compared too when it changes between
  // calls.
  otherTicket.ticket = "T-2 & <mehr>";
  struct Call {
    const char* what;
    ix::ClientInfo info;
    std::string objId, docId;
    const ix::Selector& editInfoZ;
  };
  // The order matters, since client_ carries on from one call to the next. Id 1002 comes back
  // under the second ticket, and again with a document id, so anything kept from an earlier
  // request would show as a difference. The id ending in \xC3 is an unfinished UTF-8 sequence; the
  // test asks only that both clients write it alike.
  const std::vector<Call> calls = {
      {"first", info_, "1001", "", all},
      {"another id", info_, "1002", "", all},
      {"markup in the id", info_, "1&2<3>\"4\"\r\n", "", all},
      {"non-ASCII and a broken sequence", info_, "Ä\xC3", "", all},
      {"another ticket", otherTicket, "1002", "", all},
      {"another id with that ticket", otherTicket, "1003", "", all},
      {"a document id", otherTicket, "1002", "7", all},
      {"another selector", otherTicket, "1002", "7", constants_.Select("EDIT_INFO", "mbDocument")},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    client_->Port().checkoutDoc(c.info, c.objId, c.docId, c.editInfoZ, lock);
    // Has to be a copy, because the second client records into the same list and back() will then
    // be its request.
    const std::string sent = shared_.requests.back().body;
    // A new client for each call, so nothing written before can affect its request. It takes its
    // selectors from the constants already loaded and needs no getConstants of its own.
    auto fresh = ix::MakeSoapClient(std::make_unique<ixtest::RecordingTransport>(shared_));
    fresh->SetWSDLLocation(ixtest::kWsdlUrl);
    fresh->SetPort("IXServicePortIFPort");
    fresh->SetService("IndexServer");
    fresh->Port().checkoutDoc(c.info, c.objId, c.docId, c.editInfoZ, lock);
    EXPECT_EQ(sent, shared_.requests.back().body);
  }
  // A control character in the id is refused as in any other text.
  const size_t before = shared_.requests.size();
  // client_ has written several checkoutDoc requests by now, so this shows that the check on the
  // id still applies after the first one.
  EXPECT_NE(ixtest::IxErrorOf([&] { client_->Port().checkoutDoc(info_, "1\x01", "", all, lock); }).find("U+0001"),
            std::string::npos);
  EXPECT_EQ(shared_.requests.size(), before);
}

}  // namespace
