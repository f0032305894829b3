// ONC RPC version 2 message headers (RFC 5531): calls and replies, with the
// AUTH_NONE / AUTH_SYS credentials that instrument clients send.
#pragma once

#include <cstdint>
#include <string>

#include "xdr.h"

namespace tvx::oncrpc {

constexpr uint32_t kRpcVersion = 2;
constexpr uint32_t kMsgCall = 0;
constexpr uint32_t kMsgReply = 1;
constexpr uint32_t kReplyAccepted = 0;
constexpr uint32_t kReplyDenied = 1;
constexpr uint32_t kAuthNone = 0;
constexpr size_t kMaxAuthBody = 400;  // RFC 5531: opaque_auth body<400>

enum class AcceptStat : uint32_t {
  Success = 0,
  ProgUnavail = 1,
  ProgMismatch = 2,
  ProcUnavail = 3,
  GarbageArgs = 4,
  SystemErr = 5,
};

enum class RejectStat : uint32_t { RpcMismatch = 0, AuthError = 1 };

struct CallHeader {
  uint32_t xid = 0;
  uint32_t rpcVersion = kRpcVersion;
  uint32_t program = 0;
  uint32_t version = 0;
  uint32_t procedure = 0;
  uint32_t credFlavor = kAuthNone;
  std::string credBody;
  uint32_t verfFlavor = kAuthNone;
  std::string verfBody;
};

struct ReplyHeader {
  uint32_t xid = 0;
  bool accepted = true;
  AcceptStat acceptStat = AcceptStat::Success;
  RejectStat rejectStat = RejectStat::RpcMismatch;
  uint32_t mismatchLow = 0, mismatchHigh = 0;  // ProgMismatch and RpcMismatch
  uint32_t authStat = 0;                        // AuthError
};

// Call header followed by the encoded arguments.
std::string encodeCall(const CallHeader& header, const std::string& args);
// Reads the call header; the decoder is left at the arguments. False when the
// message is no call or is malformed.
bool decodeCall(XdrDecoder& in, CallHeader& header);

// Reply header (with a null verifier) followed by the result when accepted with Success.
std::string encodeReply(const ReplyHeader& header, const std::string& result);
// Reads the reply header; on Success the decoder is left at the result.
bool decodeReply(XdrDecoder& in, ReplyHeader& header);

// The xid of a message, without decoding the rest (0 when too short).
uint32_t peekXid(const std::string& message);

}  // namespace tvx::oncrpc
