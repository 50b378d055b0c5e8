// Reading answers: multi-reference and inline values, every XML Schema namespace version, Faults, members
// this program does not know, and answers built to hurt (DTDs, deep nesting, reference cycles, fan-out).
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ix/decode.h"
#include "ix/soap/soap_reader.h"

namespace {

using ixtest::Response;

// Takes a std::function so that the tests can hand in lambdas that capture the body under test.
// The text that comes back is "<no error>" when the call went through, which the shape comparisons
// below rely on to tell success from failure.
std::string ErrorOf(const std::function<void()>& f) { return ixtest::IxErrorOf(f); }

// Errors are compared by a part of their text, so the expected part has to be specific: an empty
// part would match every message.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An answer of a table that compares a read with only a shape's members against the whole read.
struct ShapeCase {
  // Shown through SCOPED_TRACE, so a failed comparison says which answer it came from.
  const char* what;
  std::string body;
  // Says only whether the whole read has to end in an error, not which one: the text is held to be
  // the same for both reads, whatever it is.
  bool fails;
};

// Reads `body` as the answer to `operation` (with `shape`: only its members) and decodes it into `value`;
// gives the error, or "<no error>".
template <typename Value>
std::string ReadDecoded(const std::string& body, const char* operation,
                        Value (*decode)(const std::optional<ix::WireValue>&), const ix::WireShape* shape,
                        Value& value) {
  // Reading and decoding share one guarded call, so an error of either step comes back the same
  // way. On an error the assignment is not reached and `value` keeps what the caller put in.
  return ErrorOf([&] {
    // A null `shape` picks the overload that reads the whole answer. The pointer is what lets one
    // helper serve both sides of the comparison.
    value = decode(shape ? ix::ReadSoapResponse(body, operation, *shape) : ix::ReadSoapResponse(body, operation));
  });
}

// Each case read with the shape gives the value and the error of the whole read, and fails as it says.
template <typename Value>
void ExpectShapeReadsAsWhole(const std::vector<ShapeCase>& cases, const char* operation,
                             Value (*decode)(const std::optional<ix::WireValue>&), const ix::WireShape& shape) {
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are made anew for each case. In a case that fails neither is assigned, so the
    // last check then compares two untouched values and the weight lies on the error texts.
    Value whole, kept;
    // The whole read comes first because its error is the yardstick for the read with the shape.
    const std::string wholeError = ReadDecoded(c.body, operation, decode, nullptr, whole);
    EXPECT_EQ(ReadDecoded(c.body, operation, decode, &shape, kept), wholeError);
    // Guards the table itself: without it a case meant to fail could go through in both reads
    // alike and the comparison would still hold.
    EXPECT_EQ(wholeError != "<no error>", c.fails) << wholeError;
    EXPECT_EQ(kept, whole);
  }
}

// Both bodies carry the same `clientInfo` text, so they differ only in how the objects are linked.
// Whoever changes one form has to keep the members equal, as one set of expectations serves both.
TEST(SoapReader, LoginResultMultiRefAndInlineReadTheSame) {
  const std::string clientInfo =
      "<changedMembers xsi:type=\"xsd:long\">0</changedMembers><callId xsi:type=\"xsd:string\"></callId>"
      "<country xsi:type=\"xsd:string\">DE</country><language xsi:type=\"xsd:string\">de</language>"
      "<ticket xsi:type=\"xsd:string\">TICKET-9f</ticket><timeZone xsi:type=\"xsd:string\">Europe/Berlin</timeZone>";
  // Two hops have to be followed here: the result points to id0, and the `clientInfo` inside it
  // points on to id1. The targets stand outside the response element.
  const std::string multiRef =
      Response("login", "<result href=\"#id0\"/>",
               "<multiRef id=\"id0\" enc:root=\"0\" xsi:type=\"ns2:LoginResult\"><clientInfo href=\"#id1\"/>"
               "<ticketLifetime xsi:type=\"xsd:int\">1234</ticketLifetime></multiRef>"
               "<multiRef id=\"id1\" enc:root=\"0\" xsi:type=\"ns2:ClientInfo\">" +
                   clientInfo + "</multiRef>");
  const std::string inlined =
      Response("login", "<result xsi:type=\"ns2:LoginResult\"><clientInfo xsi:type=\"ns2:ClientInfo\">" + clientInfo +
                            "</clientInfo><ticketLifetime xsi:type=\"xsd:int\">1234</ticketLifetime></result>");
  for (const std::string& body : {multiRef, inlined}) {
    const ix::LoginResult r = ix::DecodeLoginResult(ix::ReadSoapResponse(body, "login"));
    // Stops the test before the optional client info is dereferenced below.
    ASSERT_TRUE(r.clientInfo);
    EXPECT_EQ(r.clientInfo->ticket, "TICKET-9f");
    EXPECT_EQ(r.clientInfo->timeZone, "Europe/Berlin");
    EXPECT_EQ(r.clientInfo->country, "DE");
    EXPECT_EQ(r.ticketLifetime, 1234);
  }
}

