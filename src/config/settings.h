#pragma once
// TGlobalSettings: the global settings file "lumivoGlobal.xml" held in memory as an XML document.
#include <pugixml.hpp>

#include <string>

#include "config/secure.h"
#include "config/xml_document.h"

namespace config {

inline constexpr const char* kGlobalSettingsFileName = "lumivoGlobal.xml";

// The password getters and the setters of element texts throw config::DocumentError (xml_document.h) when
// the element holds more than a text (for example other elements); every other getter answers its default.
class TGlobalSettings {
 public:
  // Reads the file, or starts from the fresh document when it is missing or unreadable. Writes nothing.
  explicit TGlobalSettings(std::string filePath, ScrambleKey key = ScrambleKey::BuiltIn());
  TGlobalSettings(const TGlobalSettings&) = delete;
  TGlobalSettings& operator=(const TGlobalSettings&) = delete;

  std::string GetIXUser() const;
  void SetIXUser(const std::string& value);
  std::string GetIXPasswort() const;
  void SetIXPasswort(const std::string& value);
  std::string GetIXWSDLLocation() const;
  void SetIXWSDLLocation(const std::string& value);
  std::string GetAdminPasswort() const;
  void SetAdminPasswort(const std::string& value);
  int GetMaxFindDoc() const;
  void SetMaxFindDoc(int value);
  std::string GetHotKeyValue() const;
  void SetHotKeyValue(const std::string& value);
  char16_t GetHotKeyValueWild() const;
  void SetHotKeyValueWild(char16_t value);
  bool GetHotKeyActive() const;
  void SetHotKeyActive(bool value);
  bool GetHotKeySMMT() const;
  void SetHotKeySMMT(bool value);
  bool GetHotKeyActiveWild() const;
  void SetHotKeyActiveWild(bool value);
  int GetHotKeySetWild() const;
  void SetHotKeySetWild(int value);
  std::string GetHotKeyWildcard() const;
  void SetHotKeyWildcard(const std::string& value);
  // Whether the hotkeys give the clipboard back after copying the marked text: element "RestoreClipboard",
  // "yes" (ignoring ASCII case) or "no". A file without it reads as false and keeps without it until the
  // setter adds it as the root's last child.
  bool GetRestoreClipboard() const;
  void SetRestoreClipboard(bool value);

  // Writes the whole document to the file (safely: a failure leaves the old file as it was).
  bool Save(std::string& errorText);

  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
  ScrambleKey key_;
  pugi::xml_document doc_;
  pugi::xml_node ixUser_, ixPasswort_, ixWSDLLocation_, adminPasswort_, maxFindDoc_, hotKeyValue_, hotKeyValueWild_;
  pugi::xml_node restoreClipboard_;  // absent in files of older versions
  // Values remembered while reading, used only when an element has to be created.
  std::string rememberedIXUser_, rememberedIXPasswort_, rememberedWSDL_, rememberedAdminPasswort_;
  int rememberedMaxFindDoc_ = 1;
  pugi::xml_encoding encoding_ = pugi::encoding_utf8;  // the file is written back in the encoding it was read in

  struct TextElement;
  static const TextElement* FindTextElement(pugi::xml_node node);
};

}  // namespace config
