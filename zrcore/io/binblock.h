// IEEE 488.2 arbitrary blocks on the wire: reading the header and blocks of
// known length in ioSegmentSize chunks, writing the header the driver sends in
// front of its own blocks, and the array queries.
#pragma once

#include <string>

#include "binblock_parse.h"
#include "vitypes.h"

struct ZrSession;  // session.h

// ---- Reading blocks from the instrument ----

// Reads `firstCount` bytes (1 in all uses) and as many more as the header needs.
// `prefix` (may be null) receives the bytes read that are not header: the
// response's first byte for text and empty answers. With `strict` a text answer
// fails with 0xBFFC0059 "Expected Binary data header ...". `kind` is always
// written.
ViStatus ZrCoreInt_ReadBlockHeader(ZrSession& session, ViInt32 firstCount, ViBoolean strict, ViInt32* kind,
                                   ViInt64* length, std::string* prefix, ViInt64* prefixLength);

// Reads one whole answer: a block (its data), a text answer (the text without
// its final line feed) or an empty answer (the line feed). `data` holds `length`
// bytes and a terminator. `kind` may be null.
ViStatus ReadBinaryDataBlock(ViSession handle, ViBoolean strict, ViInt32* kind, ZrBuffer& data, ViInt64& length);
ViStatus ReadBinaryDataBlock(ZrSession& session, ViBoolean strict, ViInt32* kind, ZrBuffer& data, ViInt64& length);

// Reads exactly `length` bytes into `buffer` in ioSegmentSize chunks, then
// flushes what follows the data (normally its line feed).
ViStatus ZrCoreInt_ReadDataKnownLength(ViSession handle, ViInt64 length, ViByte* buffer);
ViStatus ZrCoreInt_ReadDataKnownLength(ZrSession& session, ViInt64 length, ViByte* buffer);

// ---- Writing blocks ----

// Writes the header (prefix and "#...") without END, so the data can follow.
ViStatus ZrCoreInt_WriteBlockHeader(ViSession handle, const char* prefix, ViInt64 length);
ViStatus ZrCoreInt_WriteBlockHeader(ZrSession& session, const char* prefix, ViInt64 length);

// ---- Queries ----

// Options of a query with operation-complete synchronisation.
struct ZrOpcOptions {
  ViInt32 timeout = 0;  // ms; 0 or less: the OPC timeout attribute
};

// Writes `query` and reads an array of reals / integers: a block in the
// session's binary format, or comma-separated text. With prefixMax above 0 the
// answer first has a text part up to `stopCharacter` (the reliability
// indicator), which goes into `prefix` (prefixMax bytes) terminated in place of
// the stop character. `opc` may be null. `count` may be null. In simulation the
// array is one 0 and nothing is sent.
ViStatus QueryFloatArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                         const ZrOpcOptions* opc, ZrArray<ViReal64>& values, ViInt32* count);
ViStatus QueryIntegerArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                           const ZrOpcOptions* opc, ZrArray<ViInt32>& values, ViInt32* count);
ViStatus QueryFloatArray(ZrSession& session, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                         const ZrOpcOptions* opc, ZrArray<ViReal64>& values, ViInt32* count);
ViStatus QueryIntegerArray(ZrSession& session, const char* query, ViInt32 prefixMax, ViChar stopCharacter,
                           char* prefix, const ZrOpcOptions* opc, ZrArray<ViInt32>& values, ViInt32* count);

// The binary block query waiting for operation complete (the pattern of
// ZrCoreInt_QueryUnknownLengthWithOpc). `kind` may be null; prefix as above.
ViStatus ZrCoreInt_QueryBinaryDataBlockWithOpc(ViSession handle, const char* query, ViBoolean strict, ViInt32* kind,
                                               ViBoolean checkStatus, ViInt32 prefixMax, ViChar stopCharacter,
                                               char* prefix, ViInt32 timeout, ZrBuffer& data, ViInt64& length);
ViStatus ZrCoreInt_QueryBinaryDataBlockWithOpc(ZrSession& session, const char* query, ViBoolean strict, ViInt32* kind,
                                               ViBoolean checkStatus, ViInt32 prefixMax, ViChar stopCharacter,
                                               char* prefix, ViInt32 timeout, ZrBuffer& data, ViInt64& length);

// ---- Shared with the file transfers ----

// The chunk size of block reads and writes: ioSegmentSize, or its default when
// the session holds 0 or less (a zero chunk would never finish).
ViInt32 ZrCoreInt_BlockChunkSize(ZrSession& session);
// What follows block data of `length` bytes whose last read answered
// `lastRead`: the line feed (or junk) still pending is flushed, and on
// line-feed sessions the termination character is switched on again first.
ViStatus ZrCoreInt_FlushAfterKnownLength(ZrSession& session, ViInt64 length, ViStatus lastRead, ViBoolean unlimited);
// Where block data goes while it is read in chunks: memory or a host file.
class ZrBlockSink {
 public:
  virtual ~ZrBlockSink() = default;
  // Room for the next read of at most `size` bytes.
  virtual ViByte* room(ViInt64 size) = 0;
  // Takes `got` bytes just read into room(); `taken` is how many it kept.
  virtual ViStatus take(ViInt64 got, ViInt64& taken) = 0;
};
// Reads exactly `length` bytes in ioSegmentSize chunks into `sink`, then
// flushes what follows. Timeouts are reported with `context`.
ViStatus ZrCoreInt_ReadKnownLengthChunks(ZrSession& session, ViInt64 length, ZrBlockSink& sink, const char* context,
                                         ViBoolean unlimitedFlush);
// Reads chunks into `sink` until a read ends with END (indefinite blocks).
ViStatus ZrCoreInt_ReadChunksUntilEnd(ZrSession& session, ZrBlockSink& sink, const char* context);
// What is left of a response refused for its size (tolvanex_ClearStatus runs
// it before the device clear), on interfaces where a
// device clear cannot stop the instrument (raw socket, serial): a refused
// block is read away by its length, a refused text up to its line feed.
ViStatus ZrCoreInt_DiscardRefusedResponse(ViSession handle);
ViStatus ZrCoreInt_DiscardRefusedResponse(ZrSession& session);
// 0xBFFC006C with its message for a length above kZrBlockMaxLength.
ViStatus ZrCoreInt_CheckBlockLength(ZrSession& session, ViInt64 length);

// Switches the termination character off for the guard's lifetime on sessions
// whose reads end on a line feed; it is switched on again on every path.
class ZrTermCharOffGuard {
 public:
  explicit ZrTermCharOffGuard(ZrSession& session);
  ~ZrTermCharOffGuard();
  ZrTermCharOffGuard(const ZrTermCharOffGuard&) = delete;
  ZrTermCharOffGuard& operator=(const ZrTermCharOffGuard&) = delete;
  ViStatus status() const { return status_; }

 private:
  ZrSession& session_;
  bool active_ = false;
  ViStatus status_ = 0;
};

// Sets VI_ATTR_SEND_END_EN back to true when it goes, on every path.
class ZrSendEndRestore {
 public:
  explicit ZrSendEndRestore(ZrSession& session) : session_(session) {}
  ~ZrSendEndRestore();
  ZrSendEndRestore(const ZrSendEndRestore&) = delete;
  ZrSendEndRestore& operator=(const ZrSendEndRestore&) = delete;

 private:
  ZrSession& session_;
};
