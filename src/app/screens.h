#pragma once
// The screens seam: what the application core asks of the program's windows. The Windows program
// implements it with its windows; tests record the calls.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/template_menu.h"
#include "config/classification.h"

namespace app {

class Screens {
 public:
  virtual ~Screens() = default;

  // Whether the search dialog is showing on screen.
  virtual bool SearchDialogShowing() const = 0;
  // Brings the showing search dialog to the front (ForceForegroundWindow).
  virtual void BringSearchDialogToFront() = 0;
  // ShowSearchDialog: builds one empty field per shown line of the template and shows the dialog. The
  // dialog keeps the template for as long as it is open. After the message that no field could be
  // built it reports itself closed (AppCore::SearchDialogClosed). False when there is no search dialog
  // to take the opening: nothing happened, and nothing will report a close.
  virtual bool ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) = 0;
  // SearchMarkedText: builds the fields with `text` in each and presses the search button without
  // showing the dialog; it closes itself when the search is done (or cannot start). False as above.
  virtual bool SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) = 0;
  // Shows the configuration window (hidden until then); it calls AppCore::FormShow.
  virtual void ShowConfigurationWindow() = 0;
  // Opens the template menu at the cursor, the main window in front; the chosen entry, nullopt when the
  // menu was closed without a choice.
  virtual std::optional<std::size_t> ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries) = 0;
};

}  // namespace app
