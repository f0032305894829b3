/*
 * Translates each VXI-11 message between its struct and XDR, one encode and one decode per type.
 * XDR carries no field names or tags, so the order of the calls is the wire format, and both
 * functions of a pair must list the fields alike. A decode chains its reads with &&: it stops at
 * the first failure and leaves earlier fields already filled, so the struct may be used only when
 * it returned true.
 */
#include "vxi11_proto.h"

namespace tvx::oncrpc {
namespace {

// XDR sends unsigned short and unsigned char as full 32-bit words.
bool getU16(XdrDecoder& in, uint16_t& v) {
  // `v` is written only once the whole word has been read; short input leaves it unchanged.
  uint32_t raw = 0;
  if (!in.getU32(raw)) return false;
  v = static_cast<uint16_t>(raw);
  return true;
}

bool getU8(XdrDecoder& in, uint8_t& v) {
  uint32_t raw = 0;
  if (!in.getU32(raw)) return false;
  v = static_cast<uint8_t>(raw);
  return true;
}

}  // namespace

void encode(XdrEncoder& out, const Vxi11CreateLinkParms& v) {
  out.putI32(v.clientId);
  out.putBool(v.lockDevice);
  out.putU32(v.lockTimeout);
  out.putString(v.device);
}
bool decode(XdrDecoder& in, Vxi11CreateLinkParms& v) {
  return in.getI32(v.clientId) && in.getBool(v.lockDevice) && in.getU32(v.lockTimeout) &&
         in.getString(v.device, kVxi11MaxDeviceName);
}

// The 16-bit port goes out as a full word, which getU16 takes back in.
void encode(XdrEncoder& out, const Vxi11CreateLinkResp& v) {
  out.putI32(v.error);
  out.putI32(v.lid);
  out.putU32(v.abortPort);
  out.putU32(v.maxRecvSize);
}
bool decode(XdrDecoder& in, Vxi11CreateLinkResp& v) {
  return in.getI32(v.error) && in.getI32(v.lid) && getU16(in, v.abortPort) && in.getU32(v.maxRecvSize);
}

void encode(XdrEncoder& out, const Vxi11WriteParms& v) { encode(out, v, v.data.data(), v.data.size()); }
// By XDR's rules, 6 data bytes make a message of 28: four words for the numbers (16), the length
// (4), the data (6) and 2 bytes of padding.
void encode(XdrEncoder& out, const Vxi11WriteParms& v, const void* data, size_t size) {
  out.putI32(v.lid);
  out.putU32(v.ioTimeout);
  out.putU32(v.lockTimeout);
  out.putU32(v.flags);
  out.putOpaque(data, size);
}
bool decode(XdrDecoder& in, Vxi11WriteParms& v) {
  return in.getI32(v.lid) && in.getU32(v.ioTimeout) && in.getU32(v.lockTimeout) && in.getU32(v.flags) &&
         in.getOpaque(v.data);
}

void encode(XdrEncoder& out, const Vxi11WriteResp& v) {
  out.putI32(v.error);
  out.putU32(v.size);
}
bool decode(XdrDecoder& in, Vxi11WriteResp& v) { return in.getI32(v.error) && in.getU32(v.size); }

void encode(XdrEncoder& out, const Vxi11ReadParms& v) {
  out.putI32(v.lid);
  out.putU32(v.requestSize);
  out.putU32(v.ioTimeout);
  out.putU32(v.lockTimeout);
  out.putU32(v.flags);
  out.putU32(v.termChar);
}
bool decode(XdrDecoder& in, Vxi11ReadParms& v) {
  return in.getI32(v.lid) && in.getU32(v.requestSize) && in.getU32(v.ioTimeout) && in.getU32(v.lockTimeout) &&
         in.getU32(v.flags) && getU8(in, v.termChar);
}

void encode(XdrEncoder& out, const Vxi11ReadResp& v) {
  out.putI32(v.error);
  out.putI32(v.reason);
  out.putOpaque(v.data);
}
bool decode(XdrDecoder& in, Vxi11ReadResp& v) {
  return in.getI32(v.error) && in.getI32(v.reason) && in.getOpaque(v.data);
}
// Nothing is copied: `data` points into the bytes being decoded, which must outlive its use.
bool decode(XdrDecoder& in, int32_t& error, int32_t& reason, const char*& data, size_t& size) {
  return in.getI32(error) && in.getI32(reason) && in.getOpaqueView(data, size);
}

// Here lockTimeout precedes ioTimeout, while write, read and docmd have them the other way round.
// Both are plain words, so a mix-up compiles and decodes without an error.
void encode(XdrEncoder& out, const Vxi11GenericParms& v) {
  out.putI32(v.lid);
  out.putU32(v.flags);
  out.putU32(v.lockTimeout);
  out.putU32(v.ioTimeout);
}
bool decode(XdrDecoder& in, Vxi11GenericParms& v) {
  return in.getI32(v.lid) && in.getU32(v.flags) && in.getU32(v.lockTimeout) && in.getU32(v.ioTimeout);
}

void encode(XdrEncoder& out, const Vxi11ReadStbResp& v) {
  out.putI32(v.error);
  out.putU32(v.stb);
}
bool decode(XdrDecoder& in, Vxi11ReadStbResp& v) { return in.getI32(v.error) && getU8(in, v.stb); }

void encode(XdrEncoder& out, const Vxi11LockParms& v) {
  out.putI32(v.lid);
  out.putU32(v.flags);
  out.putU32(v.lockTimeout);
}
bool decode(XdrDecoder& in, Vxi11LockParms& v) {
  return in.getI32(v.lid) && in.getU32(v.flags) && in.getU32(v.lockTimeout);
}

// The handle's length is not checked here, but the matching decode refuses more than
// kVxi11MaxSrqHandle bytes, so the sender has to keep to that.
void encode(XdrEncoder& out, const Vxi11EnableSrqParms& v) {
  out.putI32(v.lid);
  out.putBool(v.enable);
  out.putOpaque(v.handle);
}
bool decode(XdrDecoder& in, Vxi11EnableSrqParms& v) {
  return in.getI32(v.lid) && in.getBool(v.enable) && in.getOpaque(v.handle, kVxi11MaxSrqHandle);
}

// dataSize is sent as given; it is not derived from the length of dataIn, which travels with its
// own count.
void encode(XdrEncoder& out, const Vxi11DocmdParms& v) {
  out.putI32(v.lid);
  out.putU32(v.flags);
  out.putU32(v.ioTimeout);
  out.putU32(v.lockTimeout);
  out.putI32(v.cmd);
  out.putBool(v.networkOrder);
  out.putI32(v.dataSize);
  out.putOpaque(v.dataIn);
}
bool decode(XdrDecoder& in, Vxi11DocmdParms& v) {
  return in.getI32(v.lid) && in.getU32(v.flags) && in.getU32(v.ioTimeout) && in.getU32(v.lockTimeout) &&
         in.getI32(v.cmd) && in.getBool(v.networkOrder) && in.getI32(v.dataSize) && in.getOpaque(v.dataIn);
}

void encode(XdrEncoder& out, const Vxi11DocmdResp& v) {
  out.putI32(v.error);
  out.putOpaque(v.dataOut);
}
bool decode(XdrDecoder& in, Vxi11DocmdResp& v) { return in.getI32(v.error) && in.getOpaque(v.dataOut); }

void encode(XdrEncoder& out, const Vxi11RemoteFunc& v) {
  out.putU32(v.hostAddr);
  out.putU32(v.hostPort);
  out.putU32(v.progNum);
  out.putU32(v.progVers);
  out.putU32(v.progFamily);
}
bool decode(XdrDecoder& in, Vxi11RemoteFunc& v) {
  return in.getU32(v.hostAddr) && getU16(in, v.hostPort) && in.getU32(v.progNum) && in.getU32(v.progVers) &&
         in.getU32(v.progFamily);
}

}  // namespace tvx::oncrpc
