#pragma once
// The search dialog's services as the program gives them: fields, search, the run's message and the
// guard flags all come from the application core.
#include <functional>
#include <string>

#include "platform/shell.h"
#include "screens/search_dialog_core.h"

namespace app {

class AppCore;

// `owner` gives the shell's owner window for the search (the dialog's own window, known once it is
// made). The dialog's own failures go to `showMessage`; `showBusy` and `closeWindow` are left to the window.
search::SearchDialogServices SearchDialogServicesOf(AppCore& core, std::function<platform::WindowHandle()> owner,
                                                    std::function<void(const std::string& text)> showMessage);

}  // namespace app
