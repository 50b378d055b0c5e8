// Reading answers of the JSON interface: results into the values the search uses, exceptions, members this
// program does not know, 64-bit integers as strings or numbers, the constants kept as received, and answers
// that are no JSON, hold nothing, or break a bound.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ix/decode.h"
#include "ix/json/json_reader.h"

namespace {

std::string ErrorOf(const std::function<void()>& f) { return ixtest::IxErrorOf(f); }

// Stores the address of the shape and not a copy, so the shape must live until the read is done.
ix::JsonReadOptions Kept(const ix::WireShape& shape) {
  ix::JsonReadOptions options;
  options.kept = &shape;
  return options;
}

// Packs the odd cases into one page: escaped characters in a name, a member the program does not
// know, null among the hits, keys and access entries, a key without a name, and null in place of a
// list.
const char* const kPage = R"({"result":{"searchId":"S-1","moreResults":true,"count":2,"newerMember":{"a":[1,2]},
  "sords":[{"id":11,"name":"Rechnung \u00fcber 5 \u20ac","IDateIso":"20240102","XDateIso":"20240101","guid":"G-1",
    "objKeys":[{"id":0,"name":"KDNR","data":["4711"],"displayData":null},null,{"data":[]}],
    "aclItems":[{"access":63,"id":3,"type":0,"name":"x"},null]},null,
   {"id":12,"name":"Zwei","objKeys":null,"aclItems":[]}]}})";

TEST(JsonReader, APageOfHitsReadsIntoTheSearchsValues) {
  const ix::FindResult r =
      ix::DecodeFindResult(ix::ReadJsonResponse(kPage, "findFirstSords", Kept(ix::FindResultShape())));
  EXPECT_EQ(r.searchId, "S-1");
  EXPECT_TRUE(r.moreResults);
  ASSERT_EQ(r.sords.size(), 3u);
  ASSERT_TRUE(r.sords[0]);
  EXPECT_EQ(r.sords[0]->id, 11);
  EXPECT_EQ(r.sords[0]->name_, "Rechnung über 5 €");
  EXPECT_EQ(r.sords[0]->IDateIso, "20240102");
  EXPECT_EQ(r.sords[0]->XDateIso, "20240101");
  ASSERT_EQ(r.sords[0]->objKeys.size(), 3u);
  EXPECT_EQ(r.sords[0]->objKeys[0].data, std::vector<std::string>{"4711"});
  EXPECT_TRUE(r.sords[0]->objKeys[1].data.empty());  // a null item reads as a key without data
  // The null entry is left out here, unlike the null key above, which keeps its place as an empty
  // key. The entry's name is not kept either.
  EXPECT_EQ(r.sords[0]->aclItems, (std::vector<ix::AclItem>{{63, 3, 0}}));
  EXPECT_FALSE(r.sords[1]);  // a null hit keeps its place
  EXPECT_EQ(r.sords[2]->id, 12);
  // Read whole, the same page.
  EXPECT_EQ(ix::DecodeFindResult(ix::ReadJsonResponse(kPage, "findFirstSords")), r);
}

TEST(JsonReader, CheckoutDocGivesTheDocumentsAddress) {
  const std::string body =
      R"({"result":{"sord":{"id":5,"objKeys":[]},"document":{"objId":"5","docs":[{"id":1,"url":"http://h/ix-A/ix?cmd=readdoc1&x=1","size":"183244","preview":null}],"atts":null},"mask":null}})";
  const ix::EditInfo e = ix::DecodeEditInfo(ix::ReadJsonResponse(body, "checkoutDoc", Kept(ix::EditInfoShape())));
  ASSERT_TRUE(e.document);
  ASSERT_EQ(e.document->docs.size(), 1u);
  EXPECT_EQ(e.document->docs[0].url, "http://h/ix-A/ix?cmd=readdoc1&x=1");
  // A null mask must read as absent and not as an empty mask.
  EXPECT_FALSE(e.mask);
}

