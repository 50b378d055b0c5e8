/*
 * Checks the pages written for a search without hits and for a hit list, together with the logos
 * beside them. Most tests log a fake session in, hand hits to WriteHitListPage and read the file
 * back from a temporary folder; the label tests call HitListPageLines directly and need neither
 * files nor a session. Whole pages are compared with fixtures, and single rules with individual
 * lines. For a hit list the logos are written first, then each document is checked out, and the
 * page comes last.
 */
#include "search/results_page.h"

#include <gtest/gtest.h>

#include "fake_index_server.h"
#include "ix/decode.h"
#include "ix/soap/soap_reader.h"
#include "search/logos.h"
#include "source_file.h"
#include "temp_folder.h"

namespace {

using searchtest::SourceFile;
using testing_support::TempFolder;

// The page and its pictures in `folder`, which also stands for the configuration directory.
search::PageFolders In(const TempFolder& folder) { return {folder.Dir(), folder.Dir()}; }

// Builds an index value with a single entry; a hit's keys are matched to the mask's lines by
// position.
ix::ObjKey Key(std::string value) {
  ix::ObjKey key;
  key.data = {std::move(value)};
  return key;
}

// The path returned is the folder's own text with the file name appended, so the folder name must
// end in a delimiter.
TEST(ResultsPage, TheNoHitPageIsExactlyTheFixtureAndWritesNoLogo) {
  TempFolder folder;
  const std::string path = search::WriteNoHitPage(In(folder));
  EXPECT_EQ(path, folder.Dir() + "VistrelIndex.html");
  EXPECT_EQ(folder.Read("VistrelIndex.html"), SourceFile("tests/unit/search/fixtures/no_hit_page.html"));
  EXPECT_FALSE(platform::FileExists(folder.Dir() + "lumivo.jpg"));
  EXPECT_FALSE(platform::FileExists(folder.Dir() + "orvane.jpg"));
}

TEST(ResultsPage, TheHitListPageIsExactlyTheFixture) {
  // Markup characters in every inserted text; a hit without a document version (12) and one whose address
  // is no web address (14) are left out; object keys "A", "", "C" show one index line.
  searchtest::FakeSession fake;
  ix::Sord angebot = searchtest::Object(11);
  angebot.name_ = "Angebot <Entwurf> & \"final\"";
  angebot.IDateIso = "20081106120000";
  angebot.XDateIso = "20240131";
  angebot.objKeys = {Key("A"), Key(""), Key("C")};
  ix::Sord ohneVersion = searchtest::Object(12);
  ix::Sord brief = searchtest::Object(13);
  brief.name_ = "Brief";
  brief.XDateIso = "2008";
  brief.objKeys = {Key("x<y"), Key("Z"), Key("Q")};  // the mask names position 0 only
  ix::Sord datei = searchtest::Object(14);
  // Object 12 has no address here, which is how the fake expresses a document without a version.
  fake.port.documentUrls = {{11, "http://127.0.0.1/doc?id=11&v=1"},
                            {13, "HTTPS://archiv.example/d/13"},
                            {14, "file:///C:/Windows/system32/calc.exe"}};
  fake.port.documentMaskLines = {{"Kunde \"Name\"", "KUNDE"}};

  std::string error;
  // The page writer uses the session for its checkouts, so the login must come first.
  ASSERT_TRUE(fake.session->Login(error)) << error;
  TempFolder folder;
  const std::string path = search::WriteHitListPage(
      In(folder), {angebot, ohneVersion, brief, datei}, "Rechnungen <2024> & \"Mahnungen\"",
      {{"Kunde", "Müller & Söhne \"KG\""}, {"Nummer", ""}, {"<Betreff>", "<b>"}}, *fake.session);

  EXPECT_EQ(path, folder.Dir() + "VistrelIndex.html");
  EXPECT_EQ(folder.Read("VistrelIndex.html"), SourceFile("tests/unit/search/fixtures/hit_list_page.html"));
  EXPECT_EQ(folder.Read("lumivo.jpg"), SourceFile("src/search/resources/lumivo.jpg"));
  EXPECT_EQ(folder.Read("orvane.jpg"), SourceFile("src/search/resources/orvane.jpg"));

  std::vector<std::string> checkedOut;
  for (const auto& call : fake.port.calls)
    if (call.operation == "checkoutDoc") {
      checkedOut.push_back(call.objId);
      EXPECT_EQ(call.selector, searchtest::kEditInfoAll);
    }
  // All four hits are checked out once and in order, including 12 and 14, which the page leaves
  // out: whether a hit has a usable address is known only from its checkout.
  EXPECT_EQ(checkedOut, (std::vector<std::string>{"11", "12", "13", "14"}));
}

// The page a search writes whose every server text, template name and field holds `lineBreak`.
std::string PageWithLineBreaks(const std::string& lineBreak, const TempFolder& folder) {
  // Each call has its own fake session, so the pages differ only in the line break. The address
  // also holds a blank and markup, to show encoding and escaping working together.
  searchtest::FakeSession fake;
  ix::Sord first = searchtest::Object(1), second = searchtest::Object(2);
  first.name_ = "Zeile 1" + lineBreak + "Zeile 2";
  first.IDateIso = "2008" + lineBreak + "1106";
  first.objKeys = {Key("Wert" + lineBreak + "Umbruch"), Key("last")};
  fake.port.documentUrls = {{1, "http://archiv/doc 1" + lineBreak + "<script>"}, {2, "http://archiv/2"}};
  fake.port.documentMaskLines = {{"Feld" + lineBreak + "0", "F0"}};
  std::string error;
  EXPECT_TRUE(fake.session->Login(error)) << error;
  search::WriteHitListPage(In(folder), {first, second}, "Vorlage" + lineBreak + "zwei",
                           {{"Feld" + lineBreak, "Text" + lineBreak}}, *fake.session);
  return folder.Read("VistrelIndex.html");
}

// Counts the page's line ends and insists that each is a carriage return followed by a line feed.
// A lone one of either kind can only have come from an inserted text.
size_t LineCount(const std::string& page) {
  size_t lines = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      EXPECT_TRUE(i > 0 && page[i - 1] == '\r') << "a line feed of its own at " << i;
      ++lines;
    } else if (page[i] == '\r') {
      EXPECT_TRUE(i + 1 < page.size() && page[i + 1] == '\n') << "a carriage return of its own at " << i;
    }
  }
  return lines;
}

