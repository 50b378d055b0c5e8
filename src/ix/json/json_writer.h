#pragma once
// Writes the request of one call of the Index server's JSON interface: one object whose members are the
// operation's parameters, under the interface's own names. 64-bit integers go out as strings of digits;
// what the server sent (its client information, the constants' selector objects) goes back as received.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ix/types.h"

namespace ix {

class JsonRequestWriter {
 public:
  JsonRequestWriter();
  ~JsonRequestWriter();
  JsonRequestWriter(const JsonRequestWriter&) = delete;
  JsonRequestWriter& operator=(const JsonRequestWriter&) = delete;

  JsonRequestWriter& String(std::string_view name, std::string_view value);
  JsonRequestWriter& Int(std::string_view name, int value);
  JsonRequestWriter& StringArray(std::string_view name, const std::vector<std::string>& values);
  JsonRequestWriter& Write(std::string_view name, const ClientInfo& value);
  JsonRequestWriter& Write(std::string_view name, const FindInfo& value);
  // A selector object of the constants, exactly as received. Throws IxError for one that is no object.
  JsonRequestWriter& Selector(std::string_view name, const ix::Selector& value);

  // The request's text; the writer is done with it.
  std::string Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ix