TEST(JsonReader, TheLoginsClientInfoAndTheConstantsSelectorsAreKeptAsReceived) {
  ix::JsonReadOptions raw;
  raw.keepJson = true;
  // The space after the first comma and the member "future" would be lost if the text were rebuilt
  // from the decoded values.
  const std::string ci = R"({"ticket":"T-1", "language":"de","country":"DE","options":7,"future":{"x":[1]}})";
  const ix::LoginResult login = ix::DecodeLoginResult(
      ix::ReadJsonResponse(R"({"result":{"clientInfo":)" + ci + R"(,"ticketLifetime":600}})", "login", raw));
  ASSERT_TRUE(login.clientInfo);
  EXPECT_EQ(login.clientInfo->ticket, "T-1");
  EXPECT_EQ(login.clientInfo->json, ci);
  EXPECT_EQ(login.ticketLifetime, 600);

  const std::string lockNo = R"({"bset":"0"})";
  // Here the value is a bare number above 2^53 with spaces around it. A double could not hold it
  // exactly; Member gives its digits as text, so no rounding can change them.
  const std::string mbAll = R"({ "bset" : 2196631817761587199 , "sordZ":{"bset":"-1"}})";
  const ix::IXServicePortC constants = ix::DecodeConstants(
      ix::ReadJsonResponse(R"({"result":{"LOCK":{"NO":)" + lockNo + R"(,"bsetNO":"0"},"EDIT_INFO":{"mbAll":)" + mbAll +
                               R"(},"ACCESS":{"LUR_READ":1}}})",
                           "getConstants", raw));
  EXPECT_EQ(constants.Select("LOCK", "NO").json, lockNo);
  EXPECT_EQ(constants.Select("EDIT_INFO", "mbAll").json, mbAll);
  EXPECT_EQ(constants.Select("EDIT_INFO", "mbAll").Member("bset")->text, "2196631817761587199");
  EXPECT_EQ(constants.Int("ACCESS", "LUR_READ"), 1);
}

TEST(JsonReader, SixtyFourBitIntegersReadFromStringsAndNumbers) {
  // The smallest 64-bit value is the hard case: its digits without the sign are one more than
  // INT64_MAX, so reading them first and negating afterwards would overflow. The string and the
  // bare number must give the same value.
  for (const char* value : {R"("-9223372036854775808")", "-9223372036854775808"}) {
    SCOPED_TRACE(value);
    const ix::LoginResult r = ix::DecodeLoginResult(
        ix::ReadJsonResponse(std::string(R"({"result":{"clientInfo":{"changedMembers":)") + value + "}}}", "login"));
    ASSERT_TRUE(r.clientInfo);
    EXPECT_EQ(r.clientInfo->changedMembers, INT64_MIN);
  }
}

TEST(JsonReader, AnswersWithoutAResult) {
  ix::JsonReadOptions none;
  // Turned off for calls that return nothing. With the default an answer without a result is an
  // error, as in the case "neither" of the next test.
  none.resultDue = false;
  EXPECT_FALSE(ix::ReadJsonResponse("{}", "alive", none));
  EXPECT_FALSE(ix::ReadJsonResponse(R"({"other":1})", "logout", none));
  // A null result is there, and empty.
  const auto nullResult = ix::ReadJsonResponse(R"({"result":null})", "findFirstSords");
  ASSERT_TRUE(nullResult);
  EXPECT_TRUE(nullResult->nil);
}

