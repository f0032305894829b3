/*
 * Gives the core its VISA calls through a table of function pointers, either the built-in layer's
 * or one filled from a library loaded by name. Loading runs under a mutex and keeps each complete
 * table for the rest of the process, so an address handed out stays valid. The ZrVisa methods call
 * through the table in functions_. Without a trace they pass straight through; with one they make
 * the call first and then format its arguments and results into a trace line, statusDesc excepted.
 * The call's status is returned unchanged either way.
 */
#include "visa_library.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "os_library.h"
#include "os_printf.h"
#include "tvx_visa.h"
#include "visa_trace.h"

namespace {

// The built-in layer's functions given the VISA calling convention.
template <auto F>
struct BuiltIn;
// Deduces the argument types from the function pointer F, so a table row needs only the function's
// name. A function that does not return ViStatus matches no definition and fails to compile.
template <typename... A, ViStatus (*F)(A...)>
struct BuiltIn<F> {
  static ViStatus TVX_VISA_CALL call(A... arguments) { return F(arguments...); }
};

constexpr ZrVisaFunctions kBuiltIn = {
    .viOpenDefaultRM = BuiltIn<tvx::visa::viOpenDefaultRM>::call,
    .viOpen = BuiltIn<tvx::visa::viOpen>::call,
    .viClose = BuiltIn<tvx::visa::viClose>::call,
    .viGetAttribute = BuiltIn<tvx::visa::viGetAttribute>::call,
    .viSetAttribute = BuiltIn<tvx::visa::viSetAttribute>::call,
    .viSetBuf = BuiltIn<tvx::visa::viSetBuf>::call,
    .viWrite = BuiltIn<tvx::visa::viWrite>::call,
    .viRead = BuiltIn<tvx::visa::viRead>::call,
    .viReadSTB = BuiltIn<tvx::visa::viReadSTB>::call,
    .viClear = BuiltIn<tvx::visa::viClear>::call,
    .viDiscardEvents = BuiltIn<tvx::visa::viDiscardEvents>::call,
    .viEnableEvent = BuiltIn<tvx::visa::viEnableEvent>::call,
    .viDisableEvent = BuiltIn<tvx::visa::viDisableEvent>::call,
    .viWaitOnEvent = BuiltIn<tvx::visa::viWaitOnEvent>::call,
    .viStatusDesc = BuiltIn<tvx::visa::viStatusDesc>::call,
};

// Declared here because the loader below uses it before its definition. On false, `missing` names
// the first absent function and the table is only partly filled, so it must not be used.
bool Resolve(const tvx::os::DynamicLibrary& module, ZrVisaFunctions& table, std::string& missing);

// The result is cut at 511 characters, so text of unknown length, such as a resource name, is
// joined on outside this function.
TVX_PRINTF(1, 2) std::string Args(const char* format, ...) {
  char text[512];
  va_list list;
  va_start(list, format);
  std::vsnprintf(text, sizeof text, format, list);
  va_end(list);
  return text;
}

// Variadic arguments are not converted to what the format expects: %lu and %lX need a real
// unsigned long, which ViUInt32 is not on every platform.
unsigned long U(ViUInt32 value) { return static_cast<unsigned long>(value); }

}  // namespace

const ZrVisaFunctions& ZrCoreInt_BuiltInVisa() { return kBuiltIn; }

