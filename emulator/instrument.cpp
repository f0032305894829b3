/*
 * Emulates a SCPI instrument in memory: clients write program messages, a script may override the
 * replies, and response messages are queued for reading. A write is framed, logged and run unit by
 * unit. The answers of one message gather in its run and become one output message when the run
 * ends. Shared state sits in Core under one mutex, while listeners and readers are woken after
 * that mutex is released. Units that must wait for pending operations park their message. It
 * resumes from Core::advance(), which client transactions and the instrument's worker thread call
 * as time passes.
 */
#include "instrument.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "command_tree.h"
#include "scpi_parser.h"
#include "script.h"
#include "ims_store.h"
#include "list_store.h"
#include "measurements.h"
#include "os_thread_exit.h"
#include "settings_store.h"
#include "status_model.h"

namespace tvx::emu {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the text of one log line, both when a response is rendered for the sink and when
// printableMessage() escapes it.
constexpr size_t kPrintableLimit = 1000;
// Largest segment that finishRun() builds by joining text pieces; beyond it a new segment starts,
// so long texts are moved and not copied.
constexpr size_t kJoinedSegmentLimit = 4096;
// Segment lists of answers read, kept for the next answers.
constexpr size_t kSpareSegmentLists = 4;

// Leaves `terminated` untouched. Callers whose text brings its own end set it themselves,
// otherwise finishRun() adds the line feed.
Answer textAnswer(std::string text) {
  Answer a;
  a.segments.push_back(ResponseSegment{.bytes = std::move(text)});
  return a;
}

// The headers the engine itself executes or answers. Headers arrive resolved
// to their short form, so one hashed lookup per unit replaces a chain of
// string comparisons.
enum class Builtin : uint8_t {
  // None stands for headers that the stores may handle, and also for unknown common commands.
  // Those are rejected by the default cases of command() and builtinQuery().
  None, Rst, Cls, Ese, Sre, Opc, Wai, Trg,
  Idn, Opt, EseQuery, SreQuery, EsrQuery, StbQuery, OpcQuery, TstQuery,
  ErrorNext, ErrorAll, ErrorCount, MmemData, MmemDataQuery,
};

// The query mark is part of the key, so "*ESE" and "*ESE?" are separate entries and "*IDN" without
// its mark yields None.
Builtin builtinOf(const std::string& header) {
  static const std::unordered_map<std::string_view, Builtin> kBuiltins = {
      {"*RST", Builtin::Rst},           {"*CLS", Builtin::Cls},
      {"*ESE", Builtin::Ese},           {"*SRE", Builtin::Sre},
      {"*OPC", Builtin::Opc},           {"*WAI", Builtin::Wai},
      {"*TRG", Builtin::Trg},           {"*IDN?", Builtin::Idn},
      {"*OPT?", Builtin::Opt},          {"*ESE?", Builtin::EseQuery},
      {"*SRE?", Builtin::SreQuery},     {"*ESR?", Builtin::EsrQuery},
      {"*STB?", Builtin::StbQuery},     {"*OPC?", Builtin::OpcQuery},
      {"*TST?", Builtin::TstQuery},     {"SYST:ERR?", Builtin::ErrorNext},
      {"SYST:ERR:NEXT?", Builtin::ErrorNext}, {"SYST:ERR:ALL?", Builtin::ErrorAll},
      {"SYST:ERR:COUN?", Builtin::ErrorCount}, {"MMEM:DATA", Builtin::MmemData},
      {"MMEM:DATA?", Builtin::MmemDataQuery},
  };
  const auto it = kBuiltins.find(header);
  return it == kBuiltins.end() ? Builtin::None : it->second;
}

// A response message on its way out, read front to back.
struct OutputMessage {
  // `segment` and `offset` mark the next unread byte. `materialised` counts the bytes really held
  // in memory, set once in queueOutput() and subtracted from the client's total when the message
  // leaves.
  std::vector<ResponseSegment> segments;
  size_t segment = 0;
  uint64_t offset = 0;
  uint64_t materialised = 0;

  bool done() const { return segment >= segments.size(); }
  // Copies up to `max` bytes across segment borders and remembers where it stopped. With the
  // segments "abc" and five times 'x', a take of 4 gives "abcx" and leaves segment 1 at offset 1.
  void take(size_t max, std::string& out) {
    while (!done() && out.size() < max) {
      const ResponseSegment& s = segments[segment];
      const uint64_t left = s.size() - offset;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, max - out.size()));
      // A repeated segment is expanded only here, piece by piece, so a huge count needs no more
      // memory than the reader asks for.
      if (s.repeated) {
        out.append(n, s.fill);
      } else {
        out.append(s.bytes, static_cast<size_t>(offset), n);
      }
      offset += n;
      // Also steps over a segment of size zero, where n is 0; without this the loop would not
      // advance.
      if (offset >= s.size()) {
        ++segment;
        offset = 0;
      }
    }
  }
};

// Response messages in order, in a ring that keeps its room: a deque would
// allocate a block every few messages as they pass through.
class OutputQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  // The queue must not be empty here or in pop_front(): an empty ring has no slot, and the modulo
  // in pop_front() would divide by zero.
  OutputMessage& front() { return ring_[head_]; }
  void push_back(OutputMessage&& m) {
    // Growing comes first because the ring starts with no slots and the modulo below needs a size
    // above zero.
    if (count_ == ring_.size()) grow();
    ring_[(head_ + count_) % ring_.size()] = std::move(m);
    ++count_;
  }
  void pop_front() {
    // Overwriting the slot frees the message's segments now and not when the slot is next used.
    ring_[head_] = OutputMessage();
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  void clear() {
    while (!empty()) pop_front();
  }

 private:
  // Doubles the room, starting at 4, and unrolls the ring. With head 2 in a full ring of 4, slots
  // 2, 3, 0, 1 move to 0, 1, 2, 3, so the head restarts at 0.
  void grow() {
    std::vector<OutputMessage> bigger(std::max<size_t>(4, ring_.size() * 2));
    for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_.swap(bigger);
    head_ = 0;
  }
  std::vector<OutputMessage> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
};

class ClientImpl;

// Everything the clients share. One lock guards it all.
struct Core {
  explicit Core(const InstrumentConfig& c) : config(c), status(c.errorQueueCapacity) {}

