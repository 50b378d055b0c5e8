#pragma once
// Reads a request envelope the way a server would, for the wire tests: accessors, hrefs, types, members.
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace ixtest {

class WireView {
 public:
  explicit WireView(const std::string& xml);

  bool ok() const { return static_cast<bool>(op_); }
  pugi::xml_node Body() const { return body_; }
  pugi::xml_node Operation() const { return op_; }
  // "{namespace}local" of an element's own name.
  std::string QualifiedName(pugi::xml_node element) const;
  // The element an accessor stands for: the multi-reference element when it carries an href.
  pugi::xml_node Deref(pugi::xml_node accessor) const;
  pugi::xml_node Param(const std::string& name) const;
  pugi::xml_node Member(pugi::xml_node object, const std::string& name) const;  // dereferenced
  std::vector<std::string> ChildNames(pugi::xml_node element) const;
  // "{namespace}local" of an xsi:type / SOAP-ENC:arrayType value; "" when absent.
  std::string Type(pugi::xml_node element) const;
  std::string ArrayType(pugi::xml_node element) const;
  bool IsNil(pugi::xml_node element) const;
  std::string Attr(pugi::xml_node element, const std::string& ns, const std::string& local) const;

 private:
  std::string Resolve(pugi::xml_node at, const std::string& qname) const;
  pugi::xml_document doc_;
  pugi::xml_node body_, op_;
};

}  // namespace ixtest