// On success *table points to the library's table and `error` is left alone; on failure `error` is
// set and *table is left alone. A failure is not remembered, so a later call with the same name
// tries again.
ViStatus ZrCoreInt_LoadVisaLibrary(const std::string& name, const ZrVisaFunctions** table, std::string& error) {
  static std::mutex mutex;
  // A library stays loaded for the process's life, beside its table.
  struct Loaded {
    std::unique_ptr<tvx::os::DynamicLibrary> module;
    ZrVisaFunctions functions;
  };
  // Map nodes do not move when others are inserted, so table addresses given out earlier survive
  // later loads.
  static auto* loaded = new std::map<std::string, Loaded>;  // never unloaded
  // Held through the whole load, so two threads asking for the same name at once load it once and
  // share one entry.
  std::lock_guard<std::mutex> guard(mutex);
  // The key is the name exactly as given; two spellings of one library get separate entries.
  if (const auto it = loaded->find(name); it != loaded->end()) {
    *table = &it->second.functions;
    return VI_SUCCESS;
  }
  // Symbols stay local to this library, so that two VISA libraries in one
  // process never bind to each other's functions.
  auto module = std::make_unique<tvx::os::DynamicLibrary>();
  std::string reason;
  if (!module->open(name, reason)) {
    error = "The VISA library '" + name + "' cannot be loaded: " + (reason.empty() ? "unknown reason" : reason) + ".";
    return VI_ERROR_LIBRARY_NFOUND;
  }
  // Filled locally and stored only when complete. If a function is missing, the module object goes
  // out of scope on return and the map gains no entry.
  ZrVisaFunctions functions{};
  std::string missing;
  if (!Resolve(*module, functions, missing)) {
    error = "The VISA library '" + name + "' has no function '" + missing + "'.";
    return VI_ERROR_LIBRARY_NFOUND;
  }
  *table = &loaded->emplace(name, Loaded{std::move(module), functions}).first->second.functions;
  return VI_SUCCESS;
}

