/*
 * Fills the search dialog's table of callbacks, nearly all of which forward to the application
 * core. They hold the core by reference, so it must outlive the returned services.
 */
#include "app/search_dialog_services.h"

#include <utility>
#include <vector>

#include "app/app_core.h"

namespace app {

search::SearchDialogServices SearchDialogServicesOf(AppCore& core, std::function<platform::WindowHandle()> owner,
                                                    std::function<void(const std::string& text)> showMessage) {
  return search::SearchDialogServices{
      .buildFields = [&core](config::TClassification& t) { return core.BuildSearchFields(t); },
      .runSearch =
          [&core, owner = std::move(owner)](std::shared_ptr<config::TClassification> t,
                                            const std::vector<search::SearchField>& fields,
                                            search::SearchDialogServices::SearchEnded ended) {
            // The owner window is asked for at each search start, since it may not exist yet when
            // the table is built. The template's shared pointer and the end callback are moved on,
            // so this lambda keeps neither.
            return core.RunSearch(std::move(t), fields, owner(), std::move(ended));
          },
      .cancelSearch = [&core] { core.CancelSearch(); },
      .showRunMessage = [&core](const search::SearchRunResult& run) { core.ShowRunMessage(run); },
      .reportNoFields = [&core] { core.ReportNoFields(); },
      .dialogClosed = [&core] { core.SearchDialogClosed(); },
      .showMessage = std::move(showMessage),
      .showBusy = nullptr,
      .closeWindow = nullptr};
}

}  // namespace app