  mutable std::mutex mutex;
  std::condition_variable workerWake;  // a new pending operation
  // Set with the lock held when a due time is added or changed. It makes the ending Transaction
  // wake the worker, which then works out its next wake-up time again.
  bool newOps = false;
  // Clients with a new response or a drop; woken once the lock is released.
  std::vector<std::shared_ptr<ClientImpl>> signalled;
  InstrumentConfig config;
  StatusModel status;
  SettingsStore store;
  ListStore lists;
  ImsStore ims;
  MeasurementStore measurements;
  ScriptRules rules;
  std::deque<LoggedMessage> log;
  size_t logBytes = 0;
  std::function<void(const LoggedMessage&)> logSink;
  // Due times in no particular order; equal times may occur and count as separate operations.
  std::vector<Clock::time_point> pendingOps;
  // Set by *OPC while operations are pending. The operation complete bit follows once the last one
  // is done, unless *RST or *CLS disarms it first.
  bool opcArmed = false;
  std::vector<std::weak_ptr<ClientImpl>> clients;
  std::vector<std::weak_ptr<ClientImpl>> waiting;  // behind *WAI / *OPC? / a delayed query
  // The RQS state last seen by noteRqs(), kept so that a lasting RQS counts as one request and not
  // one per check.
  bool rqs = false;
  int serviceRequests = 0;  // raised, not yet reported to the listeners
  bool stopping = false;

  // Separate from the main lock, so listeners can be added or removed while the instrument is
  // executing a message.
  std::mutex listenersMutex;
  std::map<uint64_t, std::function<void()>> listeners;
  uint64_t nextListener = 1;

  // Completes operations that are due; true if that changed anything.
  bool advance(Clock::time_point now);
  void addOperation(int ms) { addOperationAt(Clock::now() + std::chrono::milliseconds(ms)); }
  void addOperationAt(Clock::time_point due) {
    pendingOps.push_back(due);
    newOps = true;
  }
  // An operation that ends early (a measurement aborted) is due now.
  void completeNow(Clock::time_point due) {
    // Looks the operation up by its exact due time; if it has already completed there is nothing
    // to find. Completion itself happens in the next advance().
    const auto it = std::find(pendingOps.begin(), pendingOps.end(), due);
    if (it == pendingOps.end()) return;
    *it = Clock::now();
    newOps = true;
  }
  // Clients holding unread output: MAV of the status byte without a client.
  std::atomic<int> clientsWithOutput{0};
  bool anyMessageAvailable() const { return clientsWithOutput.load(std::memory_order_relaxed) > 0; }
  // True when RQS has just appeared; the caller fires after unlocking.
  // Counts each appearance of RQS; checked after every unit so that
  // "*CLS" and a new event in one message still make a new request.
  void noteRqs() {
    const bool now = (status.statusByte(anyMessageAvailable()) & kStbRqs) != 0;
    // Counts rising edges: a sequence of set, set, clear, set over four checks adds two requests.
    if (now && !rqs) ++serviceRequests;
    rqs = now;
  }
  // Checks once more before handing over the count, because output queued or read since the last
  // unit can change MAV and with it RQS.
  int takeServiceRequests() {
    noteRqs();
    const int n = serviceRequests;
    serviceRequests = 0;
    return n;
  }
  // Must run without the main lock, since a listener may well ask for the status byte. Calling
  // from a copy also lets a listener add or remove listeners without blocking on listenersMutex.
  void fireServiceRequest() {
    std::vector<std::function<void()>> copy;
    {
      std::lock_guard<std::mutex> lock(listenersMutex);
      for (auto& [id, fn] : listeners) copy.push_back(fn);
    }
    for (auto& fn : copy) fn();
  }
  void addLog(const std::string& text, const std::string& client) {
    if (config.logLimit == 0) {
      // Nothing kept: only a sink sees the message, and only a sink pays for it.
      if (logSink) logSink(LoggedMessage{.text = text, .client = client});
      return;
    }
    log.push_back(LoggedMessage{.text = text, .client = client});
    logBytes += text.size();
    // The sink runs with the main lock held, so it must not call back into the instrument or a
    // client. It comes before the trimming below, which can remove this very message when it alone
    // exceeds logBytesLimit.
    if (logSink) logSink(log.back());
    // Drops the oldest messages until both the count and the byte limit hold.
    while (!log.empty() && (log.size() > config.logLimit || logBytes > config.logBytesLimit)) {
      logBytes -= log.front().text.size();
      log.pop_front();
    }
  }
};

void wakeClients(const std::vector<std::shared_ptr<ClientImpl>>& clients);

using ClientList = std::vector<std::shared_ptr<ClientImpl>>;

// This thread's spare wake list. Thread-local state stays trivially
// destructible (mingw-w64 runs thread_local destructors unreliably), so the
// list lives on the heap and a thread-exit hook frees it.
ClientList& spareWakeList() {
  // One hook serves the whole process, while the pointer below is separate for each thread and is
  // armed on that thread's first use.
  static const os::ThreadExitHook hook([](void* data) { delete static_cast<ClientList*>(data); });
  thread_local ClientList* spare = nullptr;
  if (!spare) {
    spare = new ClientList();
    hook.arm(spare);
  }
  return *spare;
}

// Takes the lock, lets time pass, and on release wakes waiters and fires a
// service request that appeared meanwhile.
class Transaction {
 public:
  // The lock is held before advance() runs, so whatever the caller does next sees operations that
  // are already due as completed. The mutex is not recursive: one thread must not open a second
  // Transaction inside the first.
  explicit Transaction(Core& core) : core_(core), lock_(core.mutex) { core_.advance(Clock::now()); }
  ~Transaction() {
    // Everything needed from Core is collected before the unlock below, as another thread may
    // change it right after.
    const int fire = core_.takeServiceRequests();
    const bool wakeWorker = core_.newOps;
    core_.newOps = false;
    // The list swaps with this thread's spare one, so neither is allocated
    // again; a listener that starts a transaction of its own finds no spare.
    ClientList& spare = spareWakeList();
    ClientList signalled(std::move(spare));
    signalled.clear();
    // Leaves Core with an empty list that still has room for the next signals.
    signalled.swap(core_.signalled);
    // Waking comes after the unlock because output and service request listeners may start
    // transactions of their own.
    lock_.unlock();
    wakeClients(signalled);
    // Releases the client references outside the lock; this may destroy a client whose owner has
    // already let go.
    signalled.clear();
    spare = std::move(signalled);
    if (wakeWorker) core_.workerWake.notify_one();
    for (int i = 0; i < fire; ++i) core_.fireServiceRequest();
  }
  std::unique_lock<std::mutex>& lock() { return lock_; }