TEST(ResultsPage, ServerTextsNeverSplitThePagesLinesAndAddressesAreEncoded) {
  TempFolder plain, crlf, cr, lf;
  // A blank in place of the line break gives the reference count; any unescaped break would change
  // the count or fail inside LineCount.
  const size_t lines = LineCount(PageWithLineBreaks(" ", plain));
  EXPECT_EQ(LineCount(PageWithLineBreaks("\r", cr)), lines);
  EXPECT_EQ(LineCount(PageWithLineBreaks("\n", lf)), lines);
  const std::string page = PageWithLineBreaks("\r\n", crlf);
  EXPECT_EQ(LineCount(page), lines);
  // The address is percent-encoded and escaped for HTML: the blank becomes %20 and the line break
  // %0D%0A, while the angle brackets, which encoding leaves alone, become entities.
  EXPECT_NE(page.find("<a href=\"http://archiv/doc%201%0D%0A&lt;script&gt;\">"), std::string::npos);
  // In visible text the same line break becomes character references instead of percent codes.
  EXPECT_NE(page.find("<td><H2>Zeile 1&#13;&#10;Zeile 2</H2></td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td><H4>Feld&#13;&#10;0</H4></td><td><H4>Wert&#13;&#10;Umbruch</H4></td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("Es wurde mit der Suchvorlage \"Vorlage&#13;&#10;zwei\""), std::string::npos);
  EXPECT_NE(plain.Read("VistrelIndex.html").find("<a href=\"http://archiv/doc%201%20&lt;script&gt;\">"),
            std::string::npos);
}

