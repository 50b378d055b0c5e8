#include "search/document_lookups.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace search {

namespace {

// The look-ups' shared state: which hit is next, the answers and failures by hit.
class LookupQueue {
 public:
  LookupQueue(std::size_t hits, RunControl* control) : answers_(hits), failures_(hits), control_(control) {
    if (control_) control_->Report({0, hits});
  }

  // The next hit to look up, or false once all are taken or one failed.
  bool Take(std::size_t& index) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || next_ >= answers_.size()) return false;
    index = next_++;
    return true;
  }

  void Answered(std::size_t index, ix::EditInfo answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[index] = std::move(answer);
    ++answered_;
    if (control_) control_->Report({answered_, answers_.size()});
  }

  void Failed(std::size_t index, std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[index] = std::move(failure);
    stopped_ = true;
  }

  // After every lane has ended: the answers in hit order, or the first failure in hit order.
  std::vector<ix::EditInfo> Result() {
    for (const std::exception_ptr& failure : failures_)
      if (failure) std::rethrow_exception(failure);
    std::vector<ix::EditInfo> result;
    result.reserve(answers_.size());
    for (std::optional<ix::EditInfo>& answer : answers_) result.push_back(std::move(*answer));
    return result;
  }

 private:
  std::mutex mutex_;
  std::vector<std::optional<ix::EditInfo>> answers_;
  std::vector<std::exception_ptr> failures_;
  std::size_t next_ = 0;
  std::size_t answered_ = 0;
  bool stopped_ = false;
  RunControl* control_;
};

// One connection's share: hits from the queue until none is left.
void Lane(ix::IXServicePortIF& port, const ix::SessionParts& parts, const std::vector<ix::Sord>& hits,
          const LookupLinks& links, LookupQueue& queue) {
  const ix::Selector& editInfoZ = parts.constants.Select("EDIT_INFO", "mbAll");
  const ix::Selector& lockZ = parts.constants.Select("LOCK", "NO");
  for (std::size_t i = 0; queue.Take(i);) {
    try {
      StopIfCancelled(links.control);
      queue.Answered(i,
                     port.checkoutDoc(parts.clientInfo, std::to_string(hits[i].id), std::string(), editInfoZ, lockZ));
    } catch (...) {
      queue.Failed(i, std::current_exception());
    }
  }
}

// The further clients of the look-ups: each known to the cutter while it lives.
class FurtherClients {
 public:
  FurtherClients(const ix::TElo& session, const LookupLinks& links, std::size_t count) : links_(links) {
    for (std::size_t i = 0; i < count; ++i) {
      clients_.push_back(links.makePortClient());
      ix::PortClient& client = *clients_.back();
      session.PrepareClient(client);
      client.ShareWsdlOf(*session.PortClient);  // fetched by this run's login
      client.SetDeadline(links.deadline);
      if (links.cutter) links.cutter->Add(client);
    }
  }
  ~FurtherClients() {
    if (links_.cutter)
      for (const auto& client : clients_) links_.cutter->Remove(*client);
  }
  FurtherClients(const FurtherClients&) = delete;
  FurtherClients& operator=(const FurtherClients&) = delete;

  const std::vector<std::unique_ptr<ix::PortClient>>& All() const { return clients_; }

 private:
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

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

std::vector<ix::EditInfo> CheckoutDocuments(ix::TElo& session, const std::vector<ix::Sord>& hits,
                                            const LookupLinks& links) {
  const ix::SessionParts parts = session.Parts();
  const std::size_t further = links.makePortClient && !hits.empty() ? std::min(kDocumentLookups, hits.size()) - 1 : 0;
  const FurtherClients clients(session, links, further);
  LookupQueue queue(hits.size(), links.control);
  {
    Lanes lanes;
    try {
      for (const auto& client : clients.All()) {
        ix::IXServicePortIF& port = client->Port();
        lanes.Start([&port, &parts, &hits, &links, &queue] { Lane(port, parts, hits, links, queue); });
      }
    } catch (...) {
      queue.Failed(0, std::current_exception());  // no thread: the look-ups end as a failure
    }
    Lane(parts.port, parts, hits, links, queue);
  }
  return queue.Result();
}

}  // namespace search