 private:
  Core& core_;
  std::unique_lock<std::mutex> lock_;
};

class ClientImpl : public Client, public std::enable_shared_from_this<ClientImpl> {
 public:
  ClientImpl(std::shared_ptr<Core> core, std::string name)
      : core_(std::move(core)), name_(std::move(name)), framer_(core_->config.maxMessageBytes) {}

  void write(const std::string& bytes, bool end) override {
    Transaction t(*core_);
    // Once dropped, a client's input is ignored without being logged or raising an error.
    if (dropped_) return;
    framed_.clear();
    framer_.feed(bytes, end, framed_);
    for (FramedMessage& m : framed_) accept(std::move(m));
  }

  // Returns bytes of at most one response message per call. Reading "12\n" with a max of 2 gives
  // "12" with `more` set, then "\n" with `end` set and `more` clear if nothing else is queued. A
  // max of 0 returns an empty chunk at once, without waiting.
  ReadChunk read(size_t max, std::chrono::milliseconds timeout) override {
    Transaction t(*core_);
    ReadChunk chunk;
    if (max == 0) return chunk;
    if (!awaitOutput(t, timeout)) {
      chunk.timedOut = true;
      return chunk;
    }
    // Has to come before front(): a drop also ends the wait, and the output queue is empty then.
    if (dropped_) {
      chunk.dropped = true;
      return chunk;
    }
    OutputMessage& front = output_.front();
    front.take(max, chunk.data);
    if (front.done()) {
      chunk.end = true;
      outputBytes_ -= front.materialised;
      recycle(std::move(front.segments));
      output_.pop_front();
      outputChanged();
    }
    // True also when the rest of the current message is still unread, not just when another
    // message follows.
    chunk.more = !output_.empty();
    return chunk;
  }

  bool waitForOutput(std::chrono::milliseconds timeout) override {
    Transaction t(*core_);
    return awaitOutput(t, timeout);
  }

  uint8_t statusByte() override {
    Transaction t(*core_);
    // MAV here reflects this client's own unread output and not that of the other clients.
    return core_->status.statusByte(!output_.empty());
  }

  // Resets this client's exchange: partial input, unread output, the running message and those
  // queued behind it. Settings, the error queue and pending operations are shared and stay as they
  // are.
  void deviceClear() override {
    Transaction t(*core_);
    framer_.reset();
    output_.clear();
    outputChanged();
    outputBytes_ = 0;
    queued_.clear();
    queuedBytes_ = 0;
    run_ = Run();
    // Core::waiting may still refer to this client; with the flag cleared, resume() ignores that
    // entry.
    waiting_ = false;
  }

  void interruptOutput() override {
    Transaction t(*core_);
    output_.clear();
    outputBytes_ = 0;
    core().status.pushError(kErrQueryInterrupted);
  }

  bool busy() override {
    Transaction t(*core_);
    return !dropped_ && (run_.active || waiting_ || !queued_.empty());
  }

  bool dropRequested() override {
    // A plain lock and no Transaction: asking does not complete operations or wake anybody.
    std::lock_guard<std::mutex> lock(core_->mutex);
    return dropped_;
  }

  void setOutputListener(std::function<void()> listener) override {
    std::lock_guard<std::mutex> lock(listenerMutex_);
    listener_ = std::move(listener);
  }

  // Without the instrument's lock: wakes this client's readers and listener.
  void wakeReaders() { outputCv_.notify_all(); }
  void wake() {
    wakeReaders();
    // The listener runs with this mutex held, so once setOutputListener() has returned the old
    // listener is no longer running. A listener must therefore not replace itself from inside its
    // own call.
    std::lock_guard<std::mutex> lock(listenerMutex_);
    if (listener_) listener_();
  }

  // Called with the lock held, when no operation is pending any more.
  void resume() {
    if (!waiting_) return;
    waiting_ = false;
    proceed();
  }

  ~ClientImpl() override {
    // A client can be destroyed without the main lock held, which is why the shared count is
    // atomic.
    if (counted_) --core_->clientsWithOutput;
  }

 private:
  // The message being executed, kept when it must wait.
  struct Run {
    bool active = false;
    std::string text;
    // With `path`, the place at which a new UnitReader picks the message up again. Both refer to
    // the start of the unit that had to wait, so that unit is read a second time.
    size_t pos = 0;
    std::string path;
    std::vector<Answer> answers;
    uint64_t answerBytes = 0;
    static constexpr size_t kNoUnit = static_cast<size_t>(-1);
    // Holds the position of a query whose delay is already running, so that reading the unit again
    // after the wait does not start the delay anew.
    size_t delayedUnitAt = kNoUnit;  // a delayed query already started
  };

  Core& core() { return *core_; }

  // True once output or a drop is there. Operations come due on the
  // instrument's worker, which wakes this client when they produce its output.
  bool awaitOutput(Transaction& t, std::chrono::milliseconds timeout) {
    // A negative timeout counts as zero, which makes the call a poll: the output is checked once
    // before the deadline is.
    const auto deadline = Clock::now() + std::max(timeout, std::chrono::milliseconds(0));
    for (;;) {
      if (dropped_ || !output_.empty()) return true;
      // A stopping instrument ends the wait early, and read() reports this as a timeout.
      if (Clock::now() >= deadline || core_->stopping) return false;
      // Releases the transaction's lock while sleeping, so other clients and the worker can go on.
      // The loop checks again after each wake-up, spurious ones included.
      outputCv_.wait_until(t.lock(), deadline);
    }
  }

  // Holds a strong reference, so the client outlives the gap between this call and the wake-up
  // after the unlock.
  void signal() { core().signalled.push_back(shared_from_this()); }