// Labels and values are paired by position, and a hit's last key is never shown. Three keys with
// three labels therefore give two index lines.
TEST(ResultsPage, TheLabelsComeFromTheLastHitsDocument) {
  ix::Sord hit = searchtest::Object(1);
  hit.objKeys = {Key("v0"), Key("v1"), Key("last")};
  ix::EditInfo labels;
  labels.mask =
      ix::DocMask{{ix::DocMaskLine{"Feld0", "K0"}, ix::DocMaskLine{"Feld1", "K1"}, ix::DocMaskLine{"Feld2", "K2"}}};
  const auto lines = search::HitListPageLines({hit}, {"http://a/1"}, labels, "T", {});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<tr><td><H4>Feld0</H4></td><td><H4>v0</H4></td></tr>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<tr><td><H4>Feld1</H4></td><td><H4>v1</H4></td></tr>"), lines.end());
  // Position 2 does have a label, so the value is missing because it is the last key, not because
  // it is unnamed.
  for (const auto& line : lines) EXPECT_EQ(line.find("last"), std::string::npos) << line;

  // Without a label source the hit keeps its other lines but shows no index value.
  const auto unlabelled = search::HitListPageLines({hit}, {"http://a/1"}, std::nullopt, "T", {});
  // Exactly the two index lines disappear; everything else on the page stays.
  EXPECT_EQ(unlabelled.size(), lines.size() - 2);
}

// A nil line is not skipped but ends the list. Of the values v0, v1 and v2 only v0 is shown,
// although v2 has a label of its own.
TEST(ResultsPage, ANilLineOfTheLabelSourceEndsTheHitsIndexLines) {
  // The label source as the Index server sends it: line 1 of the mask is a nil item.
  const std::string answer =
      "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><S:Body><checkoutDocResponse><result>"
      "<mask><lines><item><name>Feld0</name></item><item xsi:nil=\"true\"/><item><name>Feld2</name></item></lines>"
      "</mask></result></checkoutDocResponse></S:Body></S:Envelope>";
  // Decoding a real answer makes the labels hold the nil line just as it arrives from the server.
  const ix::EditInfo labels = ix::DecodeEditInfo(ix::ReadSoapResponse(answer, "checkoutDoc"));
  ix::Sord hit = searchtest::Object(1);
  hit.objKeys = {Key("v0"), Key("v1"), Key("v2"), Key("last")};
  std::vector<std::string> indexLines;
  for (const std::string& line : search::HitListPageLines({hit}, {"http://a/1"}, labels, "T", {}))
    if (line.rfind("<tr><td><H4>", 0) == 0) indexLines.push_back(line);
  EXPECT_EQ(indexLines, std::vector<std::string>{"<tr><td><H4>Feld0</H4></td><td><H4>v0</H4></td></tr>"});
}

// One set of labels serves the entire page. Using each hit's own mask would show Erste0 and
// Zweite0 here instead of Letzte0.
TEST(ResultsPage, EveryHitsIndexValuesAreNamedByTheDocumentCheckedOutLast) {
  // Each document has a mask of its own; the last one (a hit without a version, so not on the page)
  // names the index values of every hit.
  searchtest::FakeSession fake;
  ix::Sord first = searchtest::Object(1), second = searchtest::Object(2), last = searchtest::Object(3);
  first.objKeys = {Key("a0"), Key("a1"), Key("a-last")};
  second.objKeys = {Key("b0"), Key("b-last")};
  // Document 3 gets no address, so it is checked out last and supplies the labels without
  // appearing as a hit.
  fake.port.documentUrls = {{1, "http://archiv/1"}, {2, "http://archiv/2"}};
  fake.port.documentMasks = {{1, {{"Erste0", "E0"}, {"Erste1", "E1"}}},
                             {2, {{"Zweite0", "Z0"}}},
                             {3, {{"Letzte0", "L0"}, {"Letzte1", "L1"}, {"Letzte2", "L2"}}}};
  std::string error;
  ASSERT_TRUE(fake.session->Login(error)) << error;
  TempFolder folder;
  search::WriteHitListPage(In(folder), {first, second, last}, "T", {}, *fake.session);

  std::vector<std::string> indexLines;
  const std::string page = folder.Read("VistrelIndex.html");
  // Searching on from one character past each match finds the next line and keeps the loop moving.
  for (size_t at = page.find("<tr><td><H4>"); at != std::string::npos; at = page.find("<tr><td><H4>", at + 1))
    indexLines.push_back(page.substr(at, page.find("\r\n", at) - at));
  EXPECT_EQ(indexLines, (std::vector<std::string>{
                            "<tr><td><H4>Letzte0</H4></td><td><H4>a0</H4></td></tr>",
                            "<tr><td><H4>Letzte1</H4></td><td><H4>a1</H4></td></tr>",
                            "<tr><td><H4>Letzte0</H4></td><td><H4>b0</H4></td></tr>",
                        }));
}

