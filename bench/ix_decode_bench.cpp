// Decoding one findFirstSords answer: a page of 50 hits of a mask with 50 index lines, every line with a
// value, each hit with its access entries, laid out as the server sends it (every object a multi-reference
// element under the Body, members the program does not read included), read whole and with only the
// members the FindResult needs. And one checkoutDoc answer of the
// hit list page (its document, mask, every mask name and the hit itself), read whole and with only the
// members the EditInfo needs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ix/decode.h"
#include "ix/soap/soap_reader.h"

namespace {

// These three sizes fix the page: a hit brings itself, kLines index lines and kAclItems access
// entries, so 50 * (1 + 50 + 4) = 2750 multi-reference elements stand beside the FindResult. kHits
// is also what the decoded page is checked against.
constexpr int kHits = 50;
constexpr int kLines = 50;
constexpr int kAclItems = 4;

// Two texts grow side by side: `sords` takes the references that go inside the FindResult, `refs`
// the elements they point at, which follow it under the Body. One pass over the hits can write
// both because each id is drawn before the text that uses it.
std::string Page() {
  std::string refs, sords;
  int id = 0;
  // Counts up before it hands out, so the first id is id1 and id0 stays free for the FindResult. A
  // hit uses 55 ids: hit 0 has id1 to id55, hit 1 starts at id56.
  auto next = [&] { return "id" + std::to_string(++id); };
  for (int h = 0; h < kHits; ++h) {
    // The hit draws its id ahead of its parts, though its own element is appended after them. For
    // hit 0 that is id1, with index lines id2 to id51 and access entries id52 to id55.
    const std::string sordId = next();
    sords += "<item href=\"#" + sordId + "\"/>";
    std::string keys, acls;
    for (int l = 0; l < kLines; ++l) {
      const std::string keyId = next();
      keys += "<item href=\"#" + keyId + "\"/>";
      // The value holds an entity and a non-ASCII letter, so a reader has to resolve `&amp;` in
      // each of the 2500 index lines and can't take the text over unchanged.
      refs += "<multiRef id=\"" + keyId +
              "\" soapenc:root=\"0\" xsi:type=\"ns2:ObjKey\">"
              "<changedMembers xsi:type=\"xsd:long\">0</changedMembers>"
              "<data xsi:type=\"ns2:ArrayOfstring\" soapenc:arrayType=\"xsd:string[1]\"><item>Wert " +
              std::to_string(h) + "/" + std::to_string(l) +
              " Lindqvist &amp; Söhne GmbH</item></data>"
              "<id xsi:type=\"xsd:int\">" +
              std::to_string(l) + "</id><name xsi:type=\"xsd:string\">F" + std::to_string(l) +
              "</name><objId xsi:type=\"xsd:int\">" + std::to_string(1000 + h) + "</objId></multiRef>";
    }
    // The access entries repeat the numbers 900 to 903 for every hit but get fresh ids, so no
    // element is shared between hits and 200 of them have to be resolved.
    for (int a = 0; a < kAclItems; ++a) {
      const std::string aclId = next();
      acls += "<item href=\"#" + aclId + "\"/>";
      refs += "<multiRef id=\"" + aclId +
              "\" soapenc:root=\"0\" xsi:type=\"ns2:AclItem\">"
              "<changedMembers xsi:type=\"xsd:long\">0</changedMembers><access xsi:type=\"xsd:int\">4097</access>"
              "<id xsi:type=\"xsd:int\">" +
              std::to_string(900 + a) +
              "</id><name xsi:type=\"xsd:string\">Gruppe</name>"
              "<type xsi:type=\"xsd:int\">47</type></multiRef>";
    }
    // Written last in the pass, when `acls` and `keys` are complete. The array lengths come from
    // the constants that bound the loops, so `ns2:ObjKey[50]` agrees with its 50 items.
    refs += "<multiRef id=\"" + sordId +
            "\" soapenc:root=\"0\" xsi:type=\"ns2:Sord\">"
            "<changedMembers xsi:type=\"xsd:long\">0</changedMembers><IDateIso "
            "xsi:type=\"xsd:string\">20080115120000</IDateIso>"
            "<XDateIso xsi:type=\"xsd:string\">20080118093000</XDateIso>"
            "<aclItems xsi:type=\"ns2:ArrayOfAclItem\" soapenc:arrayType=\"ns2:AclItem[" +
            std::to_string(kAclItems) + "]\">" + acls +
            "</aclItems><guid xsi:type=\"xsd:string\">(E1A2B3C4-0000-0000-0000-" + std::to_string(h) +
            ")</guid><id xsi:type=\"xsd:int\">" + std::to_string(1000 + h) +
            "</id><mask xsi:type=\"xsd:int\">30</mask>"
            "<name xsi:type=\"xsd:string\">Vollerfassung " +
            std::to_string(h) +
            "</name>"
            "<objKeys xsi:type=\"ns2:ArrayOfObjKey\" soapenc:arrayType=\"ns2:ObjKey[" +
            std::to_string(kLines) + "]\">" + keys +
            "</objKeys><ownerName xsi:type=\"xsd:string\">Administrator</ownerName></multiRef>";
  }
  // The prefixes used in `refs` and `sords` are declared on this root, so those pieces are valid
  // only inside it. `result` points forward to id0, whose element comes next.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:ns1=\"http://ix.demo.invalid/wsdl/IndexServer\" "
         "xmlns:ns2=\"http://ix.demo.invalid/types/IndexServer\"><soapenv:Body>"
         "<ns1:findFirstSordsResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<result href=\"#id0\"/></ns1:findFirstSordsResponse>"
         "<multiRef id=\"id0\" soapenc:root=\"0\" xsi:type=\"ns2:FindResult\"><changedMembers xsi:type=\"xsd:long\">0"
         "</changedMembers><moreResults xsi:type=\"xsd:boolean\">true</moreResults>"
         "<searchId xsi:type=\"xsd:string\">(S-1)</searchId><sords xsi:type=\"ns2:ArrayOfSord\" "
         "soapenc:arrayType=\"ns2:Sord[" +
         std::to_string(kHits) + "]\">" + sords + "</sords></multiRef>" + refs + "</soapenv:Body></soapenv:Envelope>";
}

// arg 0 reads the page whole, arg 1 only the members the FindResult needs.
void BM_DecodeFindResultPage(benchmark::State& state) {
  // The text is built once, ahead of the loop, so that only reading and decoding are timed.
  const std::string body = Page();
  const bool shaped = state.range(0) == 1;
  size_t hits = 0;
  // A pass covers the parse, the decoding and also the freeing of the parsed values and of
  // `result`, as both die inside it.
  for (auto _ : state) {
    const ix::FindResult result =
        ix::DecodeFindResult(shaped ? ix::ReadSoapResponse(body, "findFirstSords", ix::FindResultShape())
                                    : ix::ReadSoapResponse(body, "findFirstSords"));
    // `result` ends with the pass, so its size is carried out for the check after the loop.
    hits = result.sords.size();
    benchmark::DoNotOptimize(result);
  }
  // Guards the comparison: a shape that dropped the hits would otherwise look like a fast read.
  if (hits != kHits || body.empty()) state.SkipWithError("the page did not decode to 50 hits");
  // Both runs count the full page, even where members are passed over, so their bytes per second
  // compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["page_bytes"] = static_cast<double>(body.size());
  state.counters["hits"] = static_cast<double>(hits);
}
// Registers two runs, which the report lists with /0 and /1 behind the name.
BENCHMARK(BM_DecodeFindResultPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kMaskNames = 11;
constexpr int kMaskLines = 4;

// Builds the answer from the inside out: each object is appended to `refs` as soon as its members
// are known, and what it returns goes into the members of the object that holds it. The ids run
// from id1 for the first mask name to id25 for the EditInfo.
std::string CheckoutDocAnswer() {
  int id = 0;
  std::string refs;
  // A multi-reference object of `type` with these members; gives the reference to it.
  auto object = [&](const std::string& type, const std::string& members) {
    const std::string ref = "id" + std::to_string(++id);
    // `members` arrives as finished text, so the objects it refers to already stand in `refs`
    // ahead of this one.
    refs += "<multiRef id=\"" + ref + "\" soapenc:root=\"0\" xsi:type=\"ns2:" + type +
            "\"><changedMembers xsi:type=\"xsd:long\">0</changedMembers>" + members + "</multiRef>";
    return "href=\"#" + ref + "\"";
  };
  // Puts `text` in unescaped, so callers have to pass text without `<` or `&`.
  auto scalar = [](const std::string& name, const std::string& type, const std::string& text) {
    return "<" + name + " xsi:type=\"xsd:" + type + "\">" + text + "</" + name + ">";
  };
  // `items` are references from `object`. An empty list still gives the element, with length [0]
  // and nothing inside, as for `atts` below.
  auto array = [](const std::string& name, const std::string& type, const std::vector<std::string>& items) {
    std::string out = "<" + name + " xsi:type=\"ns2:ArrayOf" + type + "\" soapenc:arrayType=\"ns2:" + type + "[" +
                      std::to_string(items.size()) + "]\">";
    for (const std::string& item : items) out += "<item " + item + "/>";
    return out + "</" + name + ">";
  };
  std::vector<std::string> names, lines, keys;
  for (int m = 0; m < kMaskNames; ++m)
    names.push_back(object("MaskName", scalar("folderMask", "boolean", "false") +
                                           scalar("id", "int", std::to_string(m)) +
                                           scalar("name", "string", "Maske " + std::to_string(m)) +
                                           scalar("searchMask", "boolean", "true")));
  for (int l = 0; l < kMaskLines; ++l) {
    lines.push_back(object("DocMaskLine",
                           scalar("id", "int", std::to_string(l)) + scalar("key", "string", "K" + std::to_string(l)) +
                               scalar("max", "int", "255") + scalar("min", "int", "0") +
                               scalar("name", "string", "Feld " + std::to_string(l)) + scalar("type", "int", "7")));
    // The data array is spelled out because `array` writes references to ns2 types, while this one
    // holds an xsd:string as text.
    keys.push_back(
        object("ObjKey", "<data xsi:type=\"ns2:ArrayOfstring\" soapenc:arrayType=\"xsd:string[1]\"><item>Wert " +
                             std::to_string(l) + "</item></data>" + scalar("id", "int", std::to_string(l)) +
                             scalar("name", "string", "K" + std::to_string(l)) + scalar("objId", "int", "100001")));
  }
  const std::string version = object(
      "DocVersion", scalar("contentType", "string", "application/pdf") + scalar("ext", "string", "pdf") +
                        scalar("id", "int", "1000011") + scalar("url", "string", "http://127.0.0.1:8080/doc/100001") +
                        scalar("version", "string", "1") + scalar("workVersion", "boolean", "true"));
  // The objId 100001 is also the id of the Sord and the objId of its keys, so all parts describe
  // one object.
  const std::string document =
      object("Document", array("atts", "DocVersion", {}) + array("docs", "DocVersion", {version}) +
                             scalar("objId", "int", "100001"));
  // The id 40 is the one the Sord names as its mask.
  const std::string mask = object(
      "DocMask", array("aclItems", "AclItem", {}) + scalar("id", "int", "40") + array("lines", "DocMaskLine", lines) +
                     scalar("name", "string", "Massendaten") + scalar("text", "string", ""));
  const std::string acl = object("AclItem", scalar("access", "int", "1") + scalar("id", "int", "73") +
                                                scalar("name", "string", "ixdemo") + scalar("type", "int", "0"));
  const std::string sord = object(
      "Sord", scalar("IDateIso", "string", "20080115120000") + scalar("XDateIso", "string", "20080118093000") +
                  array("aclItems", "AclItem", {acl}) + scalar("id", "int", "100001") + scalar("mask", "int", "40") +
                  scalar("name", "string", "Massendaten 1") + array("objKeys", "ObjKey", keys));
  const std::string editInfo = object("EditInfo", "<document " + document + "/><mask " + mask + "/>" +
                                                      array("maskNames", "MaskName", names) + "<sord " + sord + "/>");
  // `editInfo` completes the `result` tag as its href. All referenced elements follow the response
  // element, so this reference points forward, here to the very last of them.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:ns2=\"http://ix.demo.invalid/types/IndexServer\"><soapenv:Body>"
         "<ns1:checkoutDocResponse xmlns:ns1=\"http://ix.demo.invalid/wsdl/IndexServer\" "
         "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><result " +
         editInfo + "/></ns1:checkoutDocResponse>" + refs + "</soapenv:Body></soapenv:Envelope>";
}

// arg 0 reads the answer whole, arg 1 only the members the EditInfo needs.
void BM_DecodeCheckoutDocAnswer(benchmark::State& state) {
  const std::string body = CheckoutDocAnswer();
  const bool shaped = state.range(0) == 1;
  size_t maskNames = 0;
  for (auto _ : state) {
    const ix::EditInfo e = ix::DecodeEditInfo(shaped ? ix::ReadSoapResponse(body, "checkoutDoc", ix::EditInfoShape())
                                                     : ix::ReadSoapResponse(body, "checkoutDoc"));
    maskNames = e.maskNames.size();
    benchmark::DoNotOptimize(e);
  }
  // All 11 names have to arrive in both runs, so the shaped read can't gain time by losing them.
  if (maskNames != kMaskNames) state.SkipWithError("the answer did not decode to its mask names");
  state.counters["answer_bytes"] = static_cast<double>(body.size());
}
// Microseconds, as this answer has 25 objects where the page has 2751.
BENCHMARK(BM_DecodeCheckoutDocAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main with the library's flags; --benchmark_filter=Checkout, for one, runs just the
// second benchmark.
BENCHMARK_MAIN();