TEST(JsonReader, ExceptionsAndUnreadableAnswersGiveClearErrors) {
  struct Case {
    const char* what;
    std::string body;
    std::string error;
  };
  const std::string unreadable = "Die Antwort des Indexservers auf login ist nicht lesbar: ";
  // Positions count bytes from 0 and name the first that cannot be read. In the trailing text case
  // the object takes bytes 0 to 12 and the blank is allowed, so the error is at 14. The cut off
  // text has 24 bytes, and the error stands at its end. The zero byte case gives its length, 16,
  // since the text would otherwise end at the zero. An exception wins over a result beside it. The
  // two number cases fail in the decoding, so their message does not name the operation.
  const std::vector<Case> cases = {
      {"exception", R"({"exception":"[ELOIX:2001]Anmeldung fehlgeschlagen"})", "[ELOIX:2001]Anmeldung fehlgeschlagen"},
      {"exception beside a result", R"({"result":{},"exception":"[ELOIX:5023]Fehler"})", "[ELOIX:5023]Fehler"},
      {"empty exception", R"({"exception":""})", "Der Indexserver meldet einen Fehler ohne Text"},
      {"exception no text", R"({"exception":{"a":1}})", unreadable + "ihr Eintrag \"exception\" ist kein Text"},
      {"html", "<html>Fehler</html>", unreadable + "sie ist kein gültiges JSON (Stelle 0)"},
      {"empty body", "", unreadable + "sie ist kein gültiges JSON (Stelle 0)"},
      {"cut off", R"({"result":{"clientInfo":)", unreadable + "sie ist kein gültiges JSON (Stelle 24)"},
      {"trailing text", R"({"result":{}} x)", unreadable + "sie ist kein gültiges JSON (Stelle 14)"},
      {"zero byte", std::string("{\"result\":{}}\0{}", 16), unreadable + "sie ist kein gültiges JSON (Stelle 13)"},
      {"array", "[1]", unreadable + "sie ist kein JSON-Objekt"},
      {"scalar", "\"text\"", unreadable + "sie ist kein JSON-Objekt"},
      {"neither", R"({"resultat":{}})", unreadable + "sie enthält weder ein Ergebnis noch einen Fehler"},
      {"cut in a character", "{\"result\":{\"a\":\"\xf0", unreadable + "sie ist kein gültiges JSON (Stelle 16)"},
      {"bad UTF-8", "{\"result\":{\"clientInfo\":{\"ticket\":\"\xff\"}}}",
       unreadable + "sie ist kein gültiges JSON (Stelle 35)"},
      {"not a number", R"({"result":{"ticketLifetime":"zehn"}})",
       "Die Antwort des Indexservers enthält in \"ticketLifetime\" keine gültige Zahl: \"zehn\""},
      {"fraction", R"({"result":{"ticketLifetime":1.5}})",
       "Die Antwort des Indexservers enthält in \"ticketLifetime\" keine gültige Zahl: \"1.5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading and decoding run inside one call, so the errors of both are caught.
    EXPECT_EQ(ErrorOf([&] { ix::DecodeLoginResult(ix::ReadJsonResponse(c.body, "login")); }), c.error);
  }
}

TEST(JsonReader, EveryBoundHasItsOwnError) {
  struct Case {
    const char* what;
    std::string body;
    ix::JsonReadLimits limits;
    std::string error;
  };
  const std::string prefix = "Die Antwort des Indexservers auf findFirstSords ist nicht lesbar: ";
  // Starts from the defaults and changes a single bound, so that an error can be traced to it.
  auto limits = [](auto change) {
    ix::JsonReadLimits l;
    change(l);
    return l;
  };
  // Seven levels: the outer object, the result, four arrays and the inner object. A bound of 5
  // refuses them, and the default lets them through at the end of the test.
  const std::string deep = R"({"result":{"a":[[[[{"b":1}]]]]}})";
  // Values outside the result count as well: in the second nesting case x adds five arrays to the
  // outer object, six levels in all, though nothing uses them. The size and the bytes bound give
  // different errors for the same page, so they must not be mixed up.
  const std::vector<Case> cases = {
      {"size", kPage, limits([](auto& l) { l.maxAnswerBytes = 100; }), prefix + "sie ist zu groß"},
      {"nesting", deep, limits([](auto& l) { l.maxDepth = 5; }), prefix + "sie ist zu tief verschachtelt"},
      {"nesting, skipped", R"({"x":[[[[[1]]]]],"result":{}})", limits([](auto& l) { l.maxDepth = 5; }),
       prefix + "sie ist zu tief verschachtelt"},
      {"array", R"({"result":{"sords":[null,null,null]}})", limits([](auto& l) { l.maxArrayItems = 2; }),
       prefix + "sie enthält eine zu lange Liste"},
      {"array, skipped", R"({"result":{"ids":[1,2,3]}})", limits([](auto& l) { l.maxArrayItems = 2; }),
       prefix + "sie enthält eine zu lange Liste"},
      {"string", R"({"result":{"searchId":"123456"}})", limits([](auto& l) { l.maxStringBytes = 5; }),
       prefix + "sie enthält einen zu langen Text"},
      {"member name", R"({"result":{"abcdef":1}})", limits([](auto& l) { l.maxStringBytes = 5; }),
       prefix + "sie enthält einen zu langen Text"},
      {"values", kPage, limits([](auto& l) { l.maxValues = 10; }), prefix + "sie enthält zu viele Werte"},
      {"bytes", kPage, limits([](auto& l) { l.maxBytes = 50; }), prefix + "sie enthält zu viel Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ix::JsonReadOptions options;
    options.limits = c.limits;
    // The result is not decoded, so the error must come from the reading itself.
    EXPECT_EQ(ErrorOf([&] { ix::ReadJsonResponse(c.body, "findFirstSords", options); }), c.error);
  }
  // Within the default bounds, a deep answer reads.
  EXPECT_EQ(ErrorOf([&] { ix::ReadJsonResponse(deep, "findFirstSords"); }), "<no error>");
}

}  // namespace
