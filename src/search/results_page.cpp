/*
 * Builds the results page as a list of HTML lines and writes it as one file into the user's
 * folder. For a hit list the folder is prepared first, then the documents are looked up, their
 * addresses are taken from the answers, and the lines are put together from hits and addresses
 * that belong together by position. The line builders only append to the list they are given, so
 * the order of the calls is the order on the page, and tags opened by one helper are closed by a
 * later one. Text from hits, masks and the search passes through EscapeHtml on its way into a
 * line.
 */
#include "search/results_page.h"

#include <exception>
#include <stdexcept>

#include "platform/files.h"
#include "search/brand.h"
#include "search/logos.h"
#include "search/page_text.h"

namespace search {

namespace {

// Leaves body and html open; the page functions close them at their end. The style sheet is linked
// by its bare name because PreparePageFolder puts it beside the page.
void AddHead(std::vector<std::string>& lines) {
  lines.insert(lines.end(), {
                                "<html>",
                                "<head>",
                                "<title>--- > Vistrel < ---</title>",
                                "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/></head>",
                                "<body>",
                                "",
                            });
}

// Opens a row with an empty left cell and a table in the middle cell. The entries added next are
// rows of that inner table, so AddListRowEnd has to follow before anything else is added to the
// outer one.
void AddListRowStart(std::vector<std::string>& lines) {
  lines.insert(lines.end(), {
                                "<tr>",
                                "<th>&nbsp;</th>",
                                "<th>",
                                "<H5>&nbsp;</H5>",
                                "<table border=\"0\" align=\"Center\">",
                            });
}

void AddListRowEnd(std::vector<std::string>& lines) {
  lines.insert(lines.end(), {
                                "</table>",
                                "</th>",
                                "<th>&nbsp;</th>",
                                "</tr>",
                            });
}

// The address comes in percent-encoded and is still escaped here, since an "&" between its query
// parameters has to stand as "&amp;" inside the attribute; the browser turns it back when the link
// is followed.
void AddShortEntry(std::vector<std::string>& lines, const std::string& address, const ix::Sord& hit) {
  lines.insert(lines.end(),
               {
                   "<tr><td>",
                   "<table border=\"0\">",
                   "<tr><td><H2><a href=\"" + EscapeHtml(address) +
                       "\">Dokument anzeigen...</a></H2></td> <td><H2>Kurzbezeichnung: </H2></td> <td><H2>" +
                       EscapeHtml(hit.name_) + "</H2></td>  </tr>",
                   "</table>",
                   "</td></tr>",
               });
}

// One line per index value of the hit, named by the label source's mask line at the same position.
// The last object key is never shown; a position without a mask line, or with a nil one, ends the hit's
// index lines.
void AddIndexLines(std::vector<std::string>& lines, const ix::Sord& hit,
                   const std::optional<ix::EditInfo>& labelSource) {
  // Written as j + 1 < size because size() - 1 would wrap around to a huge number for a hit
  // without keys. With three keys, j runs over 0 and 1.
  for (size_t j = 0; j + 1 < hit.objKeys.size(); ++j) {
    const ix::ObjKey& key = hit.objKeys[j];
    // An empty value is skipped without moving the other positions, so later values still meet
    // their own mask line. As this comes before the mask test, an empty value at a position
    // without a mask line does not end the loop.
    if (key.data.empty() || key.data.front().empty()) continue;
    if (!labelSource || !labelSource->mask || j >= labelSource->mask->lines.size() || !labelSource->mask->lines[j])
      return;
    lines.push_back("<tr><td><H4>" + EscapeHtml(labelSource->mask->lines[j]->name_) + "</H4></td><td><H4>" +
                    EscapeHtml(key.data.front()) + "</H4></td></tr>");
  }
}

// Shows the same link and name as the short entry, and adds the two dates and the index values.
void AddDetailEntry(std::vector<std::string>& lines, const std::string& address, const ix::Sord& hit,
                    const std::optional<ix::EditInfo>& labelSource) {
  lines.insert(
      lines.end(),
      {
          "<tr><td>",
          "<table border=\"0\">",
          "<tr><td><H2><a href=\"" + EscapeHtml(address) + "\">Dokument anzeigen...</a></H2></td></tr>",
          "<tr><td><H2>Kurzbezeichnung: </H2></td><td><H2>" + EscapeHtml(hit.name_) + "</H2></td></tr>",
          "<tr><td><H3>Datum:</H3></td><td><H3>" + EscapeHtml(MakeDatefromISODate(hit.IDateIso)) + "</H3></td></tr>",
          "<tr><td><H3>Ablagedatum:</H3></td><td><H3>" + EscapeHtml(MakeDatefromISODate(hit.XDateIso)) +
              "</H3></td></tr>",
      });
  // Has to come before the closing tags below: the index lines are further rows of the table
  // opened above.
  AddIndexLines(lines, hit, labelSource);
  lines.insert(lines.end(), {
                                "</table>",
                                "<H5><br></H5>",
                                "</td></tr>",
                            });
}

// The address of the hit's document as it is linked: the first version's address when it is a web
// address, else "".
std::string DocumentAddress(const ix::EditInfo& editInfo) {
  // An answer without a document or without versions gives "", which keeps the hit out of both
  // lists.
  if (!editInfo.document || editInfo.document->docs.empty()) return std::string();
  const std::string& url = editInfo.document->docs.front().url;
  return IsWebAddress(url) ? EncodeAddress(url) : std::string();
}

}  // namespace

std::vector<std::string> NoHitPageLines() {
  std::vector<std::string> lines;
  AddHead(lines);
  lines.insert(lines.end(), {
                                "<table border=\"0\" align=\"center\">",
                                "<tr><td><H1>Es wurde kein Dokument gefunden!</H1></td></tr>",
                                "</table>",
                                "",
                                "</body>",
                                "</html>",
                            });
  return lines;
}

std::vector<std::string> HitListPageLines(const std::vector<ix::Sord>& hits, const std::vector<std::string>& addresses,
                                          const std::optional<ix::EditInfo>& labelSource,
                                          const std::string& templateName, const std::vector<SearchedField>& fields) {
  std::vector<std::string> lines;
  AddHead(lines);
  lines.insert(lines.end(),
               {
                   "<table border=\"0\" align=\"center\" width=\"100%\">",
                   "<tr>",
                   std::string("<th align=\"left\"><a href=\"") + EscapeHtml(brand::kBrandWebAddress) +
                       "\"><img src=\"lumivo.jpg\" alt=\"" + EscapeHtml(brand::kBrandNameAndSlogan) +
                       "\" border=\"0\"></a></th>",
                   "<th align=\"center\">",
                   "<H1 align=\"center\">Übersicht der gefundenen Dokumente</H1>",
                   "<H2 align=\"center\">Es wurde mit der Suchvorlage \"" + EscapeHtml(templateName) + "\"</H2>",
               });
  // One heading line for each searched field, all inside the middle header cell that is closed
  // right after; without fields only the template is named.
  for (const auto& [label, text] : fields)
    lines.push_back("<H2 align=\"center\">im Indexfeld \"" + EscapeHtml(label) + "\" nach \"" + EscapeHtml(text) +
                    "\" gesucht...</H2>");
  lines.insert(lines.end(), {
                                "</th>",
                                std::string("<th align=\"right\"><a href=\"") + EscapeHtml(brand::kMakerWebAddress) +
                                    "\"><img src=\"orvane.jpg\" alt=\"Orvane GmbH\" border=\"0\"></a></th>",
                                "</tr>",
                            });
  // The short list, then the detail list, each in the middle cell of a row of its own.
  AddListRowStart(lines);
  // Bounded by both lists, so a missing address cannot be read past the end. Hits with an empty
  // address are left out here and in the detail list alike; if that is true of every hit, the page
  // is still built, with empty lists.
  for (size_t i = 0; i < hits.size() && i < addresses.size(); ++i)
    if (!addresses[i].empty()) AddShortEntry(lines, addresses[i], hits[i]);
  AddListRowEnd(lines);
  AddListRowStart(lines);
  for (size_t i = 0; i < hits.size() && i < addresses.size(); ++i)
    if (!addresses[i].empty()) AddDetailEntry(lines, addresses[i], hits[i], labelSource);
  AddListRowEnd(lines);
  lines.insert(lines.end(), {
                                "</table>",
                                "",
                                "</body>",
                                "</html>",
                            });
  return lines;
}

std::string WritePage(const std::string& folder, const std::vector<std::string>& lines) {
  // The UTF-8 byte order mark tells the browser the encoding, which the page's head does not
  // declare; the umlauts in the texts depend on it.
  std::string text = "\xEF\xBB\xBF";
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  const std::string path = folder + kResultsPageFileName;
  std::string error;
  // The whole text is handed over in one call, and a failure becomes an exception, so a returned
  // path means that the write was reported as done.
  if (!platform::WriteFileAtomically(path, text, error))
    throw std::runtime_error("Die Ergebnisseite " + path + " kann nicht geschrieben werden: " + error);
  return path;
}

std::string WriteNoHitPage(const PageFolders& folders) {
  PreparePageFolder(folders);
  return WritePage(folders.user, NoHitPageLines());
}

std::string WriteHitListPage(const PageFolders& folders, const std::vector<ix::Sord>& hits,
                             const std::string& templateName, const std::vector<SearchedField>& fields,
                             ix::TElo& session, const LookupLinks& links) {
  // Comes first because the logos and the page go into this folder, and because an unusable folder
  // then ends the run before any document is looked up.
  PreparePageFolder(folders);
  WriteLogoFiles(folders.user);
  // The answers come back in hit order, one for each hit, so the address at position i below
  // belongs to hits[i]. A look-up that fails for good throws from here, and no page is written.
  const std::vector<ix::EditInfo> editInfos = CheckoutDocuments(session, hits, links);
  std::vector<std::string> addresses;
  addresses.reserve(hits.size());
  for (const ix::EditInfo& editInfo : editInfos) addresses.push_back(DocumentAddress(editInfo));
  // The last hit's answer names the index fields of every hit.
  std::optional<ix::EditInfo> labelSource;
  // Without answers there is no last element to take; the label source then stays empty.
  if (!editInfos.empty()) labelSource = editInfos.back();
  // The last chance to stop before the page is written: a run stopped by now leaves a page from an
  // earlier search untouched.
  StopIfCancelled(links.control);
  return WritePage(folders.user, HitListPageLines(hits, addresses, labelSource, templateName, fields));
}

}  // namespace search