TEST(SoapReader, EveryXmlSchemaNamespaceVersionIsAccepted) {
  struct Version {
    const char* xsd;
    const char* xsi;
    // The nil mark differs in name and in value: the two older versions write null="1", the 2001
    // version nil="true". It is put behind the instance prefix "I:" when the body is built.
    const char* nilAttribute;
  };
  for (const Version& v :
       {Version{"http://www.w3.org/1999/XMLSchema", "http://www.w3.org/1999/XMLSchema-instance", "null=\"1\""},
        Version{"http://www.w3.org/2000/10/XMLSchema", "http://www.w3.org/2000/10/XMLSchema-instance", "null=\"1\""},
        Version{"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2001/XMLSchema-instance", "nil=\"true\""}}) {
    SCOPED_TRACE(v.xsd);
    const std::string body =
        std::string(
            "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:E=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:T=\"") +
        ixtest::kTypesNs + "\" xmlns:X=\"" + v.xsd + "\" xmlns:I=\"" + v.xsi +
        "\"><S:Body><m:findFirstSordsResponse xmlns:m=\"urn:x\">"
        "<result href=\"#r\"/></m:findFirstSordsResponse>"
        "<T:FindResult id=\"r\" I:type=\"T:FindResult\"><searchId I:type=\"X:string\">S-1</searchId>"
        "<sords I:type=\"E:Array\" E:arrayType=\"T:Sord[2]\"><item href=\"#s\"/><item I:" +
        v.nilAttribute +
        "/></sords>"
        "<moreResults I:type=\"X:boolean\">true</moreResults></T:FindResult>"
        "<T:Sord id=\"s\" I:type=\"T:Sord\"><id I:type=\"X:int\">42</id><name I:type=\"X:string\">Rechnung</name>"
        "<aclItems I:" +
        v.nilAttribute + "/></T:Sord></S:Body></S:Envelope>";
    // The raw value is checked before it is decoded, so a failure shows whether reading or
    // decoding went wrong.
    const std::optional<ix::WireValue> raw = ix::ReadSoapResponse(body, "findFirstSords");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->typeNs, ixtest::kTypesNs);
    EXPECT_EQ(raw->typeName, "FindResult");
    // The namespace of a member's type is reported as the answer wrote it. The three versions are
    // accepted, but not turned into one common namespace.
    EXPECT_EQ(raw->Member("searchId")->typeNs, v.xsd);
    EXPECT_TRUE(raw->Member("sords")->isArray);
    // A nil item stays in the array as a member of its own. Dropping it would shift the items
    // behind it and change the count checked below.
    EXPECT_TRUE(raw->Member("sords")->members[1].nil);
    const ix::FindResult r = ix::DecodeFindResult(raw);
    EXPECT_EQ(r.searchId, "S-1");
    EXPECT_TRUE(r.moreResults);
    ASSERT_EQ(r.sords.size(), 2u);
    ASSERT_TRUE(r.sords[0]);
    EXPECT_EQ(r.sords[0]->id, 42);
    EXPECT_EQ(r.sords[0]->name_, "Rechnung");
    // A nil list is decoded to an empty one, so code that walks the list needs no case of its own
    // for nil.
    EXPECT_TRUE(r.sords[0]->aclItems.empty());
    EXPECT_FALSE(r.sords[1]);  // the nil item is no hit, but it was delivered
  }
}

TEST(SoapReader, AnXsiTypeMayStandBetweenWhiteSpace) {
  // The XML parser turns a literal tab or line break in an attribute into a space, but a carriage
  // return or line feed written as a character reference arrives as it is. So the first two forms
  // test spaces, and the third tests that the reader strips the other white space too.
  for (const char* type : {" T:LoginResult ", "\tT:LoginResult\n", "&#13;T:LoginResult&#13;&#10;"}) {
    const std::optional<ix::WireValue> raw = ix::ReadSoapResponse(
        "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:I=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:T=\"" +
            std::string(ixtest::kTypesNs) + "\"><S:Body><m:loginResponse xmlns:m=\"urn:x\"><result I:type=\"" + type +
            "\"/></m:loginResponse></S:Body></S:Envelope>",
        "login");
    ASSERT_TRUE(raw) << type;
    EXPECT_EQ(raw->typeNs, ixtest::kTypesNs) << type;
    EXPECT_EQ(raw->typeName, "LoginResult") << type;
  }
}

// Follows references through several levels: result to page, page to hit, hit to access entries
// and index keys. Some members carry an xsi:type and some do not, as in the two access entries,
// and both have to decode alike.
TEST(SoapReader, FullFindResultPage) {
  const std::string body = Response(
      "findFirstSords", "<result href=\"#r\"/>",
      "<multiRef id=\"r\" xsi:type=\"ns2:FindResult\"><searchId xsi:type=\"xsd:string\">(S)</searchId>"
      "<sords xsi:type=\"enc:Array\" enc:arrayType=\"ns2:Sord[1]\"><item href=\"#s\"/></sords>"
      "<moreResults xsi:type=\"xsd:boolean\">false</moreResults></multiRef>"
      "<multiRef id=\"s\" xsi:type=\"ns2:Sord\"><IDateIso xsi:type=\"xsd:string\">20240102</IDateIso>"
      "<XDateIso xsi:type=\"xsd:string\">20240103120000</XDateIso><aclItems enc:arrayType=\"ns2:AclItem[2]\">"
      "<item href=\"#a1\"/><item href=\"#a2\"/></aclItems><id xsi:type=\"xsd:int\">-7</id>"
      "<name xsi:type=\"xsd:string\">A &amp; B</name><objKeys enc:arrayType=\"ns2:ObjKey[3]\"><item href=\"#k\"/>"
      "<item xsi:nil=\"true\"/><item href=\"#k\"/></objKeys></multiRef>"
      "<multiRef id=\"a1\" xsi:type=\"ns2:AclItem\"><access xsi:type=\"xsd:int\">4097</access>"
      "<id xsi:type=\"xsd:int\">12</id><type xsi:type=\"xsd:int\">31</type></multiRef>"
      "<multiRef id=\"a2\" xsi:type=\"ns2:AclItem\"><access>0</access><id>13</id><type>53</type></multiRef>"
      "<multiRef id=\"k\" xsi:type=\"ns2:ObjKey\"><data "
      "enc:arrayType=\"xsd:string[2]\"><item>R-1</item><item>R-2</item>"
      "</data><id>0</id><name>NR</name></multiRef>");
  const ix::FindResult r = ix::DecodeFindResult(ix::ReadSoapResponse(body, "findFirstSords"));
  ASSERT_EQ(r.sords.size(), 1u);
  ASSERT_TRUE(r.sords[0]);
  // Bound only after the two checks above: the list must have an entry and that entry must not be
  // nil.
  const ix::Sord& s = *r.sords[0];
  EXPECT_EQ(s.id, -7);
  EXPECT_EQ(s.name_, "A & B");
  EXPECT_EQ(s.IDateIso, "20240102");
  EXPECT_EQ(s.XDateIso, "20240103120000");
  ASSERT_EQ(s.objKeys.size(), 3u);  // one reference used twice, a nil entry keeps its place
  EXPECT_EQ(s.objKeys[0].data, (std::vector<std::string>{"R-1", "R-2"}));
  EXPECT_TRUE(s.objKeys[1].data.empty());
  // Each reference to the same target gives a full copy, so the first and the third key hold equal
  // data.
  EXPECT_EQ(s.objKeys[2].data, s.objKeys[0].data);
  ASSERT_EQ(s.aclItems.size(), 2u);
  EXPECT_EQ(s.aclItems[0].access, 4097);
  EXPECT_EQ(s.aclItems[0].id, 12);
  EXPECT_EQ(s.aclItems[0].type_, 31);
  EXPECT_EQ(s.aclItems[1].type_, 53);
}