TEST(ResultsPage, TheLogosAreWrittenFirstAndTheirFailureCostsNothing) {
  searchtest::FakeSession fake;
  fake.port.documentUrls = {{1, "http://archiv/1"}, {2, "http://archiv/2"}};
  std::string error;
  ASSERT_TRUE(fake.session->Login(error)) << error;

  // A brand logo that cannot be written (a folder stands in its place): the page is written all the same.
  TempFolder blocked;
  // The subfolder keeps the blocking folder from being empty, so it cannot simply be removed to
  // make way for the file.
  blocked.MakeDir("lumivo.jpg/inside");
  const std::string path =
      search::WriteHitListPage(In(blocked), {searchtest::Object(1), searchtest::Object(2)}, "T", {}, *fake.session);
  EXPECT_EQ(path, blocked.Dir() + "VistrelIndex.html");
  EXPECT_NE(blocked.Read("VistrelIndex.html").find("href=\"http://archiv/2\""), std::string::npos);
  // One logo's failure does not keep the other from being written.
  EXPECT_EQ(blocked.Read("orvane.jpg"), SourceFile("src/search/resources/orvane.jpg"));

  // The logos come before the server is asked for any document: a failing checkout still leaves them.
  TempFolder folder;
  fake.port.failCheckoutOf = 1;
  // Unlike a logo, a failed checkout is not swallowed: the error reaches the caller.
  EXPECT_THROW(
      search::WriteHitListPage(In(folder), {searchtest::Object(1), searchtest::Object(2)}, "T", {}, *fake.session),
      ix::IxError);
  EXPECT_TRUE(folder.Exists("lumivo.jpg"));
  EXPECT_TRUE(folder.Exists("orvane.jpg"));
  // The page is written only after the checkouts, so a failure there leaves no half-finished page
  // behind.
  EXPECT_FALSE(folder.Exists("VistrelIndex.html"));
}

TEST(ResultsPage, APageThatCannotBeWrittenFailsWithThePathAndTheReason) {
  TempFolder folder;
  folder.MakeDir("VistrelIndex.html/taken");  // a folder in the page's place
  // The page is the one file that must be written, so here the failure is thrown, and its text
  // carries the full path.
  try {
    search::WriteNoHitPage(In(folder));
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(folder.Dir() + "VistrelIndex.html"), std::string::npos) << e.what();
  }
}

// The names are given without the file extension. An unknown name throws and does not return an
// empty picture.
TEST(Logos, BothPicturesAreBuiltInUnderTheirNamesInAnyCase) {
  EXPECT_EQ(search::LoadJpegResource("LUMIVO"), SourceFile("src/search/resources/lumivo.jpg"));
  EXPECT_EQ(search::LoadJpegResource("orvane"), SourceFile("src/search/resources/orvane.jpg"));
  EXPECT_THROW(search::LoadJpegResource("OTHER"), std::runtime_error);
}

}  // namespace
