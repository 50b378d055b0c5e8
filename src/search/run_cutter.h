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
  RunCutter(RunControl* control, ix::SoapClient& sessionClient);
  ~RunCutter();
  RunCutter(const RunCutter&) = delete;
  RunCutter& operator=(const RunCutter&) = delete;

  void Add(ix::SoapClient& client);
  // Once it returns, `client` is not touched again and may go.
  void Remove(ix::SoapClient& client);

 private:
  void Cut();

  RunControl* control_;
  ix::SoapClient& sessionClient_;
  std::mutex mutex_;
  bool cut_ = false;
  std::vector<ix::SoapClient*> clients_;
};

}  // namespace search
