#include "config/xml_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace config::xml {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void LineBreak() { out_ += kLineEnd; }
  void Indent(int depth) { out_.append(2 * static_cast<size_t>(std::min(depth, kMaxIndentLevels)), ' '); }
  void Raw(std::string_view s) { out_ += s; }

  // Content that is written as it is held (comments, CDATA, processing instructions, the doctype). A line
  // feed gets its CR unless it has one already, as a doctype or a processing instruction keeps them.
  void Verbatim(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out_ += '\r';
      out_ += s[i];
    }
  }

  void ElementText(std::string_view s) {
    // A text of blanks and line breaks alone would be dropped when the file is read again; its first
    // character written as a reference keeps it.
    if (!s.empty() && platform::Trim(s).empty()) {
      out_ += "&#" + std::to_string(static_cast<int>(s.front())) + ";";
      s.remove_prefix(1);
    }
    for (const char c : s) {
      switch (c) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '\r':
          out_ += "&#13;";
          break;  // a CR as itself would be read back as a line feed
        case '\n':
          out_ += kLineEnd;
          break;
        default:
          out_ += c;
      }
    }
  }

  void AttributeValue(std::string_view s) {
    for (const char c : s) {
      switch (c) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '"':
          out_ += "&quot;";
          break;
        case '\t':
          out_ += "&#9;";
          break;
        case '\n':
          out_ += "&#10;";
          break;
        case '\r':
          out_ += "&#13;";
          break;
        default:
          out_ += c;
      }
    }
  }

  void Attributes(pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes()) {
      out_ += ' ';
      out_ += a.name();
      out_ += "=\"";
      AttributeValue(a.value());
      out_ += '"';
    }
  }

  void Comment(std::string_view s) {
    // "--" cannot stand inside a comment, nor "-" at its end.
    out_ += "<!--";
    std::string body;
    for (size_t i = 0; i < s.size(); ++i) {
      body += s[i];
      if (s[i] == '-' && (i + 1 == s.size() || s[i + 1] == '-')) body += ' ';
    }
    Verbatim(body);
    out_ += "-->";
  }

  void Cdata(std::string_view s) {
    // "]]>" would end the section: it is split over two sections.
    for (;;) {
      const size_t end = s.find("]]>");
      out_ += "<![CDATA[";
      Verbatim(s.substr(0, end == std::string_view::npos ? s.size() : end + 2));
      out_ += "]]>";
      if (end == std::string_view::npos) return;
      s.remove_prefix(end + 2);
    }
  }

  void ProcessingInstruction(pugi::xml_node node) {
    out_ += "<?";
    out_ += node.name();
    std::string_view value = node.value();
    if (!value.empty()) {
      out_ += ' ';
      std::string body;
      for (size_t at; (at = value.find("?>")) != std::string_view::npos; value.remove_prefix(at + 2)) {
        body.append(value.substr(0, at));
        body += "? >";
      }
      body.append(value);
      Verbatim(body);
    }
    out_ += "?>";
  }

  // Nodes that are no element and no text.
  void Other(pugi::xml_node node) {
    switch (node.type()) {
      case pugi::node_comment:
        Comment(node.value());
        break;
      case pugi::node_pi:
        ProcessingInstruction(node);
        break;
      case pugi::node_declaration:
        out_ += "<?";
        out_ += node.name();
        Attributes(node);
        out_ += "?>";
        break;
      case pugi::node_doctype:
        out_ += "<!DOCTYPE";
        if (*node.value()) {
          out_ += ' ';
          Verbatim(node.value());
        }
        out_ += '>';
        break;
      default:
        break;
    }
  }

 private:
  std::string& out_;
};

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

}  // namespace

std::string WriteIndented(const pugi::xml_document& doc) {
  std::string out;
  Writer w(out);
  // Walks the tree without recursion. A line break and indentation go before every node except a text and
  // a node that follows a text on the same line.
  bool breakBefore = false, indentBefore = true;
  int depth = 0;
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (IsText(node)) {
      if (node.type() == pugi::node_pcdata)
        w.ElementText(node.value());
      else
        w.Cdata(node.value());
      breakBefore = indentBefore = false;
    } else {
      if (breakBefore) w.LineBreak();
      if (indentBefore) w.Indent(depth);
      breakBefore = indentBefore = true;
      if (node.type() == pugi::node_element) {
        w.Raw("<");
        w.Raw(node.name());
        w.Attributes(node);
        w.Raw(">");
        if (node.first_child()) {
          node = node.first_child();
          ++depth;
          continue;
        }
        w.Raw("</");
        w.Raw(node.name());
        w.Raw(">");
      } else {
        w.Other(node);
      }
    }
    // On to the next sibling, closing every element that ends here.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (!node || node.type() != pugi::node_element) {
        node = pugi::xml_node();
        break;
      }
      --depth;
      if (breakBefore) w.LineBreak();
      if (indentBefore) w.Indent(depth);
      w.Raw("</");
      w.Raw(node.name());
      w.Raw(">");
      breakBefore = indentBefore = true;
    }
    if (node) node = node.next_sibling();
  }
  if (breakBefore) w.LineBreak();
  return out;
}

}  // namespace config::xml