  // Keeps the instrument's count of clients with output; after every change of output_.
  void outputChanged() {
    const bool has = !output_.empty();
    // Acts only on a change between empty and non-empty, so a client adds at most one to the
    // shared count however many messages it has.
    if (has == counted_) return;
    counted_ = has;
    if (has) {
      ++core_->clientsWithOutput;
    } else {
      --core_->clientsWithOutput;
    }
  }

  void accept(FramedMessage m) {
    // An oversized message is logged with its full size and raises an error, but no unit of it is
    // executed.
    if (m.oversized) {
      core().addLog(m.text + "... (" + std::to_string(m.size) + " bytes)", name_);
      core().status.pushError(kErrTooMuchData);
      return;
    }
    core().addLog(m.text, name_);
    if (waiting_ || run_.active) {
      // The limit for one message also bounds the queued ones together. With a limit of 100 and 80
      // bytes queued, a message of 30 is discarded with an error.
      if (queuedBytes_ + m.text.size() > core().config.maxMessageBytes) {
        core().status.pushError(kErrTooMuchData);
        return;
      }
      queuedBytes_ += m.text.size();
      queued_.push_back(std::move(m.text));
      return;
    }
    start(std::move(m.text));
    proceed();
  }

  void start(std::string text) {
    resetRun();
    run_.active = true;
    run_.text = std::move(text);
  }

  // A fresh run that keeps the room of its text and answer list.
  void resetRun() {
    // Clears field by field where assigning a new Run would give up the string and vector
    // capacity.
    run_.active = false;
    run_.text.clear();
    run_.pos = 0;
    run_.path.clear();
    run_.answers.clear();
    run_.answerBytes = 0;
    run_.delayedUnitAt = Run::kNoUnit;
  }

  // Runs the current message and then queued ones until one has to wait.
  void proceed() {
    for (;;) {
      if (run_.active) {
        if (!execute()) return;  // waiting or dropped
        finishRun();
      }
      if (queued_.empty() || dropped_) return;
      // The size must be subtracted before the text is moved out on the next line.
      queuedBytes_ -= queued_.front().size();
      start(std::move(queued_.front()));
      queued_.pop_front();
    }
  }

  // False when the message has to wait for pending operations, or was dropped.
  bool execute() {
    UnitReader reader(run_.text, run_.pos, run_.path);
    for (;;) {
      // Position and path are noted before the unit is read, because a unit that has to wait is
      // put back as if it had not been read.
      const size_t unitAt = reader.position();
      const std::string pathBefore = reader.path();
      ProgramUnit unit;
      int errorCode = 0;
      const UnitReader::Result r = reader.next(unit, errorCode);
      if (r == UnitReader::Result::End) return true;
      if (r == UnitReader::Result::Error) {
        core().status.pushError(errorCode);
        // A syntax error ends the message but counts as finished, so answers of the units before
        // it are still sent.
        return true;
      }
      const ScriptRule* rule = core().rules.find(unit);
      const Builtin builtin = builtinOf(unit.header);
      // READ waits for the measurement, as *WAI does.
      const bool reads = core().config.knownHeadersOnly && unit.query && unit.header.compare(0, 5, "READ:") == 0;
      // *OPC is not in this list: it arms the event and lets the message run on, while *WAI and
      // *OPC? hold it up.
      bool mustWait = builtin == Builtin::Wai || builtin == Builtin::OpcQuery || reads;
      if (unit.query && rule && rule->delayMs >= 0 && run_.delayedUnitAt != unitAt) {
        // The delay becomes an ordinary pending operation. The query is thus answered when nothing
        // is pending any more, which may be later than its own delay if other operations take
        // longer.
        core().addOperation(rule->delayMs);
        run_.delayedUnitAt = unitAt;
        mustWait = true;
      }
      // With nothing pending, *WAI and *OPC? go straight through. On resumption this check runs
      // again, since another client resumed earlier may have started new operations.
      if (mustWait && !core().pendingOps.empty()) {
        run_.pos = unitAt;
        run_.path = pathBefore;
        waiting_ = true;
        core().waiting.push_back(weak_from_this());
        return false;
      }
      run(unit, builtin, rule);
      core().noteRqs();
      // Throws away unread output and queued input as well, so readers see the drop and no
      // leftover data.
      if (dropped_) {
        run_ = Run();
        queued_.clear();
        queuedBytes_ = 0;
        output_.clear();
        outputChanged();
        outputBytes_ = 0;
        return false;
      }
    }
  }

  // Executes one unit. A drop comes first, then the spelling check, then an injected error. A
  // query then tries the scripted answer, the built-in ones, measurements, lists, IMS servers and
  // stored settings, followed by the fallbacks. The order is the precedence: a script can even
  // replace the answer to *IDN?.
  void run(const ProgramUnit& unit, Builtin builtin, const ScriptRule* rule) {
    if (rule && rule->drop) {
      dropped_ = true;
      signal();
      return;
    }
    // The instrument knows a keyword by its short or its whole long form only.
    if (core().config.knownHeadersOnly && !unit.spelledOut) {
      core().status.pushError(kErrUndefinedHeader);
      return;
    }
    // The error is added to the queue but does not stop the unit: a command still takes effect and
    // a query may still answer.
    if (rule && rule->errorCode) core().status.pushError(*rule->errorCode, rule->errorMessage);
    if (!unit.query) {
      if (rule && rule->delayMs >= 0) {
        // Added before the command runs, so a delay scripted for *OPC itself keeps the event from
        // being set at once.
        core().addOperation(rule->delayMs);
      }
      command(unit, builtin);
      return;
    }
    // Stays silent without an error; the client sees nothing but its own timeout.
    if (rule && rule->neverAnswer) return;
    if (rule && rule->answer) {
      respond(*rule->answer);
      return;
    }
    if (builtinQuery(unit, builtin)) return;
    std::string value;
    if (core().config.knownHeadersOnly &&
        core().measurements.query(unit.header, core().store, Clock::now(), value)) {
      respondText(std::move(value));
      return;
    }
    if (core().lists.query(unit.header, value)) {
      respondText(std::move(value));
      return;
    }
    if (core().config.knownHeadersOnly && core().ims.query(unit.header, core().store, value)) {
      respondText(std::move(value));
      return;
    }
    const CommandNode* node = knownNode(unit);
    // Checked before the store, so a value set for a header that cannot be queried does not become
    // readable.
    if (node && !node->queryable) {
      core().status.pushError(kErrUndefinedHeader);
      return;
    }
    if (core().store.lookup(unit.storeHeader(), unit.params, value)) {
      respondText(std::move(value));
      return;
    }
    // A rule that only delays or injects an error ends here in silence, with neither the general
    // answer nor an undefined header error added.
    if (rule) return;
    if (const std::optional<Answer>& others = core().rules.others()) {
      respond(*others);
      return;
    }
    // The node is null unless knownHeadersOnly is set, so default answers exist in that mode
    // alone.
    if (node) {
      respondText(CommandTree::defaultAnswer(*node, unit.params));
      return;
    }
    core().status.pushError(kErrUndefinedHeader);
  }