TEST(SoapReader, EmptyAndMissingListsAreValidAnswers) {
  EXPECT_TRUE(
      ix::DecodeFindResult(ix::ReadSoapResponse(Response("findFirstSords",
                                                         "<result xsi:type=\"ns2:FindResult\"><searchId>x</searchId>"
                                                         "<sords enc:arrayType=\"ns2:Sord[0]\" xsi:type=\"enc:Array\"/>"
                                                         "<moreResults>false</moreResults></result>"),
                                                "findFirstSords"))
          .sords.empty());
  // A list can be empty in three ways: the member is missing, it is nil, or it is an array of
  // length zero. All three have to decode to the same empty list.
  for (const std::string& members : {std::string(""), std::string("<maskNames xsi:nil=\"true\"/>"),
                                     std::string("<maskNames enc:arrayType=\"ns2:MaskName[0]\"/>")}) {
    const ix::EditInfo e = ix::DecodeEditInfo(
        ix::ReadSoapResponse(Response("createSord", "<result>" + members + "</result>"), "createSord"));
    EXPECT_TRUE(e.maskNames.empty()) << members;
  }
  // Here the result itself is the list and not a member of an object, so the decoder has to cope
  // with an empty array at the top.
  EXPECT_TRUE(
      ix::DecodeUserInfos(ix::ReadSoapResponse(Response("checkoutUsers", "<result enc:arrayType=\"ns2:UserInfo[0]\"/>"),
                                               "checkoutUsers"))
          .empty());
  // A response element without a result gives an empty optional and no error. That differs from an
  // answer without a response element, which is the error "kein Ergebnis zu login" further down.
  EXPECT_FALSE(ix::ReadSoapResponse(Response("alive", ""), "alive"));
}

TEST(SoapReader, MembersOfANewerServerAreSkipped) {
  // The unknown members stand before, between and behind the known ones, and one of them has
  // nested content. The two mask names give id and name in opposite order, so members must be
  // found by name and not by position.
  const std::string body =
      Response("createSord", "<result href=\"#e\"/>",
               "<ns2:EditInfo id=\"e\" xsi:type=\"ns2:EditInfo\"><changedMembers>0</changedMembers>"
               "<brandNew xsi:type=\"ns2:Gadget\"><deep><deeper>1</deeper></deep></brandNew>"
               "<maskNames enc:arrayType=\"ns2:MaskName[2]\"><item href=\"#m1\"/><item href=\"#m2\"/></maskNames>"
               "<sord xsi:nil=\"true\"/></ns2:EditInfo>"
               "<ns2:MaskName id=\"m1\"><id>3</id><name>Rechnung</name><extra>x</extra></ns2:MaskName>"
               "<ns2:MaskName id=\"m2\"><flag>true</flag><name>Ärzte</name><id>+11</id></ns2:MaskName>");
  const ix::EditInfo e = ix::DecodeEditInfo(ix::ReadSoapResponse(body, "createSord"));
  ASSERT_EQ(e.maskNames.size(), 2u);
  EXPECT_EQ(e.maskNames[0].name_, "Rechnung");
  EXPECT_EQ(e.maskNames[0].id, 3);
  EXPECT_EQ(e.maskNames[1].name_, "Ärzte");
  // The server's text is "+11": a leading plus sign is accepted in a number.
  EXPECT_EQ(e.maskNames[1].id, 11);
}

