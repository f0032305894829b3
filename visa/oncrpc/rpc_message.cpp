/*
 * Translates RPC call and reply headers between structs and XDR words, treating arguments and
 * results as bytes that are already encoded. The encoders put a header in front of those bytes;
 * the decoders consume just the header, so the caller goes on reading from the same decoder. The
 * order of the put and get calls is the wire format, so both sides must change together.
 */
#include "rpc_message.h"

namespace tvx::oncrpc {

std::string encodeCall(const CallHeader& header, const std::string& args) {
  XdrEncoder out;
  out.putU32(header.xid);
  out.putU32(kMsgCall);
  out.putU32(header.rpcVersion);
  out.putU32(header.program);
  out.putU32(header.version);
  out.putU32(header.procedure);
  out.putU32(header.credFlavor);
  out.putOpaque(header.credBody);
  out.putU32(header.verfFlavor);
  out.putOpaque(header.verfBody);
  out.putRaw(args);
  return out.take();
}

// The reads are not checked one by one; the single ok() test at the end covers them all. On false,
// `header` may be partly filled.
bool decodeCall(XdrDecoder& in, CallHeader& header) {
  uint32_t type = 0;
  in.getU32(header.xid);
  in.getU32(type);
  in.getU32(header.rpcVersion);
  in.getU32(header.program);
  in.getU32(header.version);
  in.getU32(header.procedure);
  in.getU32(header.credFlavor);
  in.getOpaque(header.credBody, kMaxAuthBody);
  in.getU32(header.verfFlavor);
  in.getOpaque(header.verfBody, kMaxAuthBody);
  return in.ok() && type == kMsgCall;
}

std::string encodeReply(const ReplyHeader& header, const std::string& result) {
  XdrEncoder out;
  out.putU32(header.xid);
  out.putU32(kMsgReply);
  if (header.accepted) {
    out.putU32(kReplyAccepted);
    out.putU32(kAuthNone);
    out.putOpaque(std::string());
    out.putU32(static_cast<uint32_t>(header.acceptStat));
    // Only Success carries `result` and only ProgMismatch the version range; for other statuses
    // the message ends here and `result` is ignored.
    if (header.acceptStat == AcceptStat::Success) {
      out.putRaw(result);
    } else if (header.acceptStat == AcceptStat::ProgMismatch) {
      out.putU32(header.mismatchLow);
      out.putU32(header.mismatchHigh);
    }
  } else {
    out.putU32(kReplyDenied);
    out.putU32(static_cast<uint32_t>(header.rejectStat));
    if (header.rejectStat == RejectStat::RpcMismatch) {
      out.putU32(header.mismatchLow);
      out.putU32(header.mismatchHigh);
    } else {
      out.putU32(header.authStat);
    }
  }
  return out.take();
}

// True means that the header was readable, not that the call succeeded: denials and error statuses
// return true as well, so the caller must check `accepted` and `acceptStat`.
bool decodeReply(XdrDecoder& in, ReplyHeader& header) {
  uint32_t type = 0, replyStat = 0;
  if (!in.getU32(header.xid) || !in.getU32(type) || type != kMsgReply || !in.getU32(replyStat)) return false;
  if (replyStat == kReplyAccepted) {
    header.accepted = true;
    uint32_t verfFlavor = 0, stat = 0;
    const char* verfBody = nullptr;
    size_t verfSize = 0;
    // The verifier is stepped over as a view, without copying, and its content is not examined.
    if (!in.getU32(verfFlavor) || !in.getOpaqueView(verfBody, verfSize, kMaxAuthBody) || !in.getU32(stat)) {
      return false;
    }
    // Checked before the cast so that acceptStat holds a declared value: 5 passes, 6 makes the
    // reply malformed.
    if (stat > static_cast<uint32_t>(AcceptStat::SystemErr)) return false;
    header.acceptStat = static_cast<AcceptStat>(stat);
    if (header.acceptStat == AcceptStat::ProgMismatch) {
      return in.getU32(header.mismatchLow) && in.getU32(header.mismatchHigh);
    }
    return true;
  }
  if (replyStat != kReplyDenied) return false;
  header.accepted = false;
  uint32_t stat = 0;
  if (!in.getU32(stat) || stat > static_cast<uint32_t>(RejectStat::AuthError)) return false;
  header.rejectStat = static_cast<RejectStat>(stat);
  if (header.rejectStat == RejectStat::RpcMismatch) {
    return in.getU32(header.mismatchLow) && in.getU32(header.mismatchHigh);
  }
  // The authentication status is kept as a raw number, with no range check.
  return in.getU32(header.authStat);
}

// Zero is also a possible xid, so a result of 0 does not prove that the message was too short.
uint32_t peekXid(const std::string& message) {
  XdrDecoder in(message);
  uint32_t xid = 0;
  in.getU32(xid);
  return xid;
}

}  // namespace tvx::oncrpc
