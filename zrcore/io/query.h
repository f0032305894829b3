// The command and query layer: bounded queries that notice responses too long
// for their buffer, queries of any length, typed queries, reading up to a stop
// character and flushing unread response bytes. Built on the transport
// primitives of io.h; every operation runs inside the caller's session lock.
#pragma once

#include <string>

#include "vitypes.h"

struct ZrSession;  // session.h

// Sizes of the driver's standard query buffers.
constexpr ViInt32 kZrShortQuerySize = 64;      // typed and status queries
constexpr ViInt32 kZrScratchQuerySize = 4096;  // scratch queries

// Writes `query` and reads its response into `buffer` (bufferSize bytes), always
// terminated. A response that does not fit gives 0xBFFC0059 with the
// "Unexpected response on query" message. With `trim` white space is removed at
// both ends and `length` gets the trimmed length; without it the final line feed
// stays and `length` gets the byte count. `length` may be null. In simulation the
// buffer becomes the empty text and nothing is sent.
ViStatus ZrCore_QueryViString(ViSession handle, const char* query, ViBoolean trim, ViInt32 bufferSize, char* buffer,
                              ViInt32* length);
ViStatus ZrCoreInt_QueryViString(ZrSession& session, const char* query, ViBoolean trim, ViInt32 bufferSize,
                                 char* buffer, ViInt32* length);

// Trimmed bounded queries into 4096 and 64 bytes. `buffer` may be null (the
// response is read into a scratch buffer and discarded); otherwise it must hold
// at least that many bytes.
ViStatus ZrCoreInt_QueryViString4096(ViSession handle, const char* query, char* buffer);
ViStatus ZrCoreInt_QueryViString64(ViSession handle, const char* query, char* buffer);

// Writes `query` and reads a response of any length; one final line feed is
// removed. On failure `response` is empty. In simulation it is empty and the
// result 0.
ViStatus ZrCore_QueryViStringUnknownLength(ViSession handle, const char* query, std::string& response);
ViStatus ZrCoreInt_QueryViStringUnknownLength(ZrSession& session, const char* query, std::string& response);

// Typed queries through a 64-byte bounded query. `value` may be null: the
// response is read and not converted. In simulation: 1, 1.0 and false, no I/O.
ViStatus ZrCore_QueryViInt32(ViSession handle, const char* query, ViInt32* value);
ViStatus ZrCoreInt_QueryViInt32(ZrSession& session, const char* query, ViInt32* value);
ViStatus ZrCore_QueryViReal64(ViSession handle, const char* query, ViReal64* value);
ViStatus ZrCore_QueryViBoolean(ViSession handle, const char* query, ViBoolean* value);

// Reads one byte at a time, at most `maxCount` bytes, until `stopCharacter`
// arrived; `count` includes the stop character. The rest of `buffer` up to
// maxCount bytes is zeroed. Without the stop character: 0xBFFC0059.
ViStatus ZrCore_ReadUpToCharacter(ViSession handle, ViChar stopCharacter, ViInt32 maxCount, char* buffer,
                                  ViInt32* count);
ViStatus ZrCoreInt_ReadUpToCharacter(ZrSession& session, ViChar stopCharacter, ViInt32 maxCount, char* buffer,
                                     ViInt32* count);

// Reads and discards what the instrument still has in its output buffer.
// Without `unlimited` it gives up after 101 reads with 0xBFFC0059.
ViStatus FlushJunkData(ViSession handle, ViBoolean unlimited);
ViStatus ZrCoreInt_FlushJunkData(ZrSession& session, ViBoolean unlimited);

// The number of reads FlushJunkData makes at most without the unlimited flag.
constexpr int kZrFlushReadLimit = 101;
