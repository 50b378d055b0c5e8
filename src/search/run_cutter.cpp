/*
 * Passes a run's stop request on to its SOAP clients, with one mutex guarding the client list and
 * the cut flag against the thread that cancels.
 */
#include "search/run_cutter.h"

#include <algorithm>

namespace search {

RunCutter::RunCutter(RunControl* control, ix::PortClient& sessionClient)
    : control_(control), sessionClient_(sessionClient), clients_{&sessionClient} {
  if (control_) control_->SetCutter([this] { Cut(); });
}

RunCutter::~RunCutter() {
  if (!control_) return;
  // Unregistering comes first: SetCutter waits for a running Cut, so no Abort can follow the
  // Resume.
  control_->SetCutter(nullptr);
  sessionClient_.Resume();
}

void RunCutter::Add(ix::PortClient& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  clients_.push_back(&client);
  if (cut_) client.Abort();
}

void RunCutter::Remove(ix::PortClient& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  clients_.erase(std::remove(clients_.begin(), clients_.end(), &client), clients_.end());
}

void RunCutter::Cut() {
  std::lock_guard<std::mutex> lock(mutex_);
  cut_ = true;
  for (ix::PortClient* client : clients_) client->Abort();
}

}  // namespace search