  // Copies, because a scripted answer has to stay in its rule for the next query.
  void respond(const Answer& answer) { respond(Answer(answer)); }
  // A text answer in a segment list that a read answer gave back: a steady
  // exchange of queries allocates none.
  void respondText(std::string text) {
    Answer a;
    if (!spareSegments_.empty()) {
      a.segments = std::move(spareSegments_.back());
      spareSegments_.pop_back();
    }
    a.segments.push_back(ResponseSegment{.bytes = std::move(text)});
    respond(std::move(a));
  }
  void recycle(std::vector<ResponseSegment>&& segments) {
    if (spareSegments_.size() >= kSpareSegmentLists) return;
    segments.clear();
    spareSegments_.push_back(std::move(segments));
  }
  void respond(Answer&& answer) {
    const uint64_t size = answer.materialisedSize();
    // An answer that would pass the limit is left out with an error. Those already collected stay,
    // and a smaller later one may still fit.
    if (run_.answerBytes + size > core().config.maxOutputBytes) {
      core().status.pushError(kErrTooMuchData);
      return;
    }
    run_.answerBytes += size;
    run_.answers.push_back(std::move(answer));
  }

  // The answers of one message form one IEEE 488.2 response message:
  // separated by ';' and ended by a line feed unless the last carries its own end.
  void finishRun() {
    // Taken out before resetRun(), which clears the list. GiveBack returns the emptied vector on
    // whichever path the function is left.
    std::vector<Answer> answers = std::move(run_.answers);
    resetRun();
    // The answer list goes back to the next run with its room.
    struct GiveBack {
      std::vector<Answer>& answers;
      std::vector<Answer>& to;
      ~GiveBack() {
        answers.clear();
        to = std::move(answers);
      }
    } giveBack{answers, run_.answers};
    // A message made up of commands alone produces no response at all.
    if (answers.empty()) return;
    OutputMessage m;
    // The common case, one short text answer, keeps its own piece.
    const std::vector<ResponseSegment>& first = answers.front().segments;
    if (answers.size() == 1 && first.size() == 1 && !first.front().repeated && !first.front().bytes.empty() &&
        first.front().bytes.size() < kJoinedSegmentLimit) {
      m.segments = std::move(answers.front().segments);
      // The usual answer "1" leaves as "1\n" in the same segment it was created in.
      if (!answers.front().terminated) m.segments.front().bytes += '\n';
      queueOutput(std::move(m));
      return;
    }
    // Short text runs join into one segment, so a short answer is one piece
    // to read; long ones are not copied for it.
    auto append = [&m](ResponseSegment&& s) {
      // Empty pieces add no segment, though an empty answer keeps its separator. Two answers "1"
      // and "2" come out as the single piece "1;2\n".
      if (s.size() == 0) return;
      // Up to and including the limit pieces are joined: 4000 and 96 bytes become one segment,
      // 4000 and 97 stay two. Repeated segments are not merged, so they remain unexpanded.
      if (!s.repeated && !m.segments.empty() && !m.segments.back().repeated &&
          m.segments.back().bytes.size() + s.bytes.size() <= kJoinedSegmentLimit) {
        m.segments.back().bytes += s.bytes;
      } else {
        m.segments.push_back(std::move(s));
      }
    };
    for (size_t i = 0; i < answers.size(); ++i) {
      if (i > 0) append(ResponseSegment{.bytes = ";"});
      for (ResponseSegment& s : answers[i].segments) append(std::move(s));
    }
    // Only the last answer's flag matters; one in the middle is followed by ';' whether it is
    // terminated or not.
    if (!answers.back().terminated) append(ResponseSegment{.bytes = "\n"});
    // Reached by an empty answer that is marked as terminated: nothing is queued, and a reader
    // waits as if there were no answer.
    if (m.segments.empty()) return;
    queueOutput(std::move(m));
  }

  void queueOutput(OutputMessage&& m) {
    for (const ResponseSegment& s : m.segments) {
      // A repeated segment costs a fill byte and a count, so it adds nothing to the memory limit
      // however long it reads.
      if (!s.repeated) m.materialised += s.bytes.size();
    }
    outputBytes_ += m.materialised;
    // Responses go to the sink alone; the log kept in Core holds received messages. Like in
    // addLog(), the sink is called with the lock held.
    if (core().logSink) core().logSink(LoggedMessage{.text = responseText(m), .client = name_, .response = true});
    output_.push_back(std::move(m));
    outputChanged();
    signal();
    // A client that never reads must not hold memory without bound.
    while (output_.size() > 1 && (output_.size() > core().config.maxOutputMessages ||
                                  outputBytes_ > core().config.maxOutputBytes)) {
      outputBytes_ -= output_.front().materialised;
      output_.pop_front();
      core().status.pushError(kErrQueryInterrupted);
    }
  }

