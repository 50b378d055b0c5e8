#include "app/search_dialog_services.h"

#include <utility>
#include <vector>

#include "app/app_core.h"

namespace app {

search::SearchDialogServices SearchDialogServicesOf(AppCore& core, std::function<platform::WindowHandle()> owner,
                                                    std::function<void(const std::string& text)> showMessage) {
  return search::SearchDialogServices{
      .buildFields = [&core](config::TClassification& t) { return core.BuildSearchFields(t); },
      .runSearch = [&core, owner = std::move(owner)](
                       config::TClassification& t,
                       const std::vector<search::SearchField>& fields) { return core.RunSearch(t, fields, owner()); },
      .showRunMessage = [&core](const search::SearchRunResult& run) { core.ShowRunMessage(run); },
      .reportNoFields = [&core] { core.ReportNoFields(); },
      .dialogClosed = [&core] { core.SearchDialogClosed(); },
      .showMessage = std::move(showMessage),
      .showBusy = nullptr};
}

}  // namespace app
