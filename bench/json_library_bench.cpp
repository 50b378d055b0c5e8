// The JSON libraries that Debian offers for both targets, compared on what the Index server's JSON interface
// asks of the client: reading a checkoutDoc answer and a page of 50 hits into the values the search uses, and
// writing a findFirstSords request. The answers are made here in the shape the interface's definition gives.
#include <benchmark/benchmark.h>

#include <boost/json/src.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

#include "ix/decode.h"
#include "ix/json/json_reader.h"

namespace {

// What the three general libraries are asked to fill for a hit, so that they copy the same values
// out of their trees. The client's own reader fills ix::FindResult instead.
struct Hit {
  int id = 0;
  std::string name, iDate, xDate;
  std::vector<std::string> data;
  std::vector<int> acl;
};

// Hit n as JSON, with many members that Hit doesn't take, so a parser has to get past them. For n
// = 7 the id is 1007, the guid ends in 100000000007 and the keys hold "Wert 0 von 7" to "Wert 9
// von 7".
std::string Sord(int n) {
  std::string s = "{\"id\":" + std::to_string(1000 + n) + ",\"guid\":\"(5A1B2C3D-0000-4000-8000-" +
                  std::to_string(100000000000 + n) + ")\",\"parentId\":12,\"name\":\"Rechnung Nr. " +
                  std::to_string(n) +
                  " \\u00fcber Leistungen\",\"IDateIso\":\"20240312101500\",\"XDateIso\":\"20240311000000\","
                  "\"ownerId\":3,\"ownerName\":\"Administrator\",\"mask\":2,\"maskName\":\"Eingangsrechnung\","
                  "\"type\":254,\"access\":63,\"lockId\":-1,\"path\":1,\"details\":{\"archivingMode\":0,"
                  "\"encryptionSet\":0},\"histCount\":1,\"doc\":1,\"att\":0,\"objKeys\":[";
  for (int k = 0; k < 10; ++k) {
    if (k) s += ',';
    s += "{\"id\":" + std::to_string(k) + ",\"objId\":" + std::to_string(1000 + n) + ",\"name\":\"FELD" +
         std::to_string(k) + "\",\"data\":[\"Wert " + std::to_string(k) + " von " + std::to_string(n) +
         "\"],\"displayData\":null}";
  }
  // Three entries, so a hit's `acl` comes out as 63, 1, 3.
  s += "],\"aclItems\":[{\"access\":63,\"id\":0,\"type\":0,\"name\":\"Administrator\"},"
       "{\"access\":1,\"id\":9999,\"type\":1,\"name\":\"Everyone\"},{\"access\":3,\"id\":7,\"type\":1,\"name\":"
       "\"Buchhaltung\"}],\"tStamp\":\"2024.03.12.10.15.00\",\"deleted\":false}";
  return s;
}

// The first call builds the text and later ones return the same string, so the readers share one
// input and no pass pays for building it again.
const std::string& Page() {
  static const std::string page = [] {
    std::string s =
        "{\"result\":{\"searchId\":\"(1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9)\",\"moreResults\":true,"
        "\"sords\":[";
    for (int n = 0; n < 50; ++n) s += (n ? "," : "") + Sord(n);
    return s + "],\"count\":0,\"estimatedCount\":0,\"ids\":null}}";
  }();
  return page;
}

// Sord(7) has the id 1007, which the document repeats as the string "1007"; changing one means
// changing the other.
const std::string& CheckoutDoc() {
  static const std::string answer =
      "{\"result\":{\"sord\":" + Sord(7) +
      ",\"document\":{\"objId\":\"1007\",\"docs\":[{\"id\":5007,\"guid\":\"(AB12CD34-0000-4000-8000-000000005007)\","
      "\"version\":\"1\",\"comment\":\"\",\"ext\":\"pdf\",\"url\":\"http://127.0.0.1:9090/ix-Demo/"
      "ix?cmd=readdoc1&docid=5007&ticket=6A0F3C29E1D84B57\",\"size\":\"183244\",\"contentType\":\"application/pdf\","
      "\"createDateIso\":\"20240312101500\",\"ownerId\":3,\"ownerName\":\"Administrator\",\"md5\":"
      "\"9e107d9d372bb6826bd81d3542a419d6\",\"workVersion\":true,\"deleted\":false,\"milestone\":false,"
      "\"pathId\":1,\"encryptionSet\":0,\"preview\":null,\"sig\":null,\"fulltextContent\":null}],\"atts\":null},"
      "\"mask\":null,\"maskNames\":null,\"keywords\":null,\"notes\":null}}";
  return answer;
}

// Turns a wrong result into an error in the report, so a library can't score by reading too
// little.
void Check(bool ok, benchmark::State& state) {
  if (!ok) state.SkipWithError("unexpected result");
}

// --- The client's own reader (RapidJSON's SAX parser into the values the decoding reads) ---
void ClientReaderPage(benchmark::State& state) {
  for (auto _ : state) {
    ix::JsonReadOptions options;
    // `kept` is a pointer to the shape, not a copy, so the shape has to outlive the read. The
    // decoding after it is the same function that the SOAP answers go through.
    options.kept = &ix::FindResultShape();
    const ix::FindResult r = ix::DecodeFindResult(ix::ReadJsonResponse(Page(), "findFirstSords", options));
    Check(r.sords.size() == 50, state);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(ClientReaderPage);

void ClientReaderCheckoutDoc(benchmark::State& state) {
  for (auto _ : state) {
    ix::JsonReadOptions options;
    options.kept = &ix::EditInfoShape();
    const ix::EditInfo e = ix::DecodeEditInfo(ix::ReadJsonResponse(CheckoutDoc(), "checkoutDoc", options));
    // `document` is tested first because `docs` may be reached only when there is one.
    Check(e.document && e.document->docs.size() == 1, state);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(ClientReaderCheckoutDoc);

// --- RapidJSON (DOM) ---
void RapidPage(benchmark::State& state) {
  for (auto _ : state) {
    // A new Document each pass, so its memory is allocated and freed within the timing.
    rapidjson::Document d;
    // Parses from a const buffer, which leaves the shared page intact for the next pass.
    d.Parse(Page().data(), Page().size());
    std::vector<Hit> hits;
    for (const auto& s : d["result"]["sords"].GetArray()) {
      // GetString points into `d`; the strings of Hit copy the text, so the hits don't depend on
      // the tree.
      Hit h{s["id"].GetInt(), s["name"].GetString(), s["IDateIso"].GetString(), s["XDateIso"].GetString(), {}, {}};
      for (const auto& k : s["objKeys"].GetArray()) h.data.emplace_back(k["data"][0].GetString());
      for (const auto& a : s["aclItems"].GetArray()) h.acl.push_back(a["access"].GetInt());
      hits.push_back(std::move(h));
    }
    Check(hits.size() == 50, state);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(RapidPage);

void RapidCheckoutDoc(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse(CheckoutDoc().data(), CheckoutDoc().size());
    // One member is read, but the whole answer has been parsed into a tree by then, so the time is
    // nearly all parsing. The nlohmann and Boost versions do the same.
    std::string url = d["result"]["document"]["docs"][0]["url"].GetString();
    Check(!url.empty(), state);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(RapidCheckoutDoc);

void RapidWrite(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::StringBuffer out;
    // Writes straight into `out` with no tree in between, so every Start needs its End in the
    // right order. The other two libraries build the request as values first.
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("ci");
    // RawValue copies finished JSON without escaping it. The 60 is the length of this text in
    // bytes and has to change with it, as has the 30 for sordZ below.
    w.RawValue("{\"language\":\"de\",\"country\":\"DE\",\"ticket\":\"6A0F3C29E1D84B57\"}", 60, rapidjson::kObjectType);
    w.Key("findInfo");
    w.StartObject();
    w.Key("findByIndex");
    w.StartObject();
    w.Key("maskId");
    w.String("Eingangsrechnung");
    w.Key("objKeys");
    w.StartArray();
    for (int k = 0; k < 10; ++k) {
      w.StartObject();
      w.Key("id");
      w.Int(k);
      w.Key("name");
      w.String("FELD");
      w.Key("data");
      w.StartArray();
      w.String("Wert*");
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    w.Key("max");
    w.Int(50);
    w.Key("sordZ");
    w.RawValue("{\"bset\":\"2196631817761587199\"}", 30, rapidjson::kObjectType);
    w.EndObject();
    // Copied into a string because dump() and serialize() of the other libraries give one too, so
    // all three end with the same kind of body.
    std::string body(out.GetString(), out.GetSize());
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(RapidWrite);

// --- nlohmann/json ---
void NlohmannPage(benchmark::State& state) {
  for (auto _ : state) {
    const auto d = nlohmann::json::parse(Page());
    std::vector<Hit> hits;
    for (const auto& s : d["result"]["sords"]) {
      // The id needs get<int>(), while the strings convert implicitly to the std::string members.
      Hit h{s["id"].get<int>(), s["name"], s["IDateIso"], s["XDateIso"], {}, {}};
      for (const auto& k : s["objKeys"]) h.data.push_back(k["data"][0]);
      for (const auto& a : s["aclItems"]) h.acl.push_back(a["access"].get<int>());
      hits.push_back(std::move(h));
    }
    Check(hits.size() == 50, state);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(NlohmannPage);

void NlohmannCheckoutDoc(benchmark::State& state) {
  for (auto _ : state) {
    const auto d = nlohmann::json::parse(CheckoutDoc());
    std::string url = d["result"]["document"]["docs"][0]["url"];
    Check(!url.empty(), state);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(NlohmannCheckoutDoc);

void NlohmannWrite(benchmark::State& state) {
  for (auto _ : state) {
    // Starts as an array explicitly, since a default json value is null until something is added.
    nlohmann::json keys = nlohmann::json::array();
    // A list whose elements are all pairs starting with a string becomes an object, so this gives
    // {"id":0,"name":"FELD","data":["Wert*"]} for k = 0, while the single "Wert*" in braces stays
    // an array.
    for (int k = 0; k < 10; ++k) keys.push_back({{"id", k}, {"name", "FELD"}, {"data", {"Wert*"}}});
    // The doubled braces matter where an object has one member: {{"bset", ...}} is an object,
    // {"bset", ...} alone would be an array of two strings.
    nlohmann::json request = {{"ci", {{"language", "de"}, {"country", "DE"}, {"ticket", "6A0F3C29E1D84B57"}}},
                              {"findInfo", {{"findByIndex", {{"maskId", "Eingangsrechnung"}, {"objKeys", keys}}}}},
                              {"max", 50},
                              {"sordZ", {{"bset", "2196631817761587199"}}}};
    // Members come out sorted by name, as the default object is a sorted map, so "country"
    // precedes "language". The body has the same content as the others but not the same bytes.
    std::string body = request.dump();
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(NlohmannWrite);

// --- Boost.JSON ---
void BoostPage(benchmark::State& state) {
  for (auto _ : state) {
    const boost::json::value d = boost::json::parse(Page());
    std::vector<Hit> hits;
    for (const auto& v : d.at("result").at("sords").as_array()) {
      const auto& s = v.as_object();
      // Numbers are held as int64, and the braces refuse a narrowing conversion, hence the cast.
      // Boost's own string type has to be turned into std::string explicitly as well.
      Hit h{static_cast<int>(s.at("id").as_int64()),
            std::string(s.at("name").as_string()),
            std::string(s.at("IDateIso").as_string()),
            std::string(s.at("XDateIso").as_string()),
            {},
            {}};
      // emplace_back can use the explicit conversion to std::string, which push_back would not.
      for (const auto& k : s.at("objKeys").as_array()) h.data.emplace_back(k.at("data").as_array().at(0).as_string());
      for (const auto& a : s.at("aclItems").as_array()) h.acl.push_back(static_cast<int>(a.at("access").as_int64()));
      hits.push_back(std::move(h));
    }
    Check(hits.size() == 50, state);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BoostPage);

void BoostCheckoutDoc(benchmark::State& state) {
  for (auto _ : state) {
    const boost::json::value d = boost::json::parse(CheckoutDoc());
    std::string url(d.at("result").at("document").at("docs").as_array().at(0).at("url").as_string());
    Check(!url.empty(), state);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BoostCheckoutDoc);

void BoostWrite(benchmark::State& state) {
  for (auto _ : state) {
    boost::json::array keys;
    for (int k = 0; k < 10; ++k)
      keys.push_back(boost::json::object{{"id", k}, {"name", "FELD"}, {"data", boost::json::array{"Wert*"}}});
    // The types are named at each level, so no rule has to tell objects from arrays as in the
    // nlohmann version. `keys` is copied into the request, which is part of the time.
    boost::json::object request{
        {"ci", boost::json::object{{"language", "de"}, {"country", "DE"}, {"ticket", "6A0F3C29E1D84B57"}}},
        {"findInfo",
         boost::json::object{{"findByIndex", boost::json::object{{"maskId", "Eingangsrechnung"}, {"objKeys", keys}}}}},
        {"max", 50},
        {"sordZ", boost::json::object{{"bset", "2196631817761587199"}}}};
    std::string body = boost::json::serialize(request);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BoostWrite);

}  // namespace

// --benchmark_filter=Page compares the four page readers, =Write the three writers.
BENCHMARK_MAIN();