  // A response as the log shows it: repeated bytes by their count, the
  // terminating line feed left out.
  static std::string responseText(const OutputMessage& m) {
    std::string text;
    for (const ResponseSegment& s : m.segments) {
      if (text.size() > kPrintableLimit) break;
      if (s.repeated) {
        // Five bytes of 'x' appear as <5 x 'x'>, so a huge repeat stays a short entry.
        text += "<" + std::to_string(s.count) + " x '" + std::string(1, s.fill) + "'>";
      } else {
        // The break above guarantees that at most kPrintableLimit characters are present here, so
        // the subtraction cannot wrap below zero.
        text.append(s.bytes, 0, std::min(s.bytes.size(), kPrintableLimit + 1 - text.size()));
      }
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Reads the first parameter only; both bounds are inclusive. On false the error is already
  // queued, and `value` must not be used because it can hold a number that was out of range.
  bool numericParam(const ProgramUnit& unit, long long min, long long max, long long& value) {
    if (unit.params.empty()) {
      core().status.pushError(kErrMissingParameter);
      return false;
    }
    if (!parseInteger(unit.params[0], value)) {
      core().status.pushError(kErrDataType);
      return false;
    }
    if (value < min || value > max) {
      core().status.pushError(kErrDataOutOfRange);
      return false;
    }
    return true;
  }

  // Covers *OPC with nothing pending, where no later advance() would find an operation to complete
  // and the event would not be set.
  void completeOperationIfIdle() {
    if (core().opcArmed && core().pendingOps.empty()) {
      core().opcArmed = false;
      core().status.setEventBits(kEsrOperationComplete);
    }
  }

  bool fileName(const ProgramUnit& unit, std::string& name) {
    if (unit.params.empty()) {
      core().status.pushError(kErrMissingParameter);
      return false;
    }
    // The name has to be a quoted string; anything unquote() refuses raises a string data error.
    if (!unquote(unit.params[0], name)) {
      core().status.pushError(kErrStringData);
      return false;
    }
    return true;
  }

  void command(const ProgramUnit& unit, Builtin builtin) {
    const std::string& h = unit.header;
    StatusModel& status = core().status;
    long long value = 0;
    if (unit.common) {
      switch (builtin) {
        case Builtin::Rst:
          // Resets the stores and disarms *OPC, but leaves the error queue, the enable registers
          // and the script rules alone.
          core().store.clear();
          core().lists.clear();
          core().ims.clear();
          core().measurements.clear();
          core().opcArmed = false;
          break;
        case Builtin::Cls:
          status.clear();
          core().opcArmed = false;
          break;
        case Builtin::Ese:
          if (numericParam(unit, 0, 255, value)) status.setEse(static_cast<uint8_t>(value));
          break;
        case Builtin::Sre:
          if (numericParam(unit, 0, 255, value)) status.setSre(static_cast<uint8_t>(value));
          break;
        case Builtin::Opc:
          core().opcArmed = true;
          completeOperationIfIdle();
          break;
        case Builtin::Wai:
        // Nothing is left to do for *WAI, as execute() has already held the message until no
        // operation was pending. *TRG is accepted without effect.
        case Builtin::Trg:
          break;
        default:
          status.pushError(kErrUndefinedHeader);
      }
      return;
    }
    if (builtin == Builtin::MmemData) {
      std::string name, data;
      if (!fileName(unit, name)) return;
      if (unit.params.size() < 2) {
        status.pushError(kErrMissingParameter);
        return;
      }
      if (!parseBlock(unit.params[1], data)) {
        status.pushError(kErrBlockData);
        return;
      }
      core().store.putFile(name, std::move(data));
      return;
    }
    int listError = 0;
    // True means the header belongs to the list store, even if it failed. The error is reported
    // and no other store sees the command.
    if (core().lists.command(h, unit.params, listError)) {
      if (listError) status.pushError(listError);
      return;
    }
    if (core().config.knownHeadersOnly && core().ims.command(h, listError)) {
      if (listError) status.pushError(listError);
      return;
    }
    // Without header checking a command with parameters is stored under its header unverified, so
    // a later query can read it back. One without parameters is accepted and ignored.
    if (!core().config.knownHeadersOnly) {
      if (!unit.params.empty()) core().store.configure(h, unit.params);
      return;
    }
    const CommandNode* node = knownNode(unit);
    if (!node || !node->settable) {
      status.pushError(kErrUndefinedHeader);
      return;
    }
    std::string stored;
    // Zero means the parameters fit the node; `stored` then holds the value that an attribute
    // keeps.
    if (const int error = CommandTree::check(*node, unit.params, stored)) {
      status.pushError(error);
      return;
    }
    if (node->attribute) {
      core().store.set(h, stored);
    } else if (!unit.params.empty()) {
      // A known command without parameters has nothing to store, but it still reaches the
      // measurements below.
      core().store.configure(h, unit.params);
    }
    const auto now = Clock::now();
    if (const auto due = core().measurements.command(h, now, core().config.measurementTime)) {
      // The cancelled operation is completed before the new one is added. The search goes by due
      // time and could otherwise pick the new operation if both times were equal.
      if (const auto cancelled = core().measurements.takeCancelled()) core().completeNow(*cancelled);
      // A due time that is not in the future needs no pending operation.
      if (*due > now) core().addOperationAt(*due);
    }
  }

  // The node of a unit's header; null for a header the instrument does not know.
  const CommandNode* knownNode(const ProgramUnit& unit) {
    // Null therefore also means that headers are not being checked; run() relies on this to skip
    // its node checks in that mode.
    if (unit.common || !core().config.knownHeadersOnly) return nullptr;
    return CommandTree::instance().find(unit.storeHeader());
  }

  // True means the query is dealt with, including the cases that only raise an error, and run()
  // must then try nothing else.
  bool builtinQuery(const ProgramUnit& unit, Builtin builtin) {
    StatusModel& status = core().status;
    std::string text;
    switch (builtin) {
      case Builtin::Idn:
        text = core().config.idn;
        break;
      case Builtin::Opt:
        // "0" is the IEEE 488.2 reply of a device without options.
        text = core().config.options.empty() ? "0" : core().config.options;
        break;
      case Builtin::EseQuery:
        text = std::to_string(status.ese());
        break;
      case Builtin::SreQuery:
        text = std::to_string(status.sre());
        break;
      case Builtin::EsrQuery:
        text = std::to_string(status.takeEsr());
        break;
      case Builtin::StbQuery:
        // Answers earlier in this message are already in the output queue for MAV.
        text = std::to_string(status.statusByte(!output_.empty() || !run_.answers.empty()));
        break;
      case Builtin::OpcQuery:
        // execute() has waited until nothing is pending, so by this point the answer can only be
        // 1.
        text = "1";
        break;
      case Builtin::TstQuery:
        text = "0";
        break;
      case Builtin::ErrorNext:
        text = status.popError();
        break;
      case Builtin::ErrorAll:
        text = status.popAllErrors();
        break;
      case Builtin::ErrorCount:
        text = std::to_string(status.errorCount());
        break;
      case Builtin::MmemDataQuery: {
        std::string name;
        if (!fileName(unit, name)) return true;
        const std::string* bytes = core().store.file(name);
        if (!bytes) {
          status.pushError(kErrFileNameNotFound);
          return true;
        }
        // Sent as a definite length block, whose header gives the number of length digits and then
        // the length: five bytes "hello" go out as "#15hello".
        respondText(definiteBlockHeader(bytes->size()) + *bytes);
        return true;
      }
      default:
        if (!unit.common) return false;
        status.pushError(kErrUndefinedHeader);
        return true;
    }
    respondText(std::move(text));
    return true;
  }

  std::shared_ptr<Core> core_;
  std::string name_;
  MessageFramer framer_;
  std::vector<FramedMessage> framed_;  // reused by every write
  std::vector<std::vector<ResponseSegment>> spareSegments_;
  Run run_;
  bool waiting_ = false;
  bool dropped_ = false;
  std::deque<std::string> queued_;
  size_t queuedBytes_ = 0;
  OutputQueue output_;
  // Sum of `materialised` over the messages in output_; code that adds or removes a message has to
  // keep the two in step.
  uint64_t outputBytes_ = 0;
  bool counted_ = false;  // in Core::clientsWithOutput
  std::condition_variable outputCv_;  // waits with the instrument's lock
  std::mutex listenerMutex_;
  std::function<void()> listener_;
};

void wakeClients(const std::vector<std::shared_ptr<ClientImpl>>& clients) {
  // A client signalled twice in one turn is woken once.
  for (size_t i = 0; i < clients.size(); ++i) {
    // Looks for the client among the earlier entries only. A repeat is found there and skipped,
    // while a first occurrence gives the end of that range.
    if (std::find(clients.begin(), clients.begin() + static_cast<std::ptrdiff_t>(i), clients[i]) ==
        clients.begin() + static_cast<std::ptrdiff_t>(i)) {
      clients[i]->wake();
    }
  }
}

// Needs the lock held. Waiting messages resume only when the last operation is gone: with
// operations due at 10 and 50 ms, a call at 20 ms removes one, returns true and resumes nobody.
bool Core::advance(Clock::time_point now) {
  if (pendingOps.empty()) return false;
  const size_t before = pendingOps.size();
  pendingOps.erase(std::remove_if(pendingOps.begin(), pendingOps.end(), [now](auto t) { return t <= now; }),
                   pendingOps.end());
  if (!pendingOps.empty()) return pendingOps.size() != before;
  if (opcArmed) {
    opcArmed = false;
    status.setEventBits(kEsrOperationComplete);
    // Counts a request raised by the completion now, before a resumed message can clear the status
    // again.
    noteRqs();
  }
  // Resumed messages may start new operations and wait again.
  std::vector<std::weak_ptr<ClientImpl>> resumed;
  // The list is swapped out because a resumed client may add itself to `waiting` again, which
  // would upset a loop over that same vector.
  resumed.swap(waiting);
  for (auto& weak : resumed) {
    // Clients that have been closed while waiting are skipped.
    if (auto client = weak.lock()) client->resume();
  }
  return true;
}


// Turns script calls into rules that execute() looks up for each unit. The methods take the plain
// lock, so changing a rule does not let emulated time pass.
class ScriptImpl : public Script {
 public:
  explicit ScriptImpl(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  void answer(const std::string& query, const std::string& text) override {
    setAnswer(query, textAnswer(text));
  }
  void answerBlock(const std::string& query, const std::string& bytes, bool indefinite) override {
    if (indefinite) {
      // An indefinite length block has no byte count and ends at the line feed. It is included
      // here and marked as terminated, so finishRun() adds no second one.
      Answer a = textAnswer("#0" + bytes + "\n");
      a.terminated = true;
      setAnswer(query, std::move(a));
    } else {
      setAnswer(query, textAnswer(definiteBlockHeader(bytes.size()) + bytes));
    }
  }
  void answerRaw(const std::string& query, const std::string& bytes) override {
    Answer a = textAnswer(bytes);
    // The bytes go out exactly as given; a test that wants a line feed has to include it.
    a.terminated = true;
    setAnswer(query, std::move(a));
  }
  void answerRepeat(const std::string& query, uint64_t count, char fill, bool block) override {
    answerRepeatAfter(query, block ? definiteBlockHeader(count) : std::string(), count, fill);
  }
  void answerRepeatAfter(const std::string& query, const std::string& head, uint64_t count, char fill) override {
    Answer a;
    if (!head.empty()) a.segments.push_back(ResponseSegment{.bytes = head});
    // Stored as one fill character and a count, so even an answer of many gigabytes takes almost
    // no memory.
    a.segments.push_back(ResponseSegment{.bytes = {}, .count = count, .fill = fill, .repeated = true});
    setAnswer(query, std::move(a));
  }
  void completeAfter(const std::string& header, int ms) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Negative times become 0 because a negative delayMs stands for no delay at all in execute()
    // and run().
    core_->rules.rule(header).delayMs = std::max(ms, 0);
  }
  void injectError(const std::string& header, int code, const std::string& message) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ScriptRule& r = core_->rules.rule(header);
    r.errorCode = code;
    r.errorMessage = message;
  }
  void neverAnswer(const std::string& query) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->rules.rule(query).neverAnswer = true;
  }
  void dropConnectionOn(const std::string& header) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->rules.rule(header).drop = true;
  }
  void answerOthers(const std::string& text) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->rules.setOthers(textAnswer(text));
  }
  void clear() override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->rules.clear();
  }

 private:
  void setAnswer(const std::string& query, Answer a) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->rules.rule(query).answer = std::move(a);
  }
  std::shared_ptr<Core> core_;
};

