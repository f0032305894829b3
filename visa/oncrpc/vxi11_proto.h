// VXI-11 protocol numbers and messages (VXI-11 specification, TCP/IP
// Instrument Protocol, its RPCL definitions), with XDR codecs for both sides.
#pragma once

#include <cstdint>
#include <string>

#include "xdr.h"

namespace tvx::oncrpc {

// Each channel is an RPC program of its own. The core number is 395183 in decimal, the form in
// which RPC tools usually list it.
constexpr uint32_t kVxi11CoreProgram = 0x0607AF;
constexpr uint32_t kVxi11AbortProgram = 0x0607B0;
constexpr uint32_t kVxi11InterruptProgram = 0x0607B1;
constexpr uint32_t kVxi11Version = 1;

// Core channel procedures.
constexpr uint32_t kVxi11CreateLink = 10;
// These go out as the procedure number of a call, so they are fixed by the protocol; the gaps,
// such as 21 and 24, must not be closed up.
constexpr uint32_t kVxi11DeviceWrite = 11;
constexpr uint32_t kVxi11DeviceRead = 12;
constexpr uint32_t kVxi11DeviceReadStb = 13;
constexpr uint32_t kVxi11DeviceTrigger = 14;
constexpr uint32_t kVxi11DeviceClear = 15;
constexpr uint32_t kVxi11DeviceRemote = 16;
constexpr uint32_t kVxi11DeviceLocal = 17;
constexpr uint32_t kVxi11DeviceLock = 18;
constexpr uint32_t kVxi11DeviceUnlock = 19;
constexpr uint32_t kVxi11DeviceEnableSrq = 20;
constexpr uint32_t kVxi11DeviceDocmd = 22;
constexpr uint32_t kVxi11DestroyLink = 23;
constexpr uint32_t kVxi11CreateIntrChan = 25;
constexpr uint32_t kVxi11DestroyIntrChan = 26;
// Abort and interrupt channel procedures.
constexpr uint32_t kVxi11DeviceAbort = 1;
// Procedure numbers count per program, so these need only be unique within their own channel.
constexpr uint32_t kVxi11DeviceIntrSrq = 30;

// Device_Flags.
constexpr uint32_t kVxi11FlagWaitLock = 1;
// The flags are bits and combine: a last block that may also wait for a lock carries 8 | 1 = 9.
constexpr uint32_t kVxi11FlagEnd = 8;
constexpr uint32_t kVxi11FlagTermCharSet = 128;

// Device_ReadResp reason bits.
constexpr int32_t kVxi11ReasonReqCnt = 1;
// Several reasons can hold at once: a read that ends on the termination character and the END
// indicator together gives 2 | 4 = 6, so test bits instead of comparing values.
constexpr int32_t kVxi11ReasonChr = 2;
constexpr int32_t kVxi11ReasonEnd = 4;

// Device_ErrorCode.
constexpr int32_t kVxi11NoError = 0;
// These travel in the `error` field of a result. RpcServer sends result bytes only with
// AcceptStat::Success, so a handler that reports a device error still has to return Success.
constexpr int32_t kVxi11SyntaxError = 1;
constexpr int32_t kVxi11NotAccessible = 3;
constexpr int32_t kVxi11InvalidLink = 4;
constexpr int32_t kVxi11ParameterError = 5;
constexpr int32_t kVxi11ChannelNotEstablished = 6;
constexpr int32_t kVxi11OperationNotSupported = 8;
constexpr int32_t kVxi11OutOfResources = 9;
constexpr int32_t kVxi11DeviceLocked = 11;
constexpr int32_t kVxi11NoLockHeld = 12;
constexpr int32_t kVxi11IoTimeout = 15;
constexpr int32_t kVxi11IoError = 17;
constexpr int32_t kVxi11InvalidAddress = 21;
constexpr int32_t kVxi11Abort = 23;
constexpr int32_t kVxi11ChannelAlreadyEstablished = 29;

// Device_AddrFamily.
constexpr uint32_t kVxi11FamilyTcp = 0;
constexpr uint32_t kVxi11FamilyUdp = 1;

// Longest device name and SRQ handle we take (the handle is opaque<40>).
constexpr size_t kVxi11MaxDeviceName = 256;
// Both limits are applied when decoding; longer input makes the decode fail.
constexpr size_t kVxi11MaxSrqHandle = 40;

// lockTimeout, in milliseconds as in the other messages, matters only when lockDevice asks for the
// lock along with the link.
struct Vxi11CreateLinkParms {
  int32_t clientId = 0;
  bool lockDevice = false;
  uint32_t lockTimeout = 0;
  std::string device;
};
// `lid` identifies the link in the later calls. abortPort is where the abort channel listens, and
// maxRecvSize is the most data one write may carry.
struct Vxi11CreateLinkResp {
  int32_t error = 0;
  int32_t lid = 0;
  uint16_t abortPort = 0;
  uint32_t maxRecvSize = 0;
};
// Longer data is split by the client: with a maxRecvSize of 1024, 2500 bytes go as 1024, 1024 and
// 452, and only the last write sets kVxi11FlagEnd.
struct Vxi11WriteParms {
  int32_t lid = 0;
  uint32_t ioTimeout = 0, lockTimeout = 0, flags = 0;
  std::string data;
};
struct Vxi11WriteResp {
  int32_t error = 0;
  uint32_t size = 0;
};
// termChar counts only when `flags` has kVxi11FlagTermCharSet; a zero here is otherwise no request
// to stop at a zero byte.
struct Vxi11ReadParms {
  int32_t lid = 0;
  uint32_t requestSize = 0, ioTimeout = 0, lockTimeout = 0, flags = 0;
  uint8_t termChar = 0;
};
// A `reason` of 0 without an error means the message is not finished, and the client reads again
// for the rest.
struct Vxi11ReadResp {
  int32_t error = 0;
  int32_t reason = 0;
  std::string data;
};
// device_readstb, trigger, clear, remote, local.
struct Vxi11GenericParms {
  int32_t lid = 0;
  uint32_t flags = 0, lockTimeout = 0, ioTimeout = 0;
};
struct Vxi11ReadStbResp {
  int32_t error = 0;
  uint8_t stb = 0;
};
// Without kVxi11FlagWaitLock a lock held by another link fails at once and lockTimeout is not
// used.
struct Vxi11LockParms {
  int32_t lid = 0;
  uint32_t flags = 0, lockTimeout = 0;
};
// The handle is the client's own: the device hands it back unchanged with each service request, so
// the client can tell which link it concerns.
struct Vxi11EnableSrqParms {
  int32_t lid = 0;
  bool enable = false;
  std::string handle;
};
// dataSize is the size of one data element, not of dataIn as a whole; together with networkOrder
// it tells how the elements' bytes are arranged.
struct Vxi11DocmdParms {
  int32_t lid = 0;
  uint32_t flags = 0, ioTimeout = 0, lockTimeout = 0;
  int32_t cmd = 0;
  bool networkOrder = false;
  int32_t dataSize = 0;
  std::string dataIn;
};
struct Vxi11DocmdResp {
  int32_t error = 0;
  std::string dataOut;
};
// Tells the device where to connect back for the interrupt channel. hostAddr is an IPv4 address
// held as a number.
struct Vxi11RemoteFunc {
  uint32_t hostAddr = 0;
  uint16_t hostPort = 0;
  uint32_t progNum = 0, progVers = 0, progFamily = kVxi11FamilyTcp;
};

void encode(XdrEncoder& out, const Vxi11CreateLinkParms& v);
void encode(XdrEncoder& out, const Vxi11CreateLinkResp& v);
void encode(XdrEncoder& out, const Vxi11WriteParms& v);
// The same with the data given apart (`v.data` unused), so it is not copied twice.
void encode(XdrEncoder& out, const Vxi11WriteParms& v, const void* data, size_t size);
void encode(XdrEncoder& out, const Vxi11WriteResp& v);
void encode(XdrEncoder& out, const Vxi11ReadParms& v);
void encode(XdrEncoder& out, const Vxi11ReadResp& v);
void encode(XdrEncoder& out, const Vxi11GenericParms& v);
void encode(XdrEncoder& out, const Vxi11ReadStbResp& v);
void encode(XdrEncoder& out, const Vxi11LockParms& v);
void encode(XdrEncoder& out, const Vxi11EnableSrqParms& v);
void encode(XdrEncoder& out, const Vxi11DocmdParms& v);
void encode(XdrEncoder& out, const Vxi11DocmdResp& v);
void encode(XdrEncoder& out, const Vxi11RemoteFunc& v);

// Each decode reads the whole structure and fails on short or malformed input.
bool decode(XdrDecoder& in, Vxi11CreateLinkParms& v);
bool decode(XdrDecoder& in, Vxi11CreateLinkResp& v);
bool decode(XdrDecoder& in, Vxi11WriteParms& v);
bool decode(XdrDecoder& in, Vxi11WriteResp& v);
bool decode(XdrDecoder& in, Vxi11ReadParms& v);
bool decode(XdrDecoder& in, Vxi11ReadResp& v);
// Device_ReadResp with its data left in the decoder's input.
bool decode(XdrDecoder& in, int32_t& error, int32_t& reason, const char*& data, size_t& size);
bool decode(XdrDecoder& in, Vxi11GenericParms& v);
bool decode(XdrDecoder& in, Vxi11ReadStbResp& v);
bool decode(XdrDecoder& in, Vxi11LockParms& v);
bool decode(XdrDecoder& in, Vxi11EnableSrqParms& v);
bool decode(XdrDecoder& in, Vxi11DocmdParms& v);
bool decode(XdrDecoder& in, Vxi11DocmdResp& v);
bool decode(XdrDecoder& in, Vxi11RemoteFunc& v);

// Encodes one message into a fresh byte string.
template <typename T>
std::string encoded(const T& value) {
  // The overload is chosen by the type of `value`; a type without an encode of its own does not
  // compile.
  XdrEncoder out;
  encode(out, value);
  return out.take();
}

}  // namespace tvx::oncrpc