TEST(SoapReader, CheckoutDocGivesAddressAndMaskLines) {
  // Neither the lists nor the items carry a type or an array attribute here, so decoding must rest
  // on the member names alone. The first and the third line give name and key in opposite order.
  const std::string body =
      Response("checkoutDoc", "<result href=\"#e\"/>",
               "<multiRef id=\"e\"><document href=\"#d\"/><mask href=\"#m\"/></multiRef>"
               "<multiRef id=\"d\"><docs><item href=\"#v\"/></docs></multiRef>"
               "<multiRef id=\"v\"><url>http://127.0.0.1/doc?id=1&amp;x=2</url></multiRef>"
               "<multiRef id=\"m\"><lines><item><name>Nummer</name><key>NR</key></item><item xsi:nil=\"true\"/>"
               "<item><key>DAT</key><name>Datum</name></item></lines></multiRef>");
  const ix::EditInfo e = ix::DecodeEditInfo(ix::ReadSoapResponse(body, "checkoutDoc"));
  ASSERT_TRUE(e.document);
  ASSERT_EQ(e.document->docs.size(), 1u);
  // The address holds a real ampersand once it is read. If the escape were left in, the second
  // parameter of the address would be wrong.
  EXPECT_EQ(e.document->docs[0].url, "http://127.0.0.1/doc?id=1&x=2");
  ASSERT_TRUE(e.mask);
  ASSERT_EQ(e.mask->lines.size(), 3u);
  EXPECT_FALSE(e.mask->lines[1]);  // a nil line keeps its place
  ASSERT_TRUE(e.mask->lines[2]);
  EXPECT_EQ(e.mask->lines[2]->name_, "Datum");
  EXPECT_EQ(e.mask->lines[2]->key, "DAT");
}

// The EditInfo read with only its members kept is the one read whole, and an answer that fails whole fails
// kept alike, also where the fault lies in members nobody reads.
TEST(SoapReader, AnEditInfoReadWithItsShapeIsTheOneReadWhole) {
  // The three lines cover the ways an entry can arrive: inline, nil and by reference. The
  // referenced one has two names, and the checks at the end expect "Datum", so the first of two
  // equal members counts.
  const std::string mask =
      "<multiRef id=\"m\"><id>40</id><lines><item><name>Nummer</name><key>NR</key><max>9</max></item>"
      "<item xsi:nil=\"true\"/><item href=\"#l\"/></lines></multiRef>"
      "<multiRef id=\"l\"><key>DAT</key><name>Datum</name><name>zweiter Name</name></multiRef>";
  const std::string document =
      "<multiRef id=\"d\"><atts/><docs><item><url>http://127.0.0.1/doc/1</url><id>11</id></item>"
      "<item><url>http://127.0.0.1/doc/2</url></item></docs></multiRef>";
  // The third name is split into plain text and a CDATA part. Both have to be joined, "Liefer" and
  // "schein" to "Lieferschein", also when only the shape's members are kept.
  const std::string maskNames =
      "<maskNames><item><id>11</id><name>Rechnung</name><searchMask>true</searchMask></item>"
      "<item xsi:nil=\"true\"/><item><id>12</id><name>Liefer<![CDATA[schein]]></name></item></maskNames>";
  // `sord` goes inside the EditInfo as one more member, `extra` goes beside the other targets. So
  // a case can put its fault into the unread member itself or into an element that member points
  // to.
  auto answer = [&](const std::string& sord, const std::string& extra = "") {
    return Response("checkoutDoc", "<result href=\"#e\"/>",
                    "<multiRef id=\"e\"><document href=\"#d\"/><mask href=\"#m\"/>" + maskNames + sord + "</multiRef>" +
                        document + mask + extra);
  };
  std::string fanOut;
  // Each of f0 to f39 points twice to the next one, which doubles the values at every level. The
  // last reference leads to f40, added after the loop, so nothing is missing and only the amount
  // can cause the error.
  for (int i = 0; i < 40; ++i)
    fanOut += "<multiRef id=\"f" + std::to_string(i) + "\"><a href=\"#f" + std::to_string(i + 1) + "\"/><b href=\"#f" +
              std::to_string(i + 1) + "\"/></multiRef>";
  fanOut += "<multiRef id=\"f40\"><x>1</x></multiRef>";

  // The faults in unread members are the heart of this table: a reader that skipped such members
  // without following their references would accept an answer that the whole read rejects.
  const std::vector<ShapeCase> cases = {
      {"members nobody reads",
       answer("<sord><id>5</id><objKeys><item><data><item>x</item></data></item></objKeys></sord>"), false},
      {"a nil document and mask",
       Response("checkoutDoc", "<result><document xsi:nil=\"true\"/><mask xsi:nil=\"1\"/></result>"), false},
      {"an empty result", Response("checkoutDoc", "<result/>"), false},
      {"missing target in an unread member", answer("<sord href=\"#nowhere\"/>"), true},
      {"cycle in an unread member", answer("<sord href=\"#c\"/>", "<multiRef id=\"c\"><me href=\"#c\"/></multiRef>"),
       true},
      {"fan-out in an unread member", answer("<sord href=\"#f0\"/>", fanOut), true},
      {"a wrong number in a read member",
       Response("checkoutDoc", "<result><maskNames><item><id>x</id></item></maskNames></result>"), true},
  };
  ExpectShapeReadsAsWhole(cases, "checkoutDoc", &ix::DecodeEditInfo, ix::EditInfoShape());
  // What the shape keeps is what is read: every member of every kept kind, in order.
  ix::EditInfo e;
  // The comparison above would also hold if both reads lost the same member. This read and the
  // checks after it pin down the actual content.
  ASSERT_EQ(ReadDecoded(answer(""), "checkoutDoc", &ix::DecodeEditInfo, &ix::EditInfoShape(), e), "<no error>");
  ASSERT_EQ(e.maskNames.size(), 2u);
  EXPECT_EQ(e.maskNames[1].name_, "Lieferschein");
  ASSERT_TRUE(e.document);
  ASSERT_EQ(e.document->docs.size(), 2u);
  EXPECT_EQ(e.document->docs[1].url, "http://127.0.0.1/doc/2");
  ASSERT_TRUE(e.mask);
  ASSERT_EQ(e.mask->lines.size(), 3u);
  // The nil line keeps its place with the shape too, so the referenced line is still the third
  // one.
  EXPECT_FALSE(e.mask->lines[1]);
  EXPECT_EQ(e.mask->lines[2]->name_, "Datum");
  EXPECT_EQ(e.mask->lines[2]->key, "DAT");
}

