#include "ix/json/json_reader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <string>
#include <vector>

namespace ix {

namespace {

constexpr const char* kUnreadable = "Die Antwort des Indexservers auf ";

std::string UnreadableText(std::string_view operation, const std::string& why) {
  return kUnreadable + std::string(operation) + " ist nicht lesbar: " + why;
}

// What becomes of the value that comes next.
struct Target {
  WireValue* value = nullptr;        // where it is kept; nullptr: skipped
  const WireShape* shape = nullptr;  // its members to keep; nullptr: all of them
};

// The SAX handler: builds the kept values, checks every bound, and stops the parse with the reason.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  Builder(const rapidjson::StringStream& stream, const JsonReadOptions& options)
      : stream_(stream), options_(options), limits_(options.limits) {}

  std::string problem;  // why the parse stopped ("" when the JSON itself was wrong)
  std::optional<WireValue> result;
  bool hasResult = false;
  std::optional<std::string> exception;

  bool Null() { return Scalar(nullptr, 0, Kind::Null); }
  bool Bool(bool b) { return b ? Scalar("true", 4, Kind::Text) : Scalar("false", 5, Kind::Text); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Scalar(text, length, Kind::Number); }
  bool String(const char* text, rapidjson::SizeType length, bool) { return Scalar(text, length, Kind::String); }

  bool StartObject() { return Open(false); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(true); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (!CheckString(length)) return false;
    pendingName_.assign(text, length);
    return true;
  }

 private:
  enum class Kind { Null, Text, Number, String };

  struct Frame {
    WireValue* value;  // nullptr: skipped
    const WireShape* shape;
    bool isArray;
    std::size_t start;  // offset of the opening bracket
    std::size_t items = 0;
  };

  bool Fail(const std::string& why) {
    problem = why;
    return false;
  }

  bool CheckString(std::size_t length) {
    return length <= limits_.maxStringBytes || Fail("sie enthält einen zu langen Text");
  }

  // Where the next value goes, by its name in the object (or "item" in an array) that holds it.
  Target Next() {
    if (frames_.empty()) return {};
    Frame& owner = frames_.back();
    if (owner.isArray && ++owner.items > limits_.maxArrayItems) {
      tooManyItems_ = true;
      return {};
    }
    if (frames_.size() == 1) {  // a member of the answer object itself
      if (pendingName_ == "result") {
        hasResult = true;
        result.emplace();
        result->name = "result";
        return {&*result, options_.kept};
      }
      return {};
    }
    if (!owner.value) return {};
    const std::string_view name = owner.isArray ? std::string_view("item") : std::string_view(pendingName_);
    const WireShape* shape = nullptr;
    if (owner.shape) {
      if (owner.shape->items) {
        shape = owner.shape->items;
      } else {
        const WireShape::Member* member = nullptr;
        for (const WireShape::Member& m : owner.shape->members)
          if (m.name == name) member = &m;
        if (!member) return {};
        shape = member->shape;
      }
    }
    WireValue& child = owner.value->members.emplace_back();
    child.name = std::string(name);
    if (!Count(child.name.size())) return {};
    return {&child, shape};
  }

  // One more kept value with `bytes` of text.
  bool Count(std::size_t bytes) {
    if (++values_ > limits_.maxValues) return Fail("sie enthält zu viele Werte");
    bytes_ += bytes;
    return bytes_ <= limits_.maxBytes || Fail("sie enthält zu viel Text");
  }

  // False when finding the next value's place broke a bound.
  bool Checked() {
    if (tooManyItems_) return Fail("sie enthält eine zu lange Liste");
    return problem.empty();
  }

  bool Scalar(const char* text, std::size_t length, Kind kind) {
    if (frames_.empty()) return Fail("sie ist kein JSON-Objekt");
    if (kind == Kind::String && !CheckString(length)) return false;
    const bool exceptionMember = frames_.size() == 1 && pendingName_ == "exception";
    const Target target = Next();
    if (!Checked()) return false;
    if (exceptionMember) {
      if (kind == Kind::Null) return true;
      if (kind != Kind::String) return Fail("ihr Eintrag \"exception\" ist kein Text");
      exception.emplace(text, length);
      return true;
    }
    if (!target.value) return true;
    if (kind == Kind::Null) {
      target.value->nil = true;
      return true;
    }
    target.value->text.assign(text, length);
    return Count(length);
  }

  bool Open(bool isArray) {
    if (static_cast<int>(frames_.size()) >= limits_.maxDepth) return Fail("sie ist zu tief verschachtelt");
    // The parser calls before it takes the bracket: the stream stands on it.
    const std::size_t start = stream_.Tell();
    if (frames_.empty()) {
      if (isArray) return Fail("sie ist kein JSON-Objekt");
      frames_.push_back(Frame{nullptr, nullptr, false, start});
      return true;
    }
    if (frames_.size() == 1 && pendingName_ == "exception") return Fail("ihr Eintrag \"exception\" ist kein Text");
    const Target target = Next();
    if (!Checked()) return false;
    if (target.value) {
      target.value->isArray = isArray;
      target.value->isObject = !isArray;
    }
    frames_.push_back(Frame{target.value, target.shape, isArray, start});
    return true;
  }

  bool Close() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.value && !frame.isArray && options_.keepJson) {
      const std::size_t end = stream_.Tell() + 1;
      frame.value->json.assign(stream_.head_ + frame.start, end - frame.start);
      bytes_ += end - frame.start;
      if (bytes_ > limits_.maxBytes) return Fail("sie enthält zu viel Text");
    }
    return true;
  }

  const rapidjson::StringStream& stream_;
  const JsonReadOptions& options_;
  const JsonReadLimits& limits_;
  std::vector<Frame> frames_;
  std::string pendingName_;
  bool tooManyItems_ = false;
  std::size_t values_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace

std::optional<WireValue> ReadJsonResponse(std::string_view body, std::string_view operation,
                                          const JsonReadOptions& options) {
  if (body.size() > options.limits.maxAnswerBytes) throw IxError(UnreadableText(operation, "sie ist zu groß"));
  // The stream reads up to a terminating zero; a zero inside the body ends it early and fails the parse there.
  // The library's UTF-8 check takes the up to three bytes a lead byte announces before it looks at them, also
  // past the terminating zero: the zeros behind the body keep that inside the buffer.
  std::string text(body);
  text.append(4, '\0');
  rapidjson::StringStream stream(text.c_str());
  Builder builder(stream, options);
  rapidjson::Reader reader;
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
  const rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, builder);
  if (!builder.problem.empty()) throw IxError(UnreadableText(operation, builder.problem));
  if (parsed.IsError() || stream.Tell() != body.size())
    throw IxError(UnreadableText(operation, "sie ist kein gültiges JSON (Stelle " +
                                                std::to_string(parsed.IsError() ? parsed.Offset() : stream.Tell()) +
                                                ")"));
  if (builder.exception) {
    if (builder.exception->empty()) throw IxError("Der Indexserver meldet einen Fehler ohne Text");
    throw IxError(*builder.exception);
  }
  if (!builder.hasResult) {
    if (options.resultDue) throw IxError(UnreadableText(operation, "sie enthält weder ein Ergebnis noch einen Fehler"));
    return std::nullopt;
  }
  return std::move(builder.result);
}

}  // namespace ix
