/*
 * Keeps the global settings as an XML document and gives typed access to single elements and
 * attributes. The constructor loads the file or starts a fresh document, binds a node handle to
 * each known element and appends most of the missing ones. Getters and setters then work straight
 * on those nodes, so the document is the only copy of a value and a change reaches the disk only
 * through Save. Passwords are scrambled on the way in and unscrambled on the way out with the key
 * given at construction.
 */
#include "config/settings.h"

#include "config/legacy_text.h"
#include "config/xml_document.h"
#include "platform/text.h"

namespace config {

namespace {

// Element names are matched without regard to ASCII case, but new elements are written with
// exactly this spelling.
constexpr const char* kIXUser = "IXUser";
constexpr const char* kIXPasswort = "IXPasswort";
constexpr const char* kIXWSDLLocation = "IXWSDLLocation";
constexpr const char* kAdminPasswort = "AdminPasswort";
constexpr const char* kMaxFindDoc = "MaxFindDoc";
constexpr const char* kHotKeyValue = "HotKeyValue";
constexpr const char* kHotKeyValueWild = "HotKeyValueWild";
constexpr const char* kRestoreClipboard = "RestoreClipboard";
constexpr const char* kDefaultHotKey = "D";

// The settings page offers 1 to 10,000 hits; every value up to its maximum reads back as written.
constexpr int kMaxFindDocLimit = 10000;

int MaxFindDocFromText(const std::string& text) {
  int value = 0;
  // Unreadable text and numbers above the limit both give 1: "250" reads as 250, "10001" as 1.
  return platform::ParseInt32(text, value) && value <= kMaxFindDocLimit ? value : 1;
}

std::string TextOrEmpty(pugi::xml_node element) {
  std::string text;
  return xml::ReadText(element, text) ? text : std::string();
}

// Only the first character counts, and it must be a capital letter: "QX" gives "Q", while "q" and
// an empty element give the default "D".
std::string HotKeyLetter(pugi::xml_node element) {
  std::string text;
  if (!xml::ReadText(element, text) || text.empty() || text[0] < 'A' || text[0] > 'Z') return kDefaultHotKey;
  return text.substr(0, 1);
}

// A missing attribute reads as "", which counts as no.
bool IsYes(pugi::xml_node element, const char* attribute) {
  return platform::EqualsIgnoreAsciiCase(xml::AttributeText(element, attribute), "yes");
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Older versions stored passwords scrambled over their Windows-1252 bytes; those still read correctly.
std::string Unscramble(const std::string& scrambled, const ScrambleKey& key) {
  return Utf8OrWindows1252(decodiere(scrambled, key.unscrambleExponent, key.modulus));
}

}  // namespace

// The four elements whose text is remembered while reading, with the member each one fills.
struct TGlobalSettings::TextElement {
  const char* name;
  pugi::xml_node TGlobalSettings::*reference;
  std::string TGlobalSettings::*remembered;
};

// Returns nullptr for a node that is none of the four. The table is static, so the returned
// pointer stays valid after the call.
const TGlobalSettings::TextElement* TGlobalSettings::FindTextElement(pugi::xml_node node) {
  static const TextElement kElements[] = {
      {kIXUser, &TGlobalSettings::ixUser_, &TGlobalSettings::rememberedIXUser_},
      {kIXPasswort, &TGlobalSettings::ixPasswort_, &TGlobalSettings::rememberedIXPasswort_},
      {kIXWSDLLocation, &TGlobalSettings::ixWSDLLocation_, &TGlobalSettings::rememberedWSDL_},
      {kAdminPasswort, &TGlobalSettings::adminPasswort_, &TGlobalSettings::rememberedAdminPasswort_},
  };
  for (const TextElement& element : kElements)
    if (xml::NameIs(node, element.name)) return &element;
  return nullptr;
}

TGlobalSettings::TGlobalSettings(std::string filePath, ScrambleKey key) : filePath_(std::move(filePath)), key_(key) {
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  // readAll stays true only while the loaded document is the one to keep; an empty path goes
  // straight to the fresh document.
  bool readAll = !filePath_.empty() && xml::LoadFile(filePath_, doc_, encoding);
  if (readAll) {
    for (pugi::xml_node node : doc_.document_element().children()) {
      std::string text;
      // An empty element is not a single text, so below it can be bound without replacing a
      // remembered value.
      const bool singleText = xml::ContentOf(node) == xml::Content::kSingleText && xml::ReadText(node, text);
      if (const TextElement* element = FindTextElement(node)) {
        // When a name occurs twice, the later element wins, because the handle is simply
        // overwritten.
        this->*element->reference = node;
        if (singleText) this->*element->remembered = text;
      } else if (xml::NameIs(node, kMaxFindDoc)) {
        // Left unbound, an element with other content stays in the document and a new one with a
        // usable number is appended further down.
        if (!singleText) continue;
        rememberedMaxFindDoc_ = MaxFindDocFromText(text);
        maxFindDoc_ = node;
      } else if (xml::NameIs(node, kHotKeyValue)) {
        if (singleText) hotKeyValue_ = node;
      } else if (xml::NameIs(node, kRestoreClipboard)) {
        restoreClipboard_ = node;
      } else if (xml::NameIs(node, kHotKeyValueWild)) {
        hotKeyValueWild_ = node;
        if (!singleText) {
          // The file's content is abandoned; what was read so far is carried into the fresh document.
          readAll = false;
          break;
        }
      }
    }
  }
  if (!readAll) {
    xml::MakeFresh(doc_);
    encoding = pugi::encoding_utf8;
    // The handles point into the document that MakeFresh has just replaced. They must be cleared,
    // or complete would take them for existing elements and leave the fresh document without them.
    ixUser_ = ixPasswort_ = ixWSDLLocation_ = adminPasswort_ = maxFindDoc_ = hotKeyValue_ = hotKeyValueWild_ =
        restoreClipboard_ = pugi::xml_node();
  }
  encoding_ = encoding;

  const pugi::xml_node root = doc_.document_element();
  // Appends an element only where no handle was bound. In a fresh document the order of the calls
  // below is therefore the order of the elements.
  auto complete = [&root](pugi::xml_node& reference, const char* name, const std::string& text) {
    if (reference) return;
    reference = xml::AppendElement(root, name);
    xml::WriteText(reference, text);
  };
  complete(ixUser_, kIXUser, rememberedIXUser_);
  // The remembered password is still in its scrambled form, so it is written as it stands; running
  // it through codiere would scramble it twice.
  complete(ixPasswort_, kIXPasswort, rememberedIXPasswort_);
  complete(ixWSDLLocation_, kIXWSDLLocation, rememberedWSDL_);
  complete(adminPasswort_, kAdminPasswort, rememberedAdminPasswort_);
  // If the abandoned file held 250 ahead of the element that stopped the reading, "250" is carried
  // over; otherwise this is "1".
  complete(maxFindDoc_, kMaxFindDoc, std::to_string(rememberedMaxFindDoc_));
  // The hotkey letters are not remembered, so both start again at the default. RestoreClipboard is
  // not completed at all, which keeps it absent until its setter runs.
  complete(hotKeyValue_, kHotKeyValue, kDefaultHotKey);
  complete(hotKeyValueWild_, kHotKeyValueWild, kDefaultHotKey);
}

std::string TGlobalSettings::GetIXUser() const { return TextOrEmpty(ixUser_); }
void TGlobalSettings::SetIXUser(const std::string& value) { xml::WriteText(ixUser_, value); }

std::string TGlobalSettings::GetIXPasswort() const { return Unscramble(xml::TextOrThrow(ixPasswort_), key_); }
void TGlobalSettings::SetIXPasswort(const std::string& value) {
  // The scrambled form holds only base-34 digits and "-", so a password may contain control
  // characters that WriteText would refuse in other texts.
  xml::WriteText(ixPasswort_, codiere(value, key_.scrambleExponent, key_.modulus));
}

std::string TGlobalSettings::GetIXWSDLLocation() const { return TextOrEmpty(ixWSDLLocation_); }
void TGlobalSettings::SetIXWSDLLocation(const std::string& value) { xml::WriteText(ixWSDLLocation_, value); }

std::string TGlobalSettings::GetAdminPasswort() const { return Unscramble(xml::TextOrThrow(adminPasswort_), key_); }
void TGlobalSettings::SetAdminPasswort(const std::string& value) {
  xml::WriteText(adminPasswort_, codiere(value, key_.scrambleExponent, key_.modulus));
}

int TGlobalSettings::GetMaxFindDoc() const {
  std::string text;
  // The element always holds a single text (it is taken or created so); should it not, the answer is 1.
  return xml::ReadText(maxFindDoc_, text) ? MaxFindDocFromText(text) : 1;
}
// The limit is applied on reading: 20000 is stored as given, but GetMaxFindDoc then answers 1.
void TGlobalSettings::SetMaxFindDoc(int value) { xml::WriteText(maxFindDoc_, std::to_string(value)); }

std::string TGlobalSettings::GetHotKeyValue() const { return HotKeyLetter(hotKeyValue_); }
void TGlobalSettings::SetHotKeyValue(const std::string& value) { xml::WriteText(hotKeyValue_, value); }

char16_t TGlobalSettings::GetHotKeyValueWild() const {
  // HotKeyLetter returns exactly one letter from A to Z, so index 0 exists and widening it keeps
  // the code point.
  return static_cast<char16_t>(HotKeyLetter(hotKeyValueWild_)[0]);
}
void TGlobalSettings::SetHotKeyValueWild(char16_t value) {
  xml::WriteText(hotKeyValueWild_, platform::Utf16ToUtf8(std::u16string(1, value)));
}

bool TGlobalSettings::GetHotKeyActive() const { return IsYes(hotKeyValue_, "HotKeyActive"); }
// The switches are attributes of the hotkey element. WriteText exchanges only the text child, so
// changing the letter leaves them alone.
void TGlobalSettings::SetHotKeyActive(bool value) { xml::SetAttribute(hotKeyValue_, "HotKeyActive", YesNo(value)); }

bool TGlobalSettings::GetHotKeySMMT() const { return IsYes(hotKeyValue_, "HotKeySMMT"); }
void TGlobalSettings::SetHotKeySMMT(bool value) { xml::SetAttribute(hotKeyValue_, "HotKeySMMT", YesNo(value)); }

bool TGlobalSettings::GetHotKeyActiveWild() const { return IsYes(hotKeyValueWild_, "HotKeyActiveWild"); }
void TGlobalSettings::SetHotKeyActiveWild(bool value) {
  xml::SetAttribute(hotKeyValueWild_, "HotKeyActiveWild", YesNo(value));
}

int TGlobalSettings::GetHotKeySetWild() const {
  int value = 0;
  if (!platform::ParseInt32(xml::AttributeText(hotKeyValueWild_, "HotKeySetWild"), value)) return 1;
  // Only 0, 1 and 2 are accepted; a missing, unreadable or other value gives 1. The setter applies
  // the same range, so 5 is written as "1".
  return value >= 0 && value <= 2 ? value : 1;
}
void TGlobalSettings::SetHotKeySetWild(int value) {
  xml::SetAttribute(hotKeyValueWild_, "HotKeySetWild", value >= 0 && value <= 2 ? std::to_string(value) : "1");
}

std::string TGlobalSettings::GetHotKeyWildcard() const {
  return xml::AttributeText(hotKeyValueWild_, "HotKeyWildcard");
}
void TGlobalSettings::SetHotKeyWildcard(const std::string& value) {
  try {
    // SetAttribute checks the characters before it touches or adds the attribute, so a refused
    // value changes nothing.
    xml::SetAttribute(hotKeyValueWild_, "HotKeyWildcard", value);
  } catch (const DocumentError&) {
    // Errors of the document are ignored here: the wildcard keeps its value.
  }
}

bool TGlobalSettings::GetRestoreClipboard() const {
  std::string text;
  // Without the element the handle is null and reads as an empty text, hence false.
  return xml::ReadText(restoreClipboard_, text) && platform::EqualsIgnoreAsciiCase(text, "yes");
}
void TGlobalSettings::SetRestoreClipboard(bool value) {
  // The element is created on the first call, even when the value is false and "no" is written.
  if (!restoreClipboard_) restoreClipboard_ = xml::AppendElement(doc_.document_element(), kRestoreClipboard);
  xml::WriteText(restoreClipboard_, YesNo(value));
}

bool TGlobalSettings::Save(std::string& errorText) {
  // Missing folders are created first; an empty path gives false with an error text.
  return xml::SaveWithFolders(doc_, encoding_, filePath_, errorText);
}

}  // namespace config