// A page of hits read with only the members the FindResult needs is the page read whole; an answer that
// fails whole fails kept alike, also where the fault lies in members nobody reads.
TEST(SoapReader, AFindResultReadWithItsShapeIsTheOneReadWhole) {
  // The key data has a nil entry between two texts, and the last text is split into plain text and
  // CDATA. Both the place of the entries and the joined text can go wrong when only part of the
  // members is kept.
  const std::string sord =
      "<multiRef id=\"s\"><IDateIso>20080115120000</IDateIso><guid>(E1)</guid><id>42</id><name>Rechnung</name>"
      "<objKeys><item href=\"#k\"/><item xsi:nil=\"true\"/></objKeys><aclItems><item><access>4097</access>"
      "<id>7</id><name>Gruppe</name><type>47</type></item></aclItems><ownerName>Administrator</ownerName>"
      "<XDateIso>20080118093000</XDateIso></multiRef>"
      "<multiRef id=\"k\"><data><item>Wert 1</item><item xsi:nil=\"true\"/><item>Wert <![CDATA[2]]></item></data>"
      "<id>3</id><name>KUNDE</name><objId>42</objId></multiRef>";
  // `unread` is put into the page object as a further member, `extra` beside the targets. The page
  // itself always has one real hit and one nil hit.
  auto page = [&](const std::string& unread, const std::string& extra = "") {
    return Response("findFirstSords", "<result href=\"#r\"/>",
                    "<multiRef id=\"r\"><changedMembers>0</changedMembers><moreResults>true</moreResults>"
                    "<searchId>(S-1)</searchId><sords><item href=\"#s\"/><item xsi:nil=\"true\"/></sords>" +
                        unread + "</multiRef>" + sord + extra);
  };
  // The last two cases have their fault in members that are read: there the read itself goes
  // through and the decoder has to reject the text, with the same message for both reads.
  const std::vector<ShapeCase> cases = {
      {"members nobody reads", page("<path><item><a>1</a></item></path>"), false},
      {"an empty result", Response("findFirstSords", "<result/>"), false},
      {"missing target in an unread member", page("<path href=\"#nowhere\"/>"), true},
      {"cycle in an unread member", page("<path href=\"#c\"/>", "<multiRef id=\"c\"><me href=\"#c\"/></multiRef>"),
       true},
      {"a wrong number in a read member",
       Response("findFirstSords", "<result><sords><item><id>x</id></item></sords></result>"), true},
      {"a wrong truth value", Response("findFirstSords", "<result><moreResults>ja</moreResults></result>"), true},
  };
  ExpectShapeReadsAsWhole(cases, "findFirstSords", &ix::DecodeFindResult, ix::FindResultShape());
  // What the shape keeps is what is read.
  ix::FindResult r;
  ASSERT_EQ(ReadDecoded(page(""), "findFirstSords", &ix::DecodeFindResult, &ix::FindResultShape(), r), "<no error>");
  EXPECT_EQ(r.searchId, "(S-1)");
  EXPECT_TRUE(r.moreResults);
  ASSERT_EQ(r.sords.size(), 2u);
  EXPECT_FALSE(r.sords[1]);
  ASSERT_TRUE(r.sords[0]);
  const ix::Sord& s = *r.sords[0];
  EXPECT_EQ(s.id, 42);
  EXPECT_EQ(s.name_, "Rechnung");
  EXPECT_EQ(s.IDateIso, "20080115120000");
  EXPECT_EQ(s.XDateIso, "20080118093000");
  ASSERT_EQ(s.objKeys.size(), 2u);
  // A nil string becomes an empty one and keeps its place, so "Wert 2" stays the third value and
  // does not move up.
  EXPECT_EQ(s.objKeys[0].data, (std::vector<std::string>{"Wert 1", "", "Wert 2"}));
  EXPECT_TRUE(s.objKeys[1].data.empty());
  ASSERT_EQ(s.aclItems.size(), 1u);
  EXPECT_EQ(s.aclItems[0].access, 4097);
  EXPECT_EQ(s.aclItems[0].id, 7);
  EXPECT_EQ(s.aclItems[0].type_, 47);
}

