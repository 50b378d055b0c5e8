#include "search/document_lookups.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace search {

namespace {

// What every look-up passes besides the hit: looked up once, before any lane starts, so that a constant the
// server does not send fails the page on the run's own thread.
struct LookupCall {
  const ix::ClientInfo& clientInfo;
  const ix::Selector& editInfoZ;
  const ix::Selector& lockZ;
};

// The look-ups' shared state. While they overlap, every lane takes the next hit. A look-up that fails then
// may have failed only because of the overlap (some servers refuse calls side by side), so it is not the
// page's failure yet: from then on the look-ups go one by one on the session's connection, the failed ones
// first, then the rest in hit order, and only a failure there (or the run's stop or end of time) ends them.
class LookupQueue {
 public:
  LookupQueue(std::size_t hits, RunControl* control, std::function<void()> cutFurther)
      : answers_(hits), control_(control), cutFurther_(std::move(cutFurther)) {
    if (control_) control_->Report({0, hits});
  }

  // The next hit for a lane; false when there is none for it. `alone` says whether the look-up goes one by
  // one (then its failure is the page's). Only the session's lane looks up one by one, and only once no other
  // look-up is under way; until then it waits, since a look-up still under way may fail and come back to it.
  bool Take(bool sessionLane, std::size_t& index, bool& alone) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (ended_) return false;
      const bool left = !again_.empty() || next_ < answers_.size();
      if (!sessionLane && (oneByOne_ || !left)) return false;
      if (left && (!oneByOne_ || underWay_ == 0)) break;
      if (!left && underWay_ == 0) return false;
      changed_.wait(lock);
    }
    if (!again_.empty()) {
      index = *again_.begin();
      again_.erase(again_.begin());
    } else {
      index = next_++;
    }
    alone = oneByOne_;
    ++underWay_;
    return true;
  }

  void Answered(std::size_t index, ix::EditInfo answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[index] = std::move(answer);
    ++answered_;
    --underWay_;
    if (control_) control_->Report({answered_, answers_.size()});
    changed_.notify_all();
  }

  // A look-up failed. `final`: it went one by one, the run was stopped or is out of time; otherwise the hit
  // is looked up again one by one. Either way the further connections' look-ups are cut at once.
  void Failed(std::size_t index, std::exception_ptr failure, bool final) {
    bool cut = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --underWay_;
      if (!ended_) {
        if (final) {
          failure_ = std::move(failure);
          ended_ = true;
        } else {
          again_.insert(index);
          oneByOne_ = true;
        }
        cut = !cut_;
        cut_ = true;
      }
      changed_.notify_all();
    }
    if (cut) cutFurther_();
  }

  // Before any lane starts: the look-ups go one by one from the start (no further lane runs).
  void OneByOne() {
    std::lock_guard<std::mutex> lock(mutex_);
    oneByOne_ = true;
  }

  // A lane broke down outside its look-ups: the look-ups end with what broke it.
  void BrokeDown(std::exception_ptr failure) noexcept {
    try {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ended_) failure_ = std::move(failure);
        ended_ = true;
        changed_.notify_all();
      }
      cutFurther_();
    } catch (...) {
    }
  }

  // After every lane has ended: the answers in hit order, or what ended the look-ups.
  std::vector<ix::EditInfo> Result() {
    if (failure_) std::rethrow_exception(failure_);
    std::vector<ix::EditInfo> result;
    result.reserve(answers_.size());
    for (std::optional<ix::EditInfo>& answer : answers_) {
      if (!answer) throw std::logic_error("Ein Dokument wurde nicht nachgeschlagen");
      result.push_back(std::move(*answer));
    }
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<ix::EditInfo>> answers_;
  std::set<std::size_t> again_;  // hits whose look-up beside others failed, to be looked up again one by one
  std::exception_ptr failure_;
  std::size_t next_ = 0;
  std::size_t answered_ = 0;
  std::size_t underWay_ = 0;
  bool oneByOne_ = false;
  bool ended_ = false;
  bool cut_ = false;
  RunControl* control_;
  std::function<void()> cutFurther_;
};