// Store keys: the header without '?', then the parameters if any.
std::string storeKey(const std::string& text) {
  std::string key;
  // Text that cannot be normalised is still usable as a key, in upper case.
  if (!normaliseKey(text, key)) return upper(text);
  const size_t space = key.find(' ');
  // Searches the header part only, so a '?' inside a parameter survives. The key "A:B? C" becomes
  // "A:B C", and without a space the whole key is searched.
  const size_t q = key.substr(0, space).rfind('?');
  if (q != std::string::npos) key.erase(q, 1);
  return key;
}

class InstrumentImpl : public Instrument {
 public:
  explicit InstrumentImpl(const InstrumentConfig& config)
      : core_(std::make_shared<Core>(config)), script_(core_), worker_([this] { work(); }) {}

  ~InstrumentImpl() override {
    std::vector<std::shared_ptr<ClientImpl>> clients;
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      // Set under the lock, so the worker cannot check the flag, miss the notification and then
      // sleep on.
      core_->stopping = true;
      for (auto& weak : core_->clients) {
        // Strong references keep the clients alive for the wake-up below, which is done without
        // the lock.
        if (auto c = weak.lock()) clients.push_back(std::move(c));
      }
    }
    core_->workerWake.notify_all();
    for (auto& c : clients) c->wakeReaders();
    // The worker uses this object and its core, so it must have ended before the members are
    // destroyed. Clients share ownership of the core and may outlive the instrument.
    worker_.join();
  }

  std::shared_ptr<Client> connect(const std::string& clientName) override {
    auto client = std::make_shared<ClientImpl>(core_, clientName);
    std::lock_guard<std::mutex> lock(core_->mutex);
    auto& clients = core_->clients;
    // Entries of closed clients are swept here, when a new one connects. Core holds weak
    // references, so the caller's pointer decides how long a client lives.
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](auto& w) { return w.expired(); }),
                  clients.end());
    clients.push_back(client);
    return client;
  }

  Script& script() override { return script_; }

  std::vector<LoggedMessage> log() const override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return {core_->log.begin(), core_->log.end()};
  }
  void clearLog() override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->log.clear();
    core_->logBytes = 0;
  }

  // The id is discarded, so a listener added this way cannot be removed later.
  void onServiceRequest(std::function<void()> callback) override { addServiceRequestListener(std::move(callback)); }
  uint64_t addServiceRequestListener(std::function<void()> callback) override {
    std::lock_guard<std::mutex> lock(core_->listenersMutex);
    // Ids start at 1 and count up, so an id is not handed out again after its listener is removed.
    const uint64_t id = core_->nextListener++;
    core_->listeners[id] = std::move(callback);
    return id;
  }
  void removeServiceRequestListener(uint64_t id) override {
    std::lock_guard<std::mutex> lock(core_->listenersMutex);
    core_->listeners.erase(id);
  }

  bool loadScript(const std::string& path, std::string& error) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot open script " + path;
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!loadScriptText(text.str(), error)) {
      error = path + ": " + error;
      return false;
    }
    return true;
  }
  bool loadScriptText(const std::string& text, std::string& error) override {
    // Takes no lock here: the script object and the instrument it is given lock in their own
    // methods, and holding the mutex would deadlock them.
    return applyScriptText(text, ScriptTarget{.script = script_, .instrument = *this}, error);
  }

  void setLogSink(std::function<void(const LoggedMessage&)> sink) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->logSink = std::move(sink);
  }

  bool setting(const std::string& header, std::string& value) const override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Accepts the header with or without its query mark, as storeKey() removes it.
    return core_->store.get(storeKey(header), value);
  }
  void setSetting(const std::string& header, const std::string& value) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Writes straight to the store, without the parameter check that a client's command passes
    // through.
    core_->store.set(storeKey(header), value);
  }
  bool file(const std::string& name, std::string& bytes) const override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    const std::string* f = core_->store.file(name);
    if (f) bytes = *f;
    return f != nullptr;
  }
  void putFile(const std::string& name, const std::string& bytes) override {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->store.putFile(name, bytes);
  }
  uint8_t statusByte() const override {
    Transaction t(*core_);
    // No client is asking, so there is no output to report and MAV is passed as false.
    return core_->status.statusByte(false);
  }

 private:
  // Completes delayed operations on time even when nobody polls, so *OPC
  // raises its service request by itself.
  void work() {
    std::vector<std::shared_ptr<ClientImpl>> signalled;
    std::unique_lock<std::mutex> lock(core_->mutex);
    while (!core_->stopping) {
      if (core_->pendingOps.empty()) {
        // Sleeps until a Transaction reports new operations or the destructor stops the worker. A
        // spurious wake-up only leads around the loop again.
        core_->workerWake.wait(lock);
      } else {
        // A copy: the vector may grow while the lock is released.
        const Clock::time_point next = *std::min_element(core_->pendingOps.begin(), core_->pendingOps.end());
        core_->workerWake.wait_until(lock, next);
      }
      // The worker is awake and will compute the earliest due time anew, so a pending request to
      // wake it is already met.
      core_->newOps = false;
      if (!core_->advance(Clock::now())) continue;
      const int fire = core_->takeServiceRequests();
      signalled.swap(core_->signalled);
      // Unlocked for the callbacks, as in Transaction. Operations added meanwhile are seen at the
      // top of the loop, before the next wait.
      lock.unlock();
      wakeClients(signalled);
      signalled.clear();
      for (int i = 0; i < fire; ++i) core_->fireServiceRequest();
      lock.lock();
    }
  }

  std::shared_ptr<Core> core_;
  ScriptImpl script_;
  // Declared last because its thread starts in the constructor and uses core_ at once.
  std::thread worker_;
};

}  // namespace

std::unique_ptr<Instrument> Instrument::create(const InstrumentConfig& config) {
  return std::make_unique<InstrumentImpl>(config);
}

// Renders a message as one line of ASCII: a "*RST" with a line feed from client "a" becomes "a >
// *RST\x0A", and a response has '<' in place of '>'.
std::string printableMessage(const LoggedMessage& message) {
  std::string out = message.client + (message.response ? " < " : " > ");
  const size_t n = std::min(message.text.size(), kPrintableLimit);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(message.text[i]);
    // Doubling the backslash keeps a literal "\x0A" in the text distinct from an escaped line
    // feed.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  // The size given is that of the whole text: 1500 bytes show the first 1000 and then "... (1500
  // bytes)".
  if (message.text.size() > n) out += "... (" + std::to_string(message.text.size()) + " bytes)";
  return out;
}

}  // namespace tvx::emu