TEST(SoapReader, ConstantsAreKeptWhole) {
  const ix::IXServicePortC c = ix::DecodeConstants(ix::ReadSoapResponse(ixtest::ConstantsResponse(), "getConstants"));
  EXPECT_EQ(c.Int("ACCESS", "LUR_READ"), 4097);
  EXPECT_EQ(c.Int("ACL_ITEM", "TYPE_KEY"), 53);
  // Goes to the tree kept in `raw` and compares text, since this value is not converted to a
  // number here.
  EXPECT_EQ(c.raw.Member("ACCESS")->Member("LUR_WRITE")->text, "8194");  // unread members stay too
  EXPECT_TRUE(c.raw.Member("ACTIVITY")->nil);
  // A selector constant is a whole object and not a number. It is handed on with its type name and
  // its nested members, such as the `bset` inside `sordZ`.
  const ix::Selector& z = c.Select("EDIT_INFO", "mbDocument");
  EXPECT_TRUE(z.isObject);
  EXPECT_EQ(z.typeName, "EditInfoZ");
  EXPECT_EQ(z.Member("bset")->text, "7005");
  EXPECT_EQ(z.Member("sordZ")->Member("bset")->text, "7009");
  // A missing constant is an error that names both its group and its name, and not a zero or an
  // empty selector that would go on to the server.
  EXPECT_EQ(ErrorOf([&] { c.Select("LOCK", "YES"); }), "Die Konstante LOCK.YES fehlt");
  // Three of these four constants are no numbers, yet decoding has to succeed: the text is
  // converted only when a constant is asked for. So a bad constant hurts only the code that needs
  // it.
  const ix::IXServicePortC spaced = ix::DecodeConstants(
      ix::ReadSoapResponse(Response("getConstants",
                                    "<result><ACCESS><LUR_READ xsi:type=\"xsd:int\">\n 4097 \n</LUR_READ>"
                                    "<LUR_WRITE>40 97</LUR_WRITE><LUR_LIST>99999999999</LUR_LIST>"
                                    "<LUR_DELETE>&#12;16</LUR_DELETE></ACCESS></result>"),
                           "getConstants"));
  // White space around the number, line breaks included, is dropped. White space inside it, as in
  // "40 97", is not, so that text is refused and not read as 4097.
  EXPECT_EQ(spaced.Int("ACCESS", "LUR_READ"), 4097);
  EXPECT_EQ(ErrorOf([&] { spaced.Int("ACCESS", "LUR_WRITE"); }), "Die Konstante ACCESS.LUR_WRITE ist keine Zahl");
  // 99999999999 is above 2147483647, the largest xsd:int. It has to be refused and not cut down to
  // some other number.
  EXPECT_EQ(ErrorOf([&] { spaced.Int("ACCESS", "LUR_LIST"); }), "Die Konstante ACCESS.LUR_LIST ist keine Zahl");
  // A form feed is no white space in XML: the constant is no xsd:int, as every other number of an answer.
  EXPECT_EQ(ErrorOf([&] { spaced.Int("ACCESS", "LUR_DELETE"); }), "Die Konstante ACCESS.LUR_DELETE ist keine Zahl");
  // An answer without a result is fine for "alive", but not here: without constants the decoder
  // reports an error.
  EXPECT_TRUE(
      Contains(ErrorOf([] { ix::DecodeConstants(ix::ReadSoapResponse(Response("getConstants", ""), "getConstants")); }),
               "keine Konstanten"));
}

TEST(SoapReader, FaultBecomesAnErrorWithItsFaultString) {
  // The fault string is the whole error text. The check is for equality, so any prefix or suffix
  // added by the reader would show up here.
  EXPECT_EQ(ErrorOf([] {
              ix::ReadSoapResponse(ixtest::FaultEnvelope("Anmeldung fehlgeschlagen: Kennwort falsch"), "login");
            }),
            "Anmeldung fehlgeschlagen: Kennwort falsch");
  std::string message;
  // Reads a fault without throwing: the return value tells whether there was one and `message`
  // takes its text, with the escaped angle brackets decoded.
  EXPECT_TRUE(ix::ReadSoapFault(ixtest::FaultEnvelope("Ticket abgelaufen &lt;T&gt;"), message));
  EXPECT_EQ(message, "Ticket abgelaufen <T>");
  // A page that is no SOAP message and a normal answer both give false. Neither may throw, as
  // these calls are not wrapped.
  EXPECT_FALSE(ix::ReadSoapFault("<html>Internal error</html>", message));
  EXPECT_FALSE(ix::ReadSoapFault(Response("login", ""), message));
}