// One connection's share: hits from the queue until none is left for it. Nothing escapes.
void Lane(ix::IXServicePortIF& port, bool sessionLane, const LookupCall& call, const std::vector<ix::Sord>& hits,
          const RunControl* control, LookupQueue& queue) noexcept {
  try {
    std::size_t i = 0;
    bool alone = false;
    while (queue.Take(sessionLane, i, alone)) {
      try {
        StopIfCancelled(control);
        queue.Answered(i, port.checkoutDoc(call.clientInfo, std::to_string(hits[i].id), std::string(), call.editInfoZ,
                                           call.lockZ));
      } catch (const ix::DeadlineExceeded&) {
        queue.Failed(i, std::current_exception(), true);
      } catch (...) {
        queue.Failed(i, std::current_exception(), alone || (control && control->Cancelled()));
      }
    }
  } catch (...) {
    queue.BrokeDown(std::current_exception());
  }
}

// The further clients of the look-ups: each known to the cutter while it lives. A client that cannot be
// made leaves the look-ups to the clients made before it.
class FurtherClients {
 public:
  FurtherClients(const ix::TElo& session, const LookupLinks& links, std::size_t count) : links_(links) {
    try {
      for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<ix::PortClient> client = links.makePortClient();
        session.PrepareClient(*client);
        client->ShareWsdlOf(*session.PortClient);  // fetched by this run's login
        client->SetDeadline(links.deadline);
        clients_.push_back(std::move(client));
      }
    } catch (const std::exception&) {
    }
    try {
      if (links_.cutter)
        for (const auto& client : clients_) links_.cutter->Add(*client);
    } catch (...) {
      Forget();
      throw;
    }
  }
  ~FurtherClients() { Forget(); }
  FurtherClients(const FurtherClients&) = delete;
  FurtherClients& operator=(const FurtherClients&) = delete;

  const std::vector<std::unique_ptr<ix::PortClient>>& All() const { return clients_; }
  // Cuts their calls in flight and every later one.
  void CutAll() const {
    for (const auto& client : clients_) client->Abort();
  }

 private:
  void Forget() {
    if (links_.cutter)
      for (const auto& client : clients_) links_.cutter->Remove(*client);
  }

  const LookupLinks& links_;
  std::vector<std::unique_ptr<ix::PortClient>> clients_;
};

// Joins the lanes' threads however the look-ups end.
class Lanes {
 public:
  ~Lanes() {
    for (std::thread& thread : threads_) thread.join();
  }
  void Start(std::function<void()> lane) { threads_.emplace_back(std::move(lane)); }
  std::size_t Count() const { return threads_.size(); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

std::vector<ix::EditInfo> CheckoutDocuments(ix::TElo& session, const std::vector<ix::Sord>& hits,
                                            const LookupLinks& links) {
  const ix::SessionParts parts = session.Parts();
  const LookupCall call{parts.clientInfo, parts.constants.Select("EDIT_INFO", "mbAll"),
                        parts.constants.Select("LOCK", "NO")};
  const std::size_t further = links.makePortClient && !hits.empty() ? std::min(kDocumentLookups, hits.size()) - 1 : 0;
  const FurtherClients clients(session, links, further);
  std::vector<ix::IXServicePortIF*> ports;
  for (const auto& client : clients.All()) ports.push_back(&client->Port());
  LookupQueue queue(hits.size(), links.control, [&clients] { clients.CutAll(); });
  {
    Lanes lanes;
    try {
      for (ix::IXServicePortIF* port : ports)
        lanes.Start([port, &call, &hits, &links, &queue] { Lane(*port, false, call, hits, links.control, queue); });
    } catch (const std::system_error&) {
      // No further thread: the lanes that started and the session's own do the look-ups.
    }
    if (lanes.Count() == 0) queue.OneByOne();  // nothing overlaps: a failure is the page's at once
    Lane(parts.port, true, call, hits, links.control, queue);
  }
  return queue.Result();
}

}  // namespace search
