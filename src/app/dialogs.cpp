/*
 * Maps box types and button answers to fixed German texts. The returned views point at constant
 * text, and a value outside the enum gets the application title or "OK".
 */
#include "app/dialogs.h"

namespace app {

std::string_view BoxCaption(BoxType type) {
  switch (type) {
    case BoxType::Information:
      return "Informationen";
    case BoxType::Error:
      return "Fehler";
    case BoxType::Confirmation:
      return "Bestätigen";
  }
  return kApplicationTitle;
}

std::string_view ButtonText(BoxAnswer button) {
  switch (button) {
    case BoxAnswer::Ok:
      return "OK";
    case BoxAnswer::Cancel:
      return "Abbrechen";
    case BoxAnswer::Yes:
      return "&Ja";
    case BoxAnswer::No:
      return "&Nein";
  }
  return "OK";
}

}  // namespace app
