// HiSLIP (IVI-6.1) message framing shared by the client transport and the
// emulator's server: the 16-byte header ("HS", message type, control code,
// 32-bit message parameter, 64-bit payload length, all big-endian), the
// message types and codes, and sending and receiving whole messages with a
// deadline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net.h"

namespace tvx::hislip {

using oncrpc::Deadline;

constexpr uint16_t kDefaultPort = 4880;
constexpr size_t kHeaderSize = 16;
// Version 1.0: major in the high byte. Encrypted sessions (2.0) are not offered.
constexpr uint16_t kProtocolVersion = 0x0100;
// Two ASCII letters naming the implementation in Initialize and AsyncInitializeResponse.
constexpr uint16_t kVendorId = ('T' << 8) | 'X';
// Message ids start here and advance by two for each Data, DataEnd or Trigger.
constexpr uint32_t kFirstMessageId = 0xFFFFFF00u;

enum class Type : uint8_t {
  Initialize = 0,
  InitializeResponse = 1,
  FatalError = 2,
  Error = 3,
  AsyncLock = 4,
  AsyncLockResponse = 5,
  Data = 6,
  DataEnd = 7,
  DeviceClearComplete = 8,
  DeviceClearAcknowledge = 9,
  AsyncRemoteLocalControl = 10,
  AsyncRemoteLocalResponse = 11,
  Trigger = 12,
  Interrupted = 13,
  AsyncInterrupted = 14,
  AsyncMaximumMessageSize = 15,
  AsyncMaximumMessageSizeResponse = 16,
  AsyncInitialize = 17,
  AsyncInitializeResponse = 18,
  AsyncDeviceClear = 19,
  AsyncServiceRequest = 20,
  AsyncStatusQuery = 21,
  AsyncStatusResponse = 22,
  AsyncDeviceClearAcknowledge = 23,
  AsyncLockInfo = 24,
  AsyncLockInfoResponse = 25,
};

// Control code of FatalError.
enum class FatalCode : uint8_t {
  Unidentified = 0,
  BadHeader = 1,
  ChannelsNotEstablished = 2,
  InvalidInitialization = 3,
  TooManyClients = 4,
};

// Control code of Error.
enum class ErrorCode : uint8_t {
  Unidentified = 0,
  UnrecognizedType = 1,
  UnrecognizedControlCode = 2,
  UnrecognizedVendorMessage = 3,
  MessageTooLarge = 4,
};

// Control code bits and values.
constexpr uint8_t kRmtDelivered = 0x01;      // Data, DataEnd, AsyncStatusQuery from the client
constexpr uint8_t kOverlapped = 0x01;        // InitializeResponse, device clear feature bits
constexpr uint8_t kLockRelease = 0, kLockRequest = 1;
constexpr uint8_t kLockFailure = 0, kLockSuccess = 1, kLockSharedReleased = 2, kLockError = 3;

struct Header {
  Type type = Type::Initialize;
  uint8_t control = 0;
  uint32_t parameter = 0;
  uint64_t length = 0;
};

struct Message {
  Header header;
  std::string payload;
};

void encodeHeader(const Header& header, uint8_t out[kHeaderSize]);
// False when the prologue is not "HS".
bool decodeHeader(const uint8_t in[kHeaderSize], Header& out);
// Header and payload in one buffer, so that one send carries a short message.
std::string encodeMessage(Type type, uint8_t control, uint32_t parameter, std::string_view payload = {});
// The 64-bit big-endian payload of the maximum-message-size messages.
std::string encodeSize(uint64_t size);
bool decodeSize(std::string_view payload, uint64_t& size);

const char* typeName(Type type);
bool isKnownType(uint8_t type);

enum class Received { Ok, Timeout, Closed, Error, BadHeader, TooLarge };

// Takes whole messages off a blocking socket (each wait bounded through
// SO_RCVTIMEO; a shutdown from another thread ends it, and where the system
// cannot end a recv that way, a valid `wakeFd` does). Bytes are read in
// large pieces, so a short message with its payload costs one receive. A
// message cut off by the deadline is kept and completed by the next call. A
// payload longer than `maxPayload` is read and dropped (TooLarge, header
// kept), so the stream stays in step.
class MessageReader {
 public:
  MessageReader();
  Received next(int fd, Deadline deadline, uint64_t maxPayload, Message& out, int wakeFd = -1);
  // Bytes of the next message are already here.
  bool buffered() const { return tail_ > head_ || partial_; }

 private:
  Received receive(int fd, Deadline deadline, int wakeFd);

  std::string buffer_;
  size_t head_ = 0, tail_ = 0;
  int timeoutSetMs_ = -2;
  bool partial_ = false;  // `current_` has its header, the payload is arriving
  bool dropping_ = false;
  Message current_;
  uint64_t payloadGot_ = 0;
};

// Sends header and payload in one piece; never blocks outside poll.
oncrpc::IoResult sendMessage(int fd, Type type, uint8_t control, uint32_t parameter, std::string_view payload,
                             Deadline deadline, int wakeFd = -1);

}  // namespace tvx::hislip
