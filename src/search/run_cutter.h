#pragma once
// The SOAP clients of one run whose calls in flight a stop request cuts.
#include <mutex>
#include <vector>

#include "ix/port.h"
#include "search/run_control.h"

namespace search {

// Is the control's cutter while it lives. A stop request aborts every client it holds; a client added
// afterwards is aborted at once. At its end the session's client is resumed for the next run.
class RunCutter {
 public:
  // Without a control nothing is ever cut.
  RunCutter(RunControl* control, ix::PortClient& sessionClient);
  ~RunCutter();
  RunCutter(const RunCutter&) = delete;
  RunCutter& operator=(const RunCutter&) = delete;

  void Add(ix::PortClient& client);
  // Once it returns, `client` is not touched again and may go.
  void Remove(ix::PortClient& client);

 private:
  void Cut();

  RunControl* control_;
  ix::PortClient& sessionClient_;
  std::mutex mutex_;
  bool cut_ = false;
  std::vector<ix::PortClient*> clients_;
};

}  // namespace search