TEST(SoapReader, BrokenOrHostileAnswersGiveClearErrors) {
  // 3000 elements opened and closed again, so the XML is well-formed and only its depth can be the
  // reason for the error.
  const std::string deep = Response("login", [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "<a>";
    for (int i = 0; i < 3000; ++i) s += "</a>";
    return s;
  }());
  // Each level references the next twice: 2^40 values if it were expanded.
  std::string fanOut;
  for (int i = 0; i < 40; ++i)
    fanOut += "<multiRef id=\"f" + std::to_string(i) + "\"><a href=\"#f" + std::to_string(i + 1) + "\"/><b href=\"#f" +
              std::to_string(i + 1) + "\"/></multiRef>";
  fanOut += "<multiRef id=\"f40\"><x>1</x></multiRef>";

  struct Case {
    const char* what;
    std::string body;
    const char* error;
  };
  // The two DTD cases need their declaration before the envelope, so substr(38) cuts off the XML
  // declaration that Response puts first; a second one in the middle would be a plain syntax
  // error. The number has to follow if that declaration changes. An href that does not start with
  // "#" is reported like a missing target.
  const std::vector<Case> cases = {
      {"not xml", "Das ist kein XML", "kein gültiges XML"},
      {"empty", "", "kein gültiges XML"},
      {"cut off", Response("login", "<result href=\"#a\"/>").substr(0, 200), "kein gültiges XML"},
      {"html", "<html><body>Service Unavailable</body></html>", "keine SOAP-Nachricht"},
      {"no body", "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "keinen SOAP-Body"},
      {"wrong envelope ns", "<e:Envelope xmlns:e=\"urn:other\"><e:Body/></e:Envelope>", "keine SOAP-Nachricht"},
      {"dtd with entity",
       "<?xml version=\"1.0\"?><!DOCTYPE e:Envelope [<!ENTITY x \"boom\">]>" +
           Response("login", "<result>&x;</result>").substr(38),
       "Dokumenttyp-Deklaration"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
           Response("login", "<result>&e;</result>").substr(38),
       "Dokumenttyp-Deklaration"},
      {"deep nesting", deep, "zu tief verschachtelt"},
      {"reference to itself",
       Response("login", "<result href=\"#a\"/>", "<multiRef id=\"a\"><me href=\"#a\"/></multiRef>"),
       "Verweis auf sich selbst"},
      {"reference cycle",
       Response("login", "<result href=\"#a\"/>",
                "<multiRef id=\"a\"><x href=\"#b\"/></multiRef><multiRef id=\"b\"><y href=\"#a\"/></multiRef>"),
       "Verweis auf sich selbst"},
      {"missing target", Response("login", "<result href=\"#nowhere\"/>"), "fehlendes Element (#nowhere)"},
      {"external reference", Response("login", "<result href=\"http://127.0.0.1/x\"/>"), "fehlendes Element"},
      {"fan-out", Response("login", "<result href=\"#f0\"/>", fanOut), "zu viele Werte"},
      {"no response element",
       "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>",
       "kein Ergebnis zu login"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading and decoding are wrapped together, so the table does not say which of the two steps
    // has to find the fault.
    const std::string error = ErrorOf([&] { ix::DecodeLoginResult(ix::ReadSoapResponse(c.body, "login")); });
    EXPECT_TRUE(Contains(error, c.error)) << error;
  }
}

TEST(SoapReader, AnswersThatMultiplyThroughReferencesStayWithinTheLimits) {
  ix::SoapReadLimits limits;
  // The limits are small so that short bodies can pass them, and each case is sized for one of
  // them. 20 references to 10,000 characters make 200,000 bytes of text against 100,000, though
  // the message itself holds that text only once. Five references make 50,000, which is why the
  // last read of this test goes through.
  limits.maxBytes = 100'000;
  limits.maxValues = 5'000;
  limits.maxElements = 2'000;
  // Many references to one value: each one copies it again and is counted again.
  auto manyReferences = [](int count, const std::string& target) {
    // All `count` members have the same name and point to the same target "t", so `target` has to
    // bring an element with that id.
    std::string refs;
    for (int i = 0; i < count; ++i) refs += "<x href=\"#t\"/>";
    return Response("login", "<result href=\"#r\"/>", "<multiRef id=\"r\">" + refs + "</multiRef>" + target);
  };
  std::string emptyParts;
  // The 100 parts hold no text, so the limit on bytes does not catch them. With 100 references
  // they make 10,000 parts against 5,000 values, while the references alone would stay below. So
  // empty parts have to count as well.
  for (int i = 0; i < 100; ++i) emptyParts += "<![CDATA[]]>";
  std::string manyAttributes = "<multiRef id=\"t\"";
  // With the id this makes 102 attributes on one element. The case refers to it only once, so the
  // error must come from the element itself and not from copies of it.
  for (int i = 0; i < 101; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
  std::string manyElements;
  // The 2,000 elements reach the limit by themselves, and the envelope, the Body and the elements
  // around them go past it. The limit on values is higher, 5,000, so the error has to be the one
  // about elements.
  for (int i = 0; i < 2'000; ++i) manyElements += "<e/>";

  struct Case {
    const char* what;
    std::string body;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"large text", manyReferences(20, "<multiRef id=\"t\">" + std::string(10'000, 'x') + "</multiRef>"),
       "zu viel Text"},
      {"empty text parts", manyReferences(100, "<multiRef id=\"t\">" + emptyParts + "</multiRef>"), "zu viele Werte"},
      {"many attributes", manyReferences(1, manyAttributes + "/>"), "ein Element mit zu vielen Attributen"},
      {"many elements", Response("login", "<result>" + manyElements + "</result>"), "zu viele Elemente"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf([&] { ix::ReadSoapResponse(c.body, "login", limits); });
    EXPECT_TRUE(Contains(error, c.error)) << error;
  }
  // Within the limits the same shapes read fine.
  EXPECT_EQ(ix::ReadSoapResponse(manyReferences(5, "<multiRef id=\"t\">" + std::string(10'000, 'x') + "</multiRef>"),
                                 "login", limits)
                ->members.at(4)
                .text.size(),
            10'000u);
}

TEST(SoapReader, PrefixesResolveInTheScopeOfEachElement) {
  // Declarations inside the Body, a prefix bound anew in an inner element and bound again after it, the
  // schema instance namespace under another prefix, and a prefix that nothing binds.
  const std::string body = Response(
      "login", "<result href=\"#o\"/>",
      "<multiRef id=\"o\" xmlns:p=\"urn:one\" xsi:type=\"p:Outer\">"
      "<inner xmlns:p=\"urn:two\" xsi:type=\"p:Inner\"><deeper xsi:type=\"p:Deep\">1</deeper></inner>"
      "<after xsi:type=\"p:After\">2</after>"
      "<gone xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>"
      "<kept i:nil=\"true\">3</kept>"
      "<unbound xsi:type=\"q:X\">4</unbound>"
      "<list xmlns:e=\"http://schemas.xmlsoap.org/soap/encoding/\" e:arrayType=\"p:Item[1]\"><item>5</item></list>"
      "</multiRef>");
  // The type prefixes are resolved while reading, so each value already carries its namespace and
  // nobody needs the declarations afterwards.
  const std::optional<ix::WireValue> v = ix::ReadSoapResponse(body, "login");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->typeNs, "urn:one");
  const ix::WireValue* inner = v->Member("inner");
  // Member gives a pointer, so it is checked before it is used.
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->typeNs, "urn:two");
  // The inner element binds p anew, and its child has no declaration of its own, so the child
  // takes over "urn:two".
  EXPECT_EQ(inner->Member("deeper")->typeNs, "urn:two");
  // Behind the inner element the outer binding has to be back. A reader that only overwrote the
  // prefix would give "urn:two" here.
  EXPECT_EQ(v->Member("after")->typeNs, "urn:one");
  EXPECT_EQ(v->Member("after")->typeName, "After");
  // The nil mark is recognised by its namespace: here it is bound to "i" on the element itself,
  // and not to the usual "xsi".
  EXPECT_TRUE(v->Member("gone")->nil);
  EXPECT_FALSE(v->Member("kept")->nil);  // "i" is bound only inside "gone"
  EXPECT_EQ(v->Member("kept")->text, "3");
  // A type prefix that nothing binds is no error. The namespace stays empty and the name behind
  // the colon is kept.
  EXPECT_EQ(v->Member("unbound")->typeNs, "");
  EXPECT_EQ(v->Member("unbound")->typeName, "X");
  const ix::WireValue* list = v->Member("list");
  // The array type alone makes the value an array; there is no xsi:type on this element. The
  // prefix e is declared on the element itself too.
  EXPECT_TRUE(list->isArray);
  EXPECT_EQ(list->arrayTypeNs, "urn:one");
  EXPECT_EQ(list->members.at(0).text, "5");
}

TEST(SoapReader, ValuesOfTheWrongTypeAreErrorsNamingTheMember) {
  struct Case {
    std::string result;
    const char* error;
  };
  // An empty element is no zero but an error, and so is a number too large for an int. In the last
  // case the error has to name the nested `changedMembers` and not the `clientInfo` around it.
  for (const Case& c : {Case{"<ticketLifetime>12x</ticketLifetime>", "\"ticketLifetime\" keine gültige Zahl: \"12x\""},
                        Case{"<ticketLifetime>99999999999</ticketLifetime>", "keine gültige Zahl"},
                        Case{"<ticketLifetime></ticketLifetime>", "keine gültige Zahl"},
                        Case{"<clientInfo><changedMembers>--1</changedMembers></clientInfo>", "\"changedMembers\""}}) {
    const std::string error = ErrorOf([&] {
      ix::DecodeLoginResult(ix::ReadSoapResponse(Response("login", "<result>" + c.result + "</result>"), "login"));
    });
    EXPECT_TRUE(Contains(error, c.error)) << error;
  }
  // White space around a number is allowed, and a negative number is taken as it is.
  EXPECT_EQ(
      ix::DecodeLoginResult(
          ix::ReadSoapResponse(Response("login", "<result><ticketLifetime> -5 </ticketLifetime></result>"), "login"))
          .ticketLifetime,
      -5);
  // The magnitude 9223372036854775808 is one more than the largest 64-bit number. A conversion
  // that read the digits first and put the sign on afterwards would overflow here.
  const ix::LoginResult smallest = ix::DecodeLoginResult(ix::ReadSoapResponse(
      Response("login",
               "<result><clientInfo><changedMembers>-9223372036854775808</changedMembers></clientInfo></result>"),
      "login"));
  ASSERT_TRUE(smallest.clientInfo);
  EXPECT_EQ(smallest.clientInfo->changedMembers, INT64_MIN) << "the smallest xsd:long is a valid number";
  EXPECT_TRUE(
      Contains(ErrorOf([] {
                 // "yes" is none of the spellings of xsd:boolean. It has to be an error and not
                 // quietly count as false.
                 ix::DecodeFindResult(ix::ReadSoapResponse(
                     Response("findFirstSords", "<result><moreResults>yes</moreResults></result>"), "findFirstSords"));
               }),
               "keinen Wahrheitswert"));
}

// The envelope uses the default namespace, and xmlns="" takes it away again for the result and the
// holder, so their members have no namespace. The target u1 lies one level deeper, inside the
// holder, so looking only at the direct children of the Body would miss it.
TEST(SoapReader, AnyPrefixesAndReferencesAnywhereInTheBody) {
  // Targets nested inside other elements, unusual prefixes, the default namespace on the envelope.
  const std::string body =
      "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body>"
      "<q:checkoutUsersResponse xmlns:q=\"urn:q\"><result xmlns=\"\" "
      "xmlns:z=\"http://schemas.xmlsoap.org/soap/encoding/\" z:arrayType=\"t:UserInfo[2]\" xmlns:t=\"urn:t\">"
      "<item href=\"#u1\"/><item><id>8</id><keylist><item>10</item><item>9</item></keylist></item></result>"
      "</q:checkoutUsersResponse>"
      "<holder xmlns=\"\"><inner id=\"u1\"><id>5</id><keylist><item>7</item></keylist></inner></holder>"
      "</Body></Envelope>";
  // The first user comes by reference and the second inline, and both must end up in one list in
  // the order of the items.
  const std::vector<ix::UserInfo> users = ix::DecodeUserInfos(ix::ReadSoapResponse(body, "checkoutUsers"));
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].id, 5);
  EXPECT_EQ(users[0].keylist, std::vector<int>{7});
  // The keys keep the order of the answer, 10 before 9; nothing sorts them.
  EXPECT_EQ(users[1].keylist, (std::vector<int>{10, 9}));
}

TEST(SoapReader, LatinOneAnswerIsDecodedToUtf8) {
  // The declaration of the usual answer is replaced by one that names ISO-8859-1, again by cutting
  // 38 characters off the front. In that encoding the single byte FC is "ü"; as UTF-8 it would be
  // invalid, so the reader must heed the declared encoding.
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Response("login",
                                                                   "<result><clientInfo><ticket>M\xFC"
                                                                   "ller</ticket></clientInfo></result>")
                                                              .substr(38);
  // The expected text holds "ü" as the two bytes C3 BC, so the value has really been converted and
  // not just passed through.
  EXPECT_EQ(ix::DecodeLoginResult(ix::ReadSoapResponse(latin1, "login")).clientInfo->ticket, "Müller");
}

}  // namespace