namespace {

// One row per function, by its exported name; the loader gives addresses as void*.
bool Resolve(const tvx::os::DynamicLibrary& module, ZrVisaFunctions& table, std::string& missing) {
// Takes both the exported name and the table field from one token, so the two cannot drift apart.
// The reference lets the loop below write the loader's void* straight into the function pointer
// field.
#define TVX_SYMBOL(fn) {#fn, reinterpret_cast<void*&>(table.fn)}
  struct Target {
    const char* name;
    void*& slot;
  };
  const Target targets[] = {
      TVX_SYMBOL(viOpenDefaultRM), TVX_SYMBOL(viOpen),         TVX_SYMBOL(viClose),         TVX_SYMBOL(viGetAttribute),
      TVX_SYMBOL(viSetAttribute),  TVX_SYMBOL(viSetBuf),       TVX_SYMBOL(viWrite),         TVX_SYMBOL(viRead),
      TVX_SYMBOL(viReadSTB),       TVX_SYMBOL(viClear),        TVX_SYMBOL(viDiscardEvents), TVX_SYMBOL(viEnableEvent),
      TVX_SYMBOL(viDisableEvent),  TVX_SYMBOL(viWaitOnEvent),  TVX_SYMBOL(viStatusDesc),
  };
#undef TVX_SYMBOL
  // One absent function refuses the whole library, so callers need no null check on single
  // entries.
  for (const Target& target : targets) {
    target.slot = module.symbol(target.name);
    if (!target.slot) {
      missing = target.name;
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- The port ----

namespace {

// Runs a VISA call and writes its trace line; `arguments` is formatted after
// the call so that it can show what the call gave back.
template <typename Call, typename Arguments>
ViStatus Traced(ZrVisaTrace& trace, const char* operation, Call call, Arguments arguments) {
  // Must be made before the call and handed to record after it, since it marks where the traced
  // operation began.
  const ZrVisaTrace::Start start;
  const ViStatus status = call();
  trace.record(start, operation, arguments(), status);
  return status;
}

// Shared by the calls that discard, enable and disable events. The event is padded to eight hex
// digits: 0x1F shows as 0x0000001F.
std::string EventArgs(ViSession vi, ViEventType event, ViUInt16 mechanism) {
  return Args("vi=%lu, event=0x%08lX, mechanism=%u", U(vi), U(event), mechanism);
}

// The length search stops at VI_FIND_BUFLEN, so a text without a terminator is not scanned beyond
// that. `text` must not be null.
std::string Quoted(const char* text) {
  return "\"" + ZrCoreInt_EscapeTraceData(text, strnlen(text, VI_FIND_BUFLEN), VI_FIND_BUFLEN) + "\"";
}

}  // namespace

// The lambdas capture by reference, which holds because Traced runs both before it returns. *rm is
// read after the call and so shows the new handle.
ViStatus ZrVisa::openDefaultRM(ViPSession rm) const {
  if (!trace_) return functions_->viOpenDefaultRM(rm);
  return Traced(
      *trace_, "viOpenDefaultRM", [&] { return functions_->viOpenDefaultRM(rm); },
      [&] { return rm ? Args("rm=%lu", U(*rm)) : std::string(); });
}

// The name is joined between two Args results to escape their length limit. A null name shows as
// null without quotes, and a null `vi` as 0.
ViStatus ZrVisa::open(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi) const {
  if (!trace_) return functions_->viOpen(rm, name, mode, timeout, vi);
  return Traced(
      *trace_, "viOpen", [&] { return functions_->viOpen(rm, name, mode, timeout, vi); },
      [&] {
        return Args("rm=%lu, ", U(rm)) + (name ? Quoted(name) : "null") +
               Args(", mode=%lu, timeout=%lu, vi=%lu", U(mode), U(timeout), U(vi ? *vi : 0));
      });
}

// The handle is held by value, so it can still be printed once it has been closed.
ViStatus ZrVisa::close(ViObject vi) const {
  if (!trace_) return functions_->viClose(vi);
  return Traced(*trace_, "viClose", [&] { return functions_->viClose(vi); }, [&] { return Args("vi=%lu", U(vi)); });
}

// The status is also kept in a local, so that the formatter knows whether `value` was filled.
ViStatus ZrVisa::getAttribute(ViObject vi, ViAttr attribute, void* value) const {
  if (!trace_) return functions_->viGetAttribute(vi, attribute, value);
  ViStatus status = VI_SUCCESS;
  return Traced(
      *trace_, "viGetAttribute", [&] { return status = functions_->viGetAttribute(vi, attribute, value); },
      [&] {
        std::string text = Args("vi=%lu, attr=0x%08lX", U(vi), U(attribute));
        // After a failure the caller's buffer may hold nothing meaningful, so it is not read.
        if (status < 0 || !value) return text;
        // The attributes the core reads, by their types; others by identifier only.
        switch (attribute) {
          // `value` has no type of its own; the attribute decides how many bytes are behind it. A
          // new case must use the attribute's exact type, or the trace reads the wrong width.
          case VI_ATTR_RSRC_CLASS:
          case VI_ATTR_RSRC_NAME:
          case VI_ATTR_RSRC_MANF_NAME: return text + ", value=" + Quoted(static_cast<const char*>(value));
          case VI_ATTR_INTF_TYPE: return text + Args(", value=%u", *static_cast<const ViUInt16*>(value));
          case VI_ATTR_TMO_VALUE:
          case VI_ATTR_RM_SESSION:
          case VI_ATTR_RSRC_IMPL_VERSION: return text + Args(", value=%lu", U(*static_cast<const ViUInt32*>(value)));
          default: return text;
        }
      });
}

// ViAttrState differs in width between platforms; the cast to unsigned long long makes %llu fit
// each of them.
ViStatus ZrVisa::setAttribute(ViObject vi, ViAttr attribute, ViAttrState value) const {
  if (!trace_) return functions_->viSetAttribute(vi, attribute, value);
  return Traced(
      *trace_, "viSetAttribute", [&] { return functions_->viSetAttribute(vi, attribute, value); },
      [&] {
        return Args("vi=%lu, attr=0x%08lX, value=%llu", U(vi), U(attribute), static_cast<unsigned long long>(value));
      });
}

ViStatus ZrVisa::setBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) const {
  if (!trace_) return functions_->viSetBuf(vi, mask, size);
  return Traced(
      *trace_, "viSetBuf", [&] { return functions_->viSetBuf(vi, mask, size); },
      [&] { return Args("vi=%lu, mask=0x%X, size=%lu", U(vi), mask, U(size)); });
}

// Calls record directly because the line also carries the data. The local count gives the trace a
// figure even when `written` is null. With count=10 and 4 bytes written, the line carries the
// first 4 bytes.
ViStatus ZrVisa::write(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 written) const {
  if (!trace_) return functions_->viWrite(vi, buf, count, written);
  const ZrVisaTrace::Start start;
  ViUInt32 done = 0;
  const ViStatus status = functions_->viWrite(vi, buf, count, &done);
  if (written) *written = done;
  trace_->record(start, "viWrite", Args("vi=%lu, count=%lu, written=%lu", U(vi), U(count), U(done)), status, buf,
                 buf ? done : 0);
  return status;
}

// Like write, but the data is logged after the call, when the buffer has been filled. The logged
// length is capped at `count`: a reported 120 for a buffer of 100 logs 100 bytes, so the trace
// does not read past the buffer.
ViStatus ZrVisa::read(ViSession vi, ViBuf buf, ViUInt32 count, ViPUInt32 received) const {
  if (!trace_) return functions_->viRead(vi, buf, count, received);
  const ZrVisaTrace::Start start;
  ViUInt32 done = 0;
  const ViStatus status = functions_->viRead(vi, buf, count, &done);
  if (received) *received = done;
  trace_->record(start, "viRead", Args("vi=%lu, count=%lu, received=%lu", U(vi), U(count), U(done)), status, buf,
                 buf ? (done < count ? done : count) : 0);
  return status;
}

// *stb is read only if the pointer is set and the call did not fail; otherwise the trace shows 0.
// Positive statuses are warnings and count as success.
ViStatus ZrVisa::readSTB(ViSession vi, ViPUInt16 stb) const {
  if (!trace_) return functions_->viReadSTB(vi, stb);
  ViStatus status = VI_SUCCESS;
  return Traced(
      *trace_, "viReadSTB", [&] { return status = functions_->viReadSTB(vi, stb); },
      [&] { return Args("vi=%lu, stb=%u", U(vi), stb && status >= 0 ? *stb : 0u); });
}

ViStatus ZrVisa::clear(ViSession vi) const {
  if (!trace_) return functions_->viClear(vi);
  return Traced(*trace_, "viClear", [&] { return functions_->viClear(vi); }, [&] { return Args("vi=%lu", U(vi)); });
}

ViStatus ZrVisa::discardEvents(ViSession vi, ViEventType event, ViUInt16 mechanism) const {
  if (!trace_) return functions_->viDiscardEvents(vi, event, mechanism);
  return Traced(
      *trace_, "viDiscardEvents", [&] { return functions_->viDiscardEvents(vi, event, mechanism); },
      [&] { return EventArgs(vi, event, mechanism); });
}

// `context` is passed on to the library but left out of the trace line.
ViStatus ZrVisa::enableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context) const {
  if (!trace_) return functions_->viEnableEvent(vi, event, mechanism, context);
  return Traced(
      *trace_, "viEnableEvent", [&] { return functions_->viEnableEvent(vi, event, mechanism, context); },
      [&] { return EventArgs(vi, event, mechanism); });
}

ViStatus ZrVisa::disableEvent(ViSession vi, ViEventType event, ViUInt16 mechanism) const {
  if (!trace_) return functions_->viDisableEvent(vi, event, mechanism);
  return Traced(
      *trace_, "viDisableEvent", [&] { return functions_->viDisableEvent(vi, event, mechanism); },
      [&] { return EventArgs(vi, event, mechanism); });
}

// The trace line shows only what was asked for; the event type and context given back reach the
// caller but are not logged.
ViStatus ZrVisa::waitOnEvent(ViSession vi, ViEventType event, ViUInt32 timeout, ViPEventType outEvent,
                             ViPEvent outContext) const {
  if (!trace_) return functions_->viWaitOnEvent(vi, event, timeout, outEvent, outContext);
  return Traced(
      *trace_, "viWaitOnEvent", [&] { return functions_->viWaitOnEvent(vi, event, timeout, outEvent, outContext); },
      [&] { return Args("vi=%lu, event=0x%08lX, timeout=%lu", U(vi), U(event), U(timeout)); });
}

ViStatus ZrVisa::statusDesc(ViObject vi, ViStatus status, ViChar desc[]) const {
  // A description is no I/O: it is not traced.
  return functions_->viStatusDesc(vi, status, desc);
}

